/*
 * Draws the treasure collection as a categorised grid and opens the level screen of the treasure
 * tapped. For the chosen tab, FillGrid gets the categories from TreasureSystem and hands them to
 * WeaponsGridView, whose inner grid feeds its list. Each WeaponsItem wraps one cell object and is
 * filled again through UpdateViews whenever it receives another model. A WeaponRefreshEvent
 * redraws the screen after a change.
 */
#include "game/views/treasure/WeaponsBagView.h"

#include <algorithm>
#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/treasure/WeaponsUpLevelView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FindByPath.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::CellType;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

// ---- a cell ----

WeaponsItem::WeaponsItem(Engine::SceneObject& r)
    : root(&r),
      Name(Engine::FindByPath<Engine::Text>(&r, "name")),
      Bg(Engine::FindByPath<Engine::Image>(&r, "Bg")),
      Icon(Engine::FindByPath<Engine::Image>(&r, "Bg/Icon")),
      GoBtn(Engine::FindByPath<Engine::Button>(&r, "bg")),
      Mask(Engine::FindByPath(&r, "Mask")),
      UpTips(Engine::FindByPath(&r, "upTips")),
      RootStar(Engine::FindByPath(&r, "RootStar")) {
  // The stars are collected once in child order, so filling a cell needs no further search, and
  // the number of children sets how many stars can light.
  if (RootStar)
    for (int i = 0; i < RootStar->transform()->childCount(); ++i) StarObjList.emplace_back(RootStar->transform()->GetChild(i)->sceneObject());
}

// Cells are reused, so each fill must overwrite what the previous item left. A null model or one
// that is not VALID blanks the cell by switching off its children; the cell object itself stays
// active and keeps its slot.
void WeaponsItem::UpdateViews(const std::shared_ptr<CellWeaponsModel>& model) {
  // The counter rises before the validity check, so blanking a cell counts as a fill too. Sprite
  // loads get the shared counter together with this fill's number, which lets a late result be
  // told apart from the current one.
  const std::uint64_t fill = ++*_fill;
  const bool valid = model != nullptr && model->Type() == CellType::VALID;
  Engine::Transform* t = root->transform();
  // This switches on parts that not every item shows, so mask, stars and tip have to be set again
  // further down.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->sceneObject()->SetActive(valid);
  _model = valid ? model : nullptr;
  if (!valid) return;
  _weaponsId = model->WeaponsId;
  auto& a = QXArchitecture::Interface();
  auto* system = a.GetSystem<TreasureSystem>();
  auto* treasures = a.GetModel<TreasureModel>();
  const auto* item = ItemHelper::GetItemCfg(_weaponsId);
  if (system == nullptr || treasures == nullptr || system->getTreasCfgById(_weaponsId) == nullptr || item == nullptr) return;
  if (Name) Name->SetText(RichTextExtension::Color(item->Name(), ColorString::GetColorStringByQuality(item->Quality())));
  if (NamesAtlas(item->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), Icon, _fill, fill).Forget();
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), Bg, _fill, fill).Forget();
  _isMaxLevel = treasures->IsMaxLevelById(_weaponsId);
  _isUnLock = treasures->IsUnLockById(_weaponsId);
  const auto level = treasures->LevelDict().find(_weaponsId);
  const int lit = level != treasures->LevelDict().end() ? level->second : 0;
  // All stars go off before any is lit; otherwise a cell that showed four stars would still show
  // four for an item with two.
  for (auto& star : StarObjList) ViewKit::SetActive(star, false);
  if (lit > 0) {
    ViewKit::SetActive(RootStar, true);
    // The star objects limit the loop: level 7 with five stars lights five and never reads past
    // the list.
    for (int i = 0; i < lit && i < static_cast<int>(StarObjList.size()); ++i) ViewKit::SetActive(StarObjList[static_cast<std::size_t>(i)], true);
  }
  // The mask covers items that are not unlocked; they are still listed and can still be tapped.
  ViewKit::SetActive(Mask, !_isUnLock);
  ViewKit::SetActive(UpTips, false);
  // The cell is a plain holder: the tap is bound to its object.
  OnClick(GoBtn, *root, [id = _weaponsId](Engine::SceneObject&) {
    // The handler holds a copy of the id from this fill and makes a new parameter for each tap, so
    // it does not depend on the cell's fields.
    auto p = std::make_shared<WeaponsUpLevelParam>();
    p->Id = id;
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<WeaponsUpLevelView>(p).Forget();
  });
}

// ---- the grid ----

void WeaponsGridView::ResetData(std::vector<std::shared_ptr<CategoryWeaponsModel>> categories) {
  // The grid is attached to the list before the data arrives, as the list is what displays the
  // categories. This happens at each reset, so list and headerHeight are read anew.
  _grid.Attach(list.Get(), headerHeight);
  _grid.ResetData(std::move(categories));
}

void WeaponsGridView::Refresh() {
  // Redraws the cells on display and leaves the categories alone; a change in which items are
  // listed needs ResetData.
  if (list) list->RefreshShown();
}

void WeaponsGridView::Register() {
  Engine::ComponentRegistry::Define<WeaponsGridView>("WeaponsGridView")
      .Reference("list", &WeaponsGridView::list)
      .Field("headerHeight", &WeaponsGridView::headerHeight);
}

// ---- the screen ----

void WeaponsBagViewController::Register() {
  using C = WeaponsBagViewController;
  auto d = UIController::Define<C>("WeaponsBagViewController");
  // The base declares the references common to the equipment bags, and the grid is the one
  // reference added here.
  EquipmentBagController::Declare(d);
  d.Reference("GridView", &C::GridView);
}

void WeaponsBagView::OnShow() {
  EquipmentBagBase::OnShow();
  // Comes after the base's own showing, so the screen is set up before an event can ask for a
  // redraw.
  RedrawOn<WeaponRefreshEvent>();
}

void WeaponsBagView::FillGrid(int tab) {
  auto* c = Elements();
  auto* system = QXArchitecture::Interface().GetSystem<TreasureSystem>();
  if (c == nullptr || !c->GridView || system == nullptr) return;
  using Q = ::cfg::TypeQuality;
  // The tab names are copied into strings for the system, which builds the categories. The
  // qualities are passed from SS down to B.
  c->GridView->ResetData(system->GetWeaponsList(tab, std::vector<std::string>(_tabStr.begin(), _tabStr.end()), {Q::SS, Q::S, Q::A, Q::B}));
}

}  // namespace App::Runtime::View
