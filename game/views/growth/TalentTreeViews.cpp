/*
 * Ties the talent tree screens to the UI framework: it maps string keys to controller members and
 * lists the views that can be opened. Everything happens in one function with no state of its own.
 * It defines the grid and goods panel widgets first, then the three controllers, then the views
 * that use them. It has to run before the first of these screens is opened.
 */
#include "game/views/growth/TalentTreeViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"

namespace App::Runtime::View {

void RegisterTalentTreeScreens() {
  using ZEL::Core::UI::UIController;
  // Each of these two also defines the cell components of its list, so one call covers the grid
  // and the other covers the goods panel.
  TalentTreeGridView::Register();
  TalentElixirScrollView::Register();
  {
    using C = TalentTreeMainViewController;
    // The string is the key and the pointer says where the found element goes. The two are
    // independent, so renaming a member leaves its key as it is.
    UIController::Define<C>("TalentTreeMainViewController")
        .Reference("CloseBtn", &C::CloseBtn)
        .ReferenceList("TaletnTreeItemList", &C::TaletnTreeItemList);
  }
  {
    using C = TalentTreeViewController;
    UIController::Define<C>("TalentTreeViewController")
        .Reference("closeBtn", &C::closeBtn)
        .Reference("resetBtn", &C::resetBtn)
        .Reference("goodsBtn", &C::goodsBtn)
        .Reference("titleText", &C::titleText)
        .Reference("consumText", &C::consumText)
        .Reference("consumIcon", &C::consumIcon)
        .Reference("ConsumBtn", &C::ConsumBtn)
        .Reference("GridView", &C::GridView)
        .Reference("elixirScrollView", &C::elixirScrollView)
        .Reference("OneKeyBtn", &C::OneKeyBtn)
        .Reference("LeftBtn", &C::LeftBtn)
        .Reference("RightBtn", &C::RightBtn)
        .Reference("TopBg", &C::TopBg)
        .Reference("GoodRedPoint", &C::GoodRedPoint);
  }
  {
    using C = TalentNodeViewController;
    UIController::Define<C>("TalentNodeViewController")
        .Reference("icon", &C::icon)
        .Reference("nameText", &C::nameText)
        .Reference("gradeText", &C::gradeText)
        .Reference("lvlText", &C::lvlText)
        .Reference("descText", &C::descText)
        .Reference("objNextParent", &C::objNextParent)
        .Reference("nextDescText", &C::nextDescText)
        .Reference("nextLevText", &C::nextLevText)
        .Reference("costIcon", &C::costIcon)
        .Reference("costNum", &C::costNum)
        .Reference("upgradeBtn", &C::upgradeBtn)
        .Reference("closeBtn", &C::closeBtn)
        .Reference("btnText", &C::btnText)
        .Reference("infoText", &C::infoText)
        .Reference("btnSkeleton", &C::btnSkeleton)
        .Reference("iconSkeleton", &C::iconSkeleton)
        .Reference("LeftObj", &C::LeftObj)
        .Reference("RightObj", &C::RightObj)
        .Reference("MaxLevelContentObj", &C::MaxLevelContentObj)
        .Reference("MaxLevelText", &C::MaxLevelText)
        .Reference("MaxLevelDesc", &C::MaxLevelDesc);
  }
  // Registration makes the view type known to the UI layer; the controllers above supply the
  // elements it works with.
  ZEL::Core::UI::UIViewRegistry::Register<TalentTreeMainView>();
  ZEL::Core::UI::UIViewRegistry::Register<TalentTreeView>();
  ZEL::Core::UI::UIViewRegistry::Register<TalentNodeView>();
}

}  // namespace App::Runtime::View
