/*
 * Fills the level screen of the one item whose Id the view parameter carries. OnCreate gathers
 * what the template provides, the star objects and the button's material, and the refresh methods
 * reuse it. RefreshHeader draws the item's state from TreasureModel and caches the locked and
 * top-level flags, which OnClickUp reads instead of asking the model again. RefreshContent takes
 * the attributes and sets from TreasureSystem.
 */
#include "game/views/treasure/WeaponsUpLevelView.h"

#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/DetailKit.h"
#include "platform/core/FindByPath.h"
#include "platform/core/Log.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

void WeaponsUpLevelViewController::Register() {
  using C = WeaponsUpLevelViewController;
  auto d = UIController::Define<C>("WeaponsUpLevelViewController");
  // Inherited members are declared through the base by name, the controller's own ones below; a
  // new member needs its own entry to be filled from the template.
  EquipmentLevelController::Declare(d, {"CloseBtn", "IconBg", "Icon", "Name", "SkeletonEffect", "DescInitAttr", "DescFetter", "TalentContent"});
  d.Reference("MainPanel", &C::MainPanel)
      .Reference("StarTransform", &C::StarTransform)
      .Reference("UpBtn", &C::UpBtn)
      .Reference("MaterialsContent", &C::MaterialsContent)
      .Reference("MaterialsObj", &C::MaterialsObj)
      .Reference("DescTalentObj", &C::DescTalentObj)
      .Reference("TalentTipsObj", &C::TalentTipsObj);
}

void WeaponsUpLevelView::OnCreate() {
  EquipmentLevelBase::OnCreate();
  WeaponsUpLevelViewController* c = Elements();
  // Without the controller no click handler, stars or material are set up, and both refresh
  // methods return early on the same check.
  if (c == nullptr) {
    Engine::Debug::LogError("treasure: the template has no WeaponsUpLevelViewController");
    return;
  }
  OnClick(c->UpBtn, *this, &WeaponsUpLevelView::OnClickUp);
  // Child order matters: RefreshHeader lights stars by their index in this list.
  if (c->StarTransform)
    for (int i = 0; i < c->StarTransform->childCount(); ++i) _starObjList.emplace_back(c->StarTransform->GetChild(i)->sceneObject());
  // RefreshHeader puts a null material on this image for an item that can still rise, so the
  // template's material has to be kept here to be put back for a locked or topped one.
  if (c->UpBtn)
    if (auto* image = c->UpBtn->sceneObject()->GetComponent<Engine::Image>()) _material = Engine::UIMaterial::Of(image);
}

void WeaponsUpLevelView::OnShow() {
  EquipmentLevelBase::OnShow();
  RedrawOn<WeaponRefreshEvent>();
}

void WeaponsUpLevelView::OnRefresh() {
  RefreshHeader();
  SelectTab(iTalentTab);
}

void WeaponsUpLevelView::RefreshHeader() {
  WeaponsUpLevelViewController* c = Elements();
  auto p = Param();
  auto* model = QXArchitecture::Interface().GetModel<TreasureModel>();
  if (c == nullptr || p == nullptr || model == nullptr) return;
  const std::int32_t id = p->Id;
  if (const auto* item = ItemHelper::GetItemCfg(id)) {
    if (c->Name) c->Name->SetText(item->Name());
    EquipmentLevel::ShowIcon(*c, Showing(), item, item->Icon());
  }
  const auto level = model->LevelDict().find(id);
  // An id absent from LevelDict counts as level 0. Level 3 with five stars lights indexes 0 to 2;
  // a level above the star count lights them all.
  const int lit = level != model->LevelDict().end() ? level->second : 0;
  for (std::size_t i = 0; i < _starObjList.size(); ++i) ViewKit::SetActive(_starObjList[i], static_cast<int>(i) < lit);
  _isUnLock = model->IsUnLockById(id);
  _isMaxStar = model->IsMaxLevelById(id);
  EquipmentLevel::Clear(c->MaterialsContent.Get());
  Engine::Text* label = c->UpBtn ? Engine::FindByPath<Engine::Text>(c->UpBtn.Get(), "label") : nullptr;
  Engine::Image* image = c->UpBtn ? c->UpBtn->sceneObject()->GetComponent<Engine::Image>() : nullptr;
  const bool shortPanel = !_isUnLock || _isMaxStar;
  // The screen is shown again for other items: every state writes its label.
  if (label != nullptr) label->SetText(!_isUnLock ? kLocked : _isMaxStar ? kTopStar : kUpLevel);
  if (image != nullptr) Engine::UIMaterial::Set(image, shortPanel ? _material : nullptr);
  // Only the height depends on the state: 1365 when locked or at the top level, otherwise 1540.
  if (auto* panel = c->MainPanel ? DetailKit::RectOf(c->MainPanel->transform()) : nullptr)
    panel->SetSizeDelta({-48.0f, shortPanel ? kShortPanel : kTallPanel});
}

void WeaponsUpLevelView::OnClickUp() {
  // Both flags come from the last RefreshHeader. _isUnLock starts false, so a click before the
  // first header does nothing.
  if (Param() == nullptr || !_isUnLock || _isMaxStar) return;
  Seams::Notices::Toast(kCannotRaise);
}

void WeaponsUpLevelView::RefreshContent() {
  WeaponsUpLevelViewController* c = Elements();
  auto p = Param();
  auto* system = QXArchitecture::Interface().GetSystem<TreasureSystem>();
  if (c == nullptr || p == nullptr || system == nullptr) return;
  const auto* row = system->getTreasCfgById(p->Id);
  if (row == nullptr) return;
  if (c->DescInitAttr) c->DescInitAttr->SetText(EquipmentLevel::AttrLines(system->GetCurAttrs(p->Id), "+", "\n"));
  const auto sets = DetailKit::SetText(row->FetterIdList(), true);
  // FetterObj is shown just when the item has no sets.
  ViewKit::SetActive(c->FetterObj, sets.count == 0);
  if (c->DescFetter) c->DescFetter->SetText(sets.text);
  EquipmentLevel::Clear(c->TalentContent.Get());
  ViewKit::SetActive(c->TalentTipsObj, true);
}

}  // namespace App::Runtime::View
