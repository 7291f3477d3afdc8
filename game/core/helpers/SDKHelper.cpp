#include "game/core/helpers/SDKHelper.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "framework/services/IAd.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Services::IAd;
using ZEL::App::Views::UIManagerExtension;
using ZEL::App::Views::WaitingToken;
using ZEL::Core::UI::UIManager;

namespace {

void Complete(const SDKHelper::Completion& completion, bool rewarded) {
  if (completion) completion(rewarded);
}

IAd* AdService() {
  if (IAd* ad = QXArchitecture::Interface().GetUtility<IAd>()) return ad;
  // Set after the architecture came up.
  return IAd::Current().get();
}

// The ad behind the spinner; the caller's callback first, then the spinner
// closes, whatever the outcome.
Engine::Task<void> PlayAd(SDKHelper::Completion compeleteAd, std::string adName) {
  WaitingToken token;
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) {
    Engine::Task<WaitingToken> waiting = UIManagerExtension::ShowWaiting(ui, SDKHelper::kWaitingSeconds, 0.0f);
    try {
      token = co_await waiting;
    } catch (const std::exception& e) {
      Engine::Debug::LogWarning(std::string("ads: the waiting spinner did not open: ") + e.what());
    }
  }
  auto closeSpinner = [token] {
    if (!token) return;
    if (UIManager* manager = UIManager::Instance()) UIManagerExtension::CloseWaiting(manager, token);
  };
  auto onReward = [compeleteAd = std::move(compeleteAd), closeSpinner](bool rewarded) {
    Complete(compeleteAd, rewarded);
    closeSpinner();
  };

  IAd* ad = AdService();
  if (ad == nullptr) {
    Engine::Debug::LogError("ads: no ad service; the ad \"" + adName + "\" gives no reward");
    onReward(false);
    co_return;
  }
  ad->ShowVideoAd(std::move(onReward), std::string(), std::move(adName), {}, {});
}

// The card is spent when it still can be; otherwise the caller hears false
// (its button must not wait for ever).
void SpendCard(const SDKHelper::Completion& compeleteAd) {
  const Item* card = ItemHelper::GetItem(ItemId::SkipAdCard);
  const bool spent = card != nullptr && card->LeftNum() > 0 && ItemHelper::UseItem(ItemId::SkipAdCard, 1, false);
  Complete(compeleteAd, spent);
}

}  // namespace

std::string SDKHelper::AdPlace(int n) {
  if (n < 1 || n > static_cast<int>(kAdPlaces.size())) throw std::out_of_range("SDKHelper: no ad placement " + std::to_string(n));
  return std::string(kAdPlaces[static_cast<std::size_t>(n - 1)]);
}

void SDKHelper::WatchRewardAd(Completion compeleteAd, std::string adName) {
  Item* card = ItemHelper::GetItem(ItemId::SkipAdCard);
  Seams::IUseItemDialog* dialog = Seams::UseItemDialog::Get();
  if (card == nullptr || card->LeftNum() <= 0 || dialog == nullptr) {
    if (card != nullptr && card->LeftNum() > 0) {
      Engine::Debug::LogWarning("ads: no skip-ad question to offer the card; the ad plays");
    }
    PlayAd(std::move(compeleteAd), std::move(adName)).Forget();
    return;
  }
  // A parameter of its own per question: an earlier question still open
  // keeps answering its own caller.
  auto param = std::make_shared<View::UseItemViewParam>();
  param->Title = std::string(kUseCardTitle);
  param->Content = std::string(kUseCardContent);
  param->item = card;
  // One answer per question, whichever button comes first.
  auto answered = std::make_shared<bool>(false);
  param->ActionSure = [compeleteAd, answered] {
    if (std::exchange(*answered, true)) return;
    SpendCard(compeleteAd);
  };
  param->ActionCancel = [compeleteAd, adName, answered] {
    if (std::exchange(*answered, true)) return;
    PlayAd(compeleteAd, adName).Forget();
  };
  dialog->Show(std::move(param));
}

}  // namespace App::Runtime
