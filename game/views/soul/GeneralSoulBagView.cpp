/*
 * Fills the soul bag's grid for the chosen quality tab and raises all souls at once on request.
 * FillGrid asks GeneralSoulSystem for the tab's groups and hands them to the grid. AskUpgradeAll
 * is static and needs no bag, so the chest screen uses the same question and passes its own
 * redraw.
 */
#include "game/views/soul/GeneralSoulBagView.h"

#include <functional>
#include <string>
#include <vector>

#include "framework/ui/dialogs/AlertViewParam.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/Notices.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

void GeneralsoulBagViewController::Register() {
  using C = GeneralsoulBagViewController;
  auto d = UIController::Define<C>("GeneralsoulBagViewController");
  // The base controller's references go into the same definition, followed by the two of this
  // screen.
  EquipmentBagController::Declare(d);
  d.Reference("GridView", &C::GridView).Reference("UpAllBtn", &C::UpAllBtn);
}

void GeneralSoulBagView::OnCreate() {
  EquipmentBagBase::OnCreate();
  if (auto* c = Elements()) OnClick(c->UpAllBtn, *this, &GeneralSoulBagView::OnClickUpAllBtn);
}

void GeneralSoulBagView::OnShow() {
  EquipmentBagBase::OnShow();
  RedrawOn<SoulRefreshEvent>();
}

void GeneralSoulBagView::FillGrid(int tab) {
  auto* c = Elements();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (c == nullptr || !c->GridView || souls == nullptr) return;
  using Q = ::cfg::TypeQuality;
  // Indexed by tab: 1 is SS, 2 is S, 3 is A and 4 is B. Tab 0 asks for all labels at once and does
  // not read its entry. The tab must lie within 0 to 4.
  static constexpr Q kByTab[] = {Q::SS, Q::SS, Q::S, Q::A, Q::B};
  std::vector<std::shared_ptr<CategoryTreasureModel>> categories;
  if (tab == 0) {
    categories = souls->GetCategoryModel(std::vector<std::string>(_tabStr.begin(), _tabStr.end()));
  } else {
    categories = souls->GetCategoryModel(kByTab[tab], _tabStr[static_cast<std::size_t>(tab)]);
  }
  c->GridView->ResetData(std::move(categories));
}

void GeneralSoulBagView::OnClickUpAllBtn() { AskUpgradeAll(); }

void GeneralSoulBagView::AskUpgradeAll(std::function<void()> then) {
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = kUpAllTitle;
  param->content = kUpAllQuestion;
  param->btnConfirmCallback = [then = std::move(then)] {
    auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
    if (souls == nullptr) return;
    Seams::Notices::Toast(souls->UpgradeAll() ? kUpAllDone : kUpAllNone);
    // Runs after either toast, so the caller redraws even when nothing was raised.
    if (then) then();
  };
  Seams::Notices::Alert(std::move(param));
}

}  // namespace App::Runtime::View
