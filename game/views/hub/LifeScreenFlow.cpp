/*
 * Carries the game core's requests for screens to the UI manager. Install puts one LifeScreenFlow
 * behind the seams, after which the core's calls arrive at the overrides below. These find the
 * view's registration by class name and open it by type. Only the openings of the hub and of
 * MainView are awaited; the others are started and left to run.
 */
#include "game/views/hub/LifeScreenFlow.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "platform/core/Log.h"
#include "game/views/hub/MainCityView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewRegistry;

namespace {

// The parameter type is the base UIViewParam, so each caller's own param converts on the way in. A
// missing UI manager gives the same warning as an unregistered name.
void Open(const char* name, std::shared_ptr<ZEL::Core::UI::UIViewParam> param) {
  const auto* info = UIViewRegistry::FindByName(name);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) {
    Engine::Debug::LogWarning(std::string("screens: there is no ") + name + " to open");
    return;
  }
  ui->OpenView(info->type, std::move(param)).Forget();
}

}  // namespace

// One object serves both seams. It has no data members, so a second Install merely puts an
// equivalent one in place.
void LifeScreenFlow::Install() {
  auto flow = std::make_shared<LifeScreenFlow>();
  Seams::ScreenFlow::Set(flow);
  Seams::PlotEventScreens::Set(flow);
  // The immortal path offers its stages on this screen.
  Seams::ImmortalOfferScreen::Set(std::make_shared<ImmortalOfferScreen>());
}

// Install comes first so that the seams are filled by the time the hub is up.
Engine::Task<void> LifeScreenFlow::OpenHubAtStart() {
  Install();
  const auto* info = UIViewRegistry::FindByName("MainCityView");
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) co_return;
  co_await ui->OpenView(info->type);
}

Engine::Task<bool> LifeScreenFlow::OpenMainView(std::shared_ptr<MainViewParam> param) {
  const auto* info = UIViewRegistry::FindByName("MainView");
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) {
    Engine::Debug::LogWarning("screens: there is no MainView to open");
    co_return false;
  }
  // Awaited so that the core learns the outcome: a null view gives false, just like a missing
  // registration.
  auto view = co_await ui->OpenView(info->type, std::move(param));
  co_return view != nullptr;
}

bool LifeScreenFlow::CloseMainCityView() { return ViewKit::Close<MainCityView>(); }

// These strings must equal the registered class names; renaming a view class without its string is
// noticed only at run time.
void LifeScreenFlow::OpenFinishView(std::shared_ptr<FinishViewParam> param) { Open("FinishView", std::move(param)); }
void LifeScreenFlow::OpenSelectEvent(std::shared_ptr<SelectEventViewParam> param) { Open("SelectEventView", std::move(param)); }
void LifeScreenFlow::OpenBuyItem(std::shared_ptr<BuyItemViewParam> param) { Open("BuyItemView", std::move(param)); }
void LifeScreenFlow::OpenTimeLapse(std::shared_ptr<TimeLapseViewParam> param) { Open("TimeLapseView", std::move(param)); }

}  // namespace App::Runtime::View
