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
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::CellType;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

// ---- a cell ----

WeaponsItem::WeaponsItem(Engine::SceneObject& r)
    : root(&r),
      Name(FindIn<Engine::Text>(r, "name")),
      Bg(FindIn<Engine::Image>(r, "Bg")),
      Icon(FindIn<Engine::Image>(r, "Bg/Icon")),
      GoBtn(FindIn<Engine::Button>(r, "bg")),
      Mask(FindIn<Engine::SceneObject>(r, "Mask")),
      UpTips(FindIn<Engine::SceneObject>(r, "upTips")),
      RootStar(FindIn<Engine::SceneObject>(r, "RootStar")) {
  if (RootStar)
    for (int i = 0; i < RootStar->transform()->childCount(); ++i) StarObjList.emplace_back(RootStar->transform()->GetChild(i)->sceneObject());
}

void WeaponsItem::UpdateViews(const std::shared_ptr<CellWeaponsModel>& model) {
  const std::uint64_t fill = ++*_fill;
  const bool valid = model != nullptr && model->Type() == CellType::VALID;
  Engine::Transform* t = root->transform();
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
  for (auto& star : StarObjList) ViewKit::SetActive(star, false);
  if (lit > 0) {
    ViewKit::SetActive(RootStar, true);
    for (int i = 0; i < lit && i < static_cast<int>(StarObjList.size()); ++i) ViewKit::SetActive(StarObjList[static_cast<std::size_t>(i)], true);
  }
  ViewKit::SetActive(Mask, !_isUnLock);
  ViewKit::SetActive(UpTips, false);
  // The cell is a plain holder: the tap is bound to its object.
  OnClick(GoBtn, *root, [id = _weaponsId](Engine::SceneObject&) {
    auto p = std::make_shared<WeaponsUpLevelParam>();
    p->Id = id;
    if (UIManager* ui = UIManager::Instance()) ui->OpenView<WeaponsUpLevelView>(p).Forget();
  });
}

// ---- the grid ----

void WeaponsGridView::ResetData(std::vector<std::shared_ptr<CategoryWeaponsModel>> categories) {
  _grid.Attach(list.Get(), headerHeight);
  _grid.ResetData(std::move(categories));
}

void WeaponsGridView::Refresh() {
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
  UIController::Define<C>("WeaponsBagViewController")
      .Reference("closeBtn", &C::closeBtn)
      .Reference("PackageBtn", &C::PackageBtn)
      .Reference("prestigeText", &C::prestigeText)
      .ReferenceList("TabContent", &C::TabContent)
      .Reference("GridView", &C::GridView);
}

Engine::Task<void> WeaponsBagView::OnPreload() {
  co_await UIView::OnPreload();
  try {
    co_await ResManager::LoadSpriteAtlasAsync(kAtlas);
    _atlasHeld = true;
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("treasure: ") + e.what());
  }
}

void WeaponsBagView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<WeaponsBagViewController>();
  WeaponsBagViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->closeBtn, *this, [](WeaponsBagView& v) { v.Close(); });
  for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
    const int index = static_cast<int>(i);
    OnClick(c->TabContent[i], *this, [index](WeaponsBagView& v) { v.onTabClick(index); });
  }
}

void WeaponsBagView::OnShow() {
  UIView::OnShow();
  if (!_atlasHeld) {
    // Shown again from the cache: the atlas released at the close comes back.
    ResManager::LoadSpriteAtlasAsync(kAtlas, [](std::shared_ptr<Engine::SpriteAtlas>) {});
    _atlasHeld = true;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<WeaponRefreshEvent>([weak](const WeaponRefreshEvent&) {
    if (auto v = std::dynamic_pointer_cast<WeaponsBagView>(weak.lock())) Rebuild(weak, ++v->_refreshes).Forget();
  });
  iType = 0;
  if (WeaponsBagViewController* c = _controller.Get()) ViewKit::SetActive(c->prestigeText, false);
  Rebuild(weak, ++_refreshes).Forget();
}

void WeaponsBagView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
  ++_refreshes;
  if (_atlasHeld) ResManager::Unload(kAtlas);
  _atlasHeld = false;
}

void WeaponsBagView::onTabClick(int index) {
  iType = index;
  Rebuild(weak_from_this(), ++_refreshes).Forget();
}

Engine::Task<void> WeaponsBagView::Rebuild(std::weak_ptr<UIView> weak, std::uint64_t number) {
  const auto current = [weak, number]() -> WeaponsBagView* {
    auto view = std::dynamic_pointer_cast<WeaponsBagView>(weak.lock());
    return view != nullptr && view->_refreshes == number ? view.get() : nullptr;
  };
  WeaponsBagView* view = current();
  if (view == nullptr || !view->_controller) co_return;
  const std::size_t tabs = view->_controller->TabContent.size();
  for (std::size_t i = 0; i < tabs; ++i) {
    Engine::Ref<Engine::Button> tab = view->_controller->TabContent[i];
    const bool on = static_cast<int>(i) == view->iType;
    std::shared_ptr<Engine::Sprite> sprite;
    try {
      sprite = co_await ResManager::LoadSpriteAsync("CommonAtlas", on ? "Di_16_2" : "Di_16_1");
    } catch (const std::exception&) {
    }
    view = current();
    if (view == nullptr) co_return;
    if (tab && sprite)
      if (auto* image = tab->sceneObject()->GetComponent<Engine::Image>()) image->SetSprite(sprite);
  }
  auto* system = QXArchitecture::Interface().GetSystem<TreasureSystem>();
  if (system == nullptr || !view->_controller->GridView) co_return;
  using Q = ::cfg::TypeQuality;
  view->_controller->GridView->ResetData(system->GetWeaponsList(std::clamp(view->iType, 0, 4),
                                                                std::vector<std::string>(_tabStr.begin(), _tabStr.end()),
                                                                {Q::SS, Q::S, Q::A, Q::B}));
}

}  // namespace App::Runtime::View
