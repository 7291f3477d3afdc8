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
#include "platform/core/Log.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

void WeaponsUpLevelViewController::Register() {
  using C = WeaponsUpLevelViewController;
  UIController::Define<C>("WeaponsUpLevelViewController")
      .Reference("MainPanel", &C::MainPanel)
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("IconBg", &C::IconBg)
      .Reference("Icon", &C::Icon)
      .Reference("Name", &C::Name)
      .Reference("StarTransform", &C::StarTransform)
      .Reference("UpBtn", &C::UpBtn)
      .Reference("TalentContent", &C::TalentContent)
      .ReferenceList("TabTalentList", &C::TabTalentList)
      .Reference("SkeletonEffect", &C::SkeletonEffect)
      .Reference("MaterialsContent", &C::MaterialsContent)
      .Reference("MaterialsObj", &C::MaterialsObj)
      .Reference("FetterObj", &C::FetterObj)
      .Reference("DescInitAttr", &C::DescInitAttr)
      .Reference("DescFetter", &C::DescFetter)
      .Reference("DescTalentObj", &C::DescTalentObj)
      .Reference("TalentTipsObj", &C::TalentTipsObj);
}

namespace {

void Empty(const Engine::Ref<Engine::Transform>& parent) {
  if (!parent) return;
  for (int i = parent->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(parent->GetChild(i)->sceneObject());
}

}  // namespace

void WeaponsUpLevelView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<WeaponsUpLevelViewController>();
  WeaponsUpLevelViewController* c = _controller.Get();
  if (c == nullptr) {
    Engine::Debug::LogError("treasure: the template has no WeaponsUpLevelViewController");
    return;
  }
  OnClick(c->CloseBtn, *this, [](WeaponsUpLevelView& v) { v.Close(); });
  OnClick(c->UpBtn, *this, &WeaponsUpLevelView::OnClickUp);
  for (std::size_t i = 0; i < c->TabTalentList.size(); ++i) {
    const int tab = static_cast<int>(i);
    OnClick(c->TabTalentList[i], *this, [tab](WeaponsUpLevelView& v) { v.SelectTab(tab); });
  }
  if (c->StarTransform)
    for (int i = 0; i < c->StarTransform->childCount(); ++i) _starObjList.emplace_back(c->StarTransform->GetChild(i)->sceneObject());
  if (c->SkeletonEffect) {
    std::weak_ptr<UIView> weak = weak_from_this();
    c->SkeletonEffect->onComplete = [weak](Engine::SkeletalFigure::TrackEntry&) {
      auto v = std::dynamic_pointer_cast<WeaponsUpLevelView>(weak.lock());
      if (v == nullptr) return;
      if (auto run = std::exchange(v->_callback, nullptr)) run();
    };
  }
  if (c->UpBtn)
    if (auto* image = c->UpBtn->sceneObject()->GetComponent<Engine::Image>()) _material = Engine::UIMaterial::Of(image);
}

void WeaponsUpLevelView::OnShow() {
  UIView::OnShow();
  if (!_controller) return;
  _param = ParamAs<WeaponsUpLevelParam>();
  if (_param == nullptr) _param = std::make_shared<WeaponsUpLevelParam>();
  ++*_loads;
  std::weak_ptr<UIView> weak = weak_from_this();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<WeaponRefreshEvent>([weak](const WeaponRefreshEvent&) {
    auto v = std::dynamic_pointer_cast<WeaponsUpLevelView>(weak.lock());
    if (v == nullptr) return;
    v->RefreshHeader();
    v->SelectTab(v->_iTalentTab);
  });
  SelectTab(0);
  RefreshHeader();
}

void WeaponsUpLevelView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
  ++*_loads;
  _callback = nullptr;
}

void WeaponsUpLevelView::RefreshHeader() {
  WeaponsUpLevelViewController* c = _controller.Get();
  auto* model = QXArchitecture::Interface().GetModel<TreasureModel>();
  if (c == nullptr || _param == nullptr || model == nullptr) return;
  const std::int32_t id = _param->Id;
  const std::uint64_t load = *_loads;
  if (const auto* item = ItemHelper::GetItemCfg(id)) {
    if (c->Name) c->Name->SetText(item->Name());
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), c->IconBg, _loads, load).Forget();
    if (NamesAtlas(item->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), c->Icon, _loads, load).Forget();
  }
  const auto level = model->LevelDict().find(id);
  const int lit = level != model->LevelDict().end() ? level->second : 0;
  for (std::size_t i = 0; i < _starObjList.size(); ++i) ViewKit::SetActive(_starObjList[i], static_cast<int>(i) < lit);
  _isUnLock = model->IsUnLockById(id);
  _isMaxStar = model->IsMaxLevelById(id);
  Empty(c->MaterialsContent);
  Engine::Text* label = c->UpBtn ? DetailKit::TextUnder(c->UpBtn.Get(), "label") : nullptr;
  Engine::Image* image = c->UpBtn ? c->UpBtn->sceneObject()->GetComponent<Engine::Image>() : nullptr;
  const bool shortPanel = !_isUnLock || _isMaxStar;
  // The screen is shown again for other items: every state writes its label.
  if (label != nullptr) label->SetText(!_isUnLock ? kLocked : _isMaxStar ? kTopStar : kUpLevel);
  if (image != nullptr) Engine::UIMaterial::Set(image, shortPanel ? _material : nullptr);
  if (auto* panel = c->MainPanel ? DetailKit::RectOf(c->MainPanel->transform()) : nullptr)
    panel->SetSizeDelta({-48.0f, shortPanel ? kShortPanel : kTallPanel});
}

void WeaponsUpLevelView::OnClickUp() {
  if (_param == nullptr || !_isUnLock || _isMaxStar) return;
  Seams::Notices::Toast(kCannotRaise);
}

void WeaponsUpLevelView::SelectTab(int tab) {
  _iTalentTab = tab;
  WeaponsUpLevelViewController* c = _controller.Get();
  if (c == nullptr) return;
  for (std::size_t i = 0; i < c->TabTalentList.size(); ++i) {
    Engine::Ref<Engine::Image> image;
    if (c->TabTalentList[i]) image = c->TabTalentList[i]->sceneObject()->GetComponent<Engine::Image>();
    LoadSpriteFor(ResManager::LoadSpriteAsync("CommonAtlas", static_cast<int>(i) == tab ? "Di_16_2" : "Di_16_1"), image, _loads, *_loads)
        .Forget();
  }
  RefreshContent();
}

void WeaponsUpLevelView::RefreshContent() {
  WeaponsUpLevelViewController* c = _controller.Get();
  auto* system = QXArchitecture::Interface().GetSystem<TreasureSystem>();
  if (c == nullptr || _param == nullptr || system == nullptr) return;
  const auto* row = system->getTreasCfgById(_param->Id);
  if (row == nullptr) return;
  std::string attrs;
  for (const auto& a : system->GetCurAttrs(_param->Id)) {
    std::string name = StaticHelper::GetAttrNameByType(a.Type());
    for (auto at = name.find("值"); at != std::string::npos; at = name.find("值")) name.erase(at, std::string("值").size());
    attrs += name + "+" + std::to_string(a.Value()) + "\n";
  }
  if (c->DescInitAttr) c->DescInitAttr->SetText(attrs);
  const auto sets = DetailKit::SetText(row->FetterIdList(), true);
  ViewKit::SetActive(c->FetterObj, sets.count == 0);
  if (c->DescFetter) c->DescFetter->SetText(sets.text);
  Empty(c->TalentContent);
  ViewKit::SetActive(c->TalentTipsObj, true);
}

}  // namespace App::Runtime::View
