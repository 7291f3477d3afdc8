/*
 * Gives the store's screens one way to reach the mall system, its model and the UI manager, and to
 * load pictures, read holdings and buy. The currency helpers start from a flag: FlagOf turns a
 * mall type into one, and the item found by it supplies the icon or the held count. BuyOffer
 * learns its result by listening to the event bus while the purchase call runs.
 */
#include "game/views/shop/MallKit.h"

#include <algorithm>
#include <cmath>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"


namespace App::Runtime::View {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace MallKit {

UIManager* UI() { return UIManager::Instance(); }
MallSystem* Rules() { return QXArchitecture::Interface().GetSystem<MallSystem>(); }
MallModel* Mall() { return QXArchitecture::Interface().GetModel<MallModel>(); }
// Drops the fraction, so 12.9 becomes 12.
std::int64_t Now() { return static_cast<std::int64_t>(std::trunc(MallNow())); }
const char* FlagOf(MallType type) { return MallSystem::CurrencyFlag(type); }


void OpenTip(std::int32_t itemId) {
  auto p = std::make_shared<CommonItemTipViewParam>();
  p->ItemId = itemId;
  if (auto* ui = UI()) ui->OpenView<CommonItemTipView>(p).Forget();
}

// The icon of the item with the flag into `image` (nothing for a blank atlas).
Engine::Task<void> LoadCurrencyIcon(Engine::Ref<Engine::Image> image, const char* flag) {
  const Item* item = ItemHelper::GetItemByFlag(flag);
  if (!image || item == nullptr || item->Cfg() == nullptr) co_return;
  const std::string atlas = item->Cfg()->AltasName();
  const std::string icon = item->Cfg()->Icon();
  // An empty name and one made of spaces both count as blank.
  if (atlas.find_first_not_of(' ') == std::string::npos) co_return;
  co_await LoadSpriteHelper::LoadSpriteByRes(image.Get(), atlas, icon);
}

// The page's pictures are sprites of the mall's atlas.
Engine::Task<void> LoadAddressable(Engine::Ref<Engine::Image> image, std::string key) {
  auto sprite = co_await ZEL::Manager::ResManager::LoadSpriteAsync("MallAtlas", key);
  // Tested after the wait, since the image may be gone or the load may have failed by then.
  if (image && sprite) LoadSpriteHelper::LoadSpriteByRes(image.Get(), sprite);
}

std::int32_t HeldByFlag(const char* flag) {
  const Item* item = ItemHelper::GetItemByFlag(flag);
  // An unknown flag counts as holding nothing.
  return item == nullptr ? 0 : item->LeftNum();
}

}  // namespace MallKit

using namespace MallKit;

// Only a StorePurchaseEvent with this offer's Id, raised before the mall call returns, counts as
// success; one for another offer leaves the result false. A mall type other than the two handled
// here buys nothing and also gives false.
bool BuyOffer(const MallItemData& offer) {
  MallSystem* rules = Rules();
  if (rules == nullptr) return false;
  bool bought = false;
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<StorePurchaseEvent>(
      Engine::Delegate<void(const StorePurchaseEvent&)>([&bought, &offer](const StorePurchaseEvent& e) {
        if (e.ItemId == offer.Id) bought = true;
      }));
  if (offer.mallType == MallType::CollectMall) {
    rules->BuyItemUseJiFen(offer);
  } else if (offer.mallType == MallType::LingYuMall) {
    rules->BuyItemUseLingYu(offer);
  }
  // Must happen before returning, because the handler refers to the local flag and to the caller's
  // offer.
  handle->Unregister();
  return bought;
}

}  // namespace App::Runtime::View
