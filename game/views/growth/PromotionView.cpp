#include "game/views/growth/PromotionView.h"

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "framework/utils/PositionConverter.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {

constexpr const char* kAtlas = "PeriodAtlas";

GlobalUserData* Life() {
  auto* manager = UserDataManager::Instance();
  return manager == nullptr ? nullptr : manager->globalUserData.get();
}

std::string Number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The HideSetAttrs value of a type (0 without an entry).
double HiddenValue(const ::cfg::PeriodDefine& period, AttrType type) {
  for (const auto& a : period.HideSetAttrs())
    if (a.Type() == type) return static_cast<double>(a.Value());
  return 0.0;
}

}  // namespace

void FillPeriodAttrLines(Engine::Transform* parent, const ::cfg::PeriodDefine& period) {
  if (parent == nullptr) return;
  const auto texts = parent->sceneObject()->GetComponentsInChildren<Engine::Text>(true);
  GlobalUserData* life = Life();
  std::size_t i = 0;
  for (const auto& a : period.SetAttrs()) {
    if (i >= texts.size()) break;
    texts[i]->SetText(StaticHelper::GetAttrNameByType(a.Type()) + Number(a.Value()));
    texts[i++]->sceneObject()->SetActive(true);
  }
  for (const auto& a : period.ToFabaoAttr()) {
    if (i >= texts.size()) break;
    const auto* cfg = life != nullptr ? life->AllAttrsCtrl.GetAttrCfg(a.Type()) : nullptr;
    texts[i]->SetText((cfg != nullptr ? cfg->Desc() : std::string()) + Number(a.Value()));
    texts[i++]->sceneObject()->SetActive(true);
  }
  for (; i < texts.size(); ++i) texts[i]->sceneObject()->SetActive(false);
}

void ItemPromotionComponent::Bind() {
  Engine::Transform* root = transform();
  if (Engine::Transform* t = root->Find("Icon")) imgIcon = t->sceneObject()->GetComponent<Engine::Image>();
  if (Engine::Transform* t = root->Find("btnUpgrade")) btnUpgrade = t->sceneObject()->GetComponent<Engine::Button>();
  if (Engine::Transform* t = root->Find("Attrs")) objAttrParent = t;
  if (!btnUpgrade) return;
  OnClick(btnUpgrade, *this, &ItemPromotionComponent::OnUpgrade);
}

Engine::Task<void> ItemPromotionComponent::ShowUI(const ::cfg::PeriodDefine* period) {
  if (period == nullptr) co_return;
  Engine::Ref<ItemPromotionComponent> self(this);
  id = period->ID();
  if (imgIcon && !period->IconName().empty()) co_await LoadSpriteHelper::LoadSpriteByRes(imgIcon.Get(), kAtlas, period->IconName());
  ItemPromotionComponent* item = self.Get();
  if (item == nullptr) co_return;
  FillPeriodAttrLines(item->objAttrParent.Get(), *period);
  GlobalUserData* life = Life();
  if (item->btnUpgrade) item->btnUpgrade->SetInteractable(life != nullptr && life->PromotionCtrl().CheckIsCanUpgrade(item->id));
}

void ItemPromotionComponent::OnUpgrade() {
  GlobalUserData* life = Life();
  if (life == nullptr || !life->PromotionCtrl().CheckIsCanUpgrade(id)) return;
  life->PromotionCtrl().Upgrade(id);
  ViewKit::Close<PromotionView>();
}

void PromotionController::Register() {
  using C = PromotionController;
  Engine::ComponentRegistry::Define<ItemPromotionComponent>("ItemPromotionComponent");
  UIController::Define<C>("PromotionController")
      .Reference("btnClose", &C::btnClose)
      .Reference("imgIcon", &C::imgIcon)
      .Reference("txtAttrParent", &C::txtAttrParent)
      .Reference("objNextParent", &C::objNextParent)
      .Reference("objItem", &C::objItem)
      .Reference("objItemPar", &C::objItemPar)
      .Reference("txtGongxun", &C::txtGongxun);
}

void PromotionView::OnCreate() {
  UIView::OnCreate();
  _c = ControllerAs<PromotionController>();
  if (!_c) {
    Engine::Debug::LogError("promotion: the template has no PromotionController");
    return;
  }
  OnClick(_c->btnClose, *this, [](PromotionView& v) { v.Close(); });
}

void PromotionView::OnShow() {
  UIView::OnShow();
  _showing = ShowAsync(weak_from_this());
  Engine::Task<void> running = _showing;
  running.Forget();
}

Engine::Task<void> PromotionView::ShowAsync(std::weak_ptr<UIView> weak) {
  auto view = std::dynamic_pointer_cast<PromotionView>(weak.lock());
  if (view == nullptr || !view->_c) co_return;
  GlobalUserData* life = Life();
  if (life == nullptr) co_return;
  const auto& promotion = life->PromotionCtrl();
  if (const auto* current = promotion.CurPeriodDefine()) {
    Engine::Ref<Engine::Image> icon = view->_c->imgIcon;
    view.reset();
    if (icon && !current->IconName().empty()) co_await LoadSpriteHelper::LoadSpriteByRes(icon.Get(), kAtlas, current->IconName());
    view = std::dynamic_pointer_cast<PromotionView>(weak.lock());
    if (view == nullptr || !view->_c) co_return;
    FillPeriodAttrLines(view->_c->txtAttrParent.Get(), *current);
  }
  PromotionController* c = view->_c.Get();
  const auto& next = promotion.NextLvlPeriodDefines();
  if (!next || promotion.IsMaxLvl()) {
    ViewKit::SetActive(c->objNextParent, false);
    co_return;
  }
  ViewKit::SetActive(c->objNextParent, true);
  auto& items = view->itemPromotions;
  std::erase_if(items, [](const auto& i) { return !i; });
  while (items.size() < next->size() && c->objItem) {
    Engine::Transform* parent = c->objItemPar ? c->objItemPar.Get() : c->objItem->transform()->parent();
    auto copy = Engine::Instantiate(*c->objItem, parent);
    copy->SetName("Item" + std::to_string(items.size()));
    auto* item = copy->GetComponent<ItemPromotionComponent>();
    if (item == nullptr) break;
    item->Bind();
    items.emplace_back(item);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool shown = i < next->size();
    items[i]->sceneObject()->SetActive(shown);
    if (shown) items[i]->ShowUI((*next)[i]).Forget();
  }
  // The progress toward the first candidate's first requirement; a
  // candidate without requirements shows none.
  if (PlotManager::Instance() != nullptr && PlotManager::Instance()->PlotType() == PLOTTYPE::PlotType1 && c->txtGongxun &&
      !next->empty() && (*next)[0] != nullptr && !(*next)[0]->BreakReq().empty())
  {
    c->txtGongxun->SetText("修为：" + std::to_string(life->AllAttrsCtrl.GetFinalAttrValue(AttrType::LYB)) + " /" +
                           Number((*next)[0]->BreakReq().front().Value()));
  }
}

void PromotionResultController::Register() {
  using C = PromotionResultController;
  UIController::Define<C>("PromotionResultController")
      .Reference("txtDesc", &C::txtDesc)
      .ReferenceList("tipsTransforms", &C::tipsTransforms);
}

void PromotionResultView::OnCreate() {
  UIView::OnCreate();
  _c = ControllerAs<PromotionResultController>();
}

void PromotionResultView::OnShow() {
  UIView::OnShow();
  ++_showing;
  CloseLater(weak_from_this(), _showing).Forget();
  ShowAsync(weak_from_this(), _showing).Forget();
}

void PromotionResultView::OnClose() {
  UIView::OnClose();
  ++_showing;  // the routines of this showing stop
}

void PromotionResultView::CloseSelf() { ViewKit::Close<PromotionResultView>(); }

Engine::Task<void> PromotionResultView::CloseLater(std::weak_ptr<UIView> weak, std::uint64_t showing) {
  co_await Engine::Tasks::Delay(kCloseSeconds);
  auto view = std::dynamic_pointer_cast<PromotionResultView>(weak.lock());
  if (view != nullptr && view->_showing == showing) view->CloseSelf();
}

Engine::Task<void> PromotionResultView::ShowAsync(std::weak_ptr<UIView> weak, std::uint64_t showing) {
  static constexpr AttrType kTypes[] = {AttrType::WgtLow, AttrType::WgtNor, AttrType::WgtHigh, AttrType::WgtSuper};
  auto view = std::dynamic_pointer_cast<PromotionResultView>(weak.lock());
  GlobalUserData* life = Life();
  if (view == nullptr || !view->_c || life == nullptr) co_return;
  const auto* now = life->PromotionCtrl().CurPeriodDefine();
  if (now == nullptr) co_return;
  const ::cfg::PeriodDefine* old = nullptr;
  for (const auto& r : ConfigManager::Tables().Period().DataList())
    if (r && r->Lvl() + 1 == now->Lvl()) {
      old = r.get();
      break;
    }
  PromotionResultController* c = view->_c.Get();
  if (c->txtDesc) c->txtDesc->SetText("恭喜晋升为：" + now->Name());
  if (old == nullptr) co_return;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  for (std::size_t i = 0; i < c->tipsTransforms.size() && i < 4; ++i) {
    Engine::RectTransform* row = c->tipsTransforms[i].Get();
    if (row == nullptr) continue;
    const double rise = HiddenValue(*now, kTypes[i]) - HiddenValue(*old, kTypes[i]);
    if (Engine::Transform* label = row->Find("label"))
      if (auto* t = label->sceneObject()->GetComponent<Engine::Text>()) t->SetText(Number(HiddenValue(*old, kTypes[i])) + "%");
    Engine::Transform* arrow = row->Find("jian2");
    if (arrow != nullptr) arrow->sceneObject()->SetActive(rise > 0);
    if (rise > 0) {
      ZEL::Core::UI::UIToastParam p;
      p.assetName = "UIFlutter";
      p.content = "+" + Number(rise) + "%";
      p.color = Engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
      p.bgShow = false;
      p.fadeinDuration = 2.0f;
      const Engine::Vector2 at =
          ZEL::Utils::Converter::PositionConverter::UIToScreenPoint(ui != nullptr ? ui->UICamera() : nullptr, row->position());
      p.screenPoint = Engine::Vector2{at.x + 50.0f, at.y};
      Seams::Notices::Toast(p);
    }
  }
  view.reset();
  co_await Engine::Tasks::Delay(kRiseSeconds);
  view = std::dynamic_pointer_cast<PromotionResultView>(weak.lock());
  if (view == nullptr || view->_showing != showing || !view->_c) co_return;
  for (std::size_t i = 0; i < view->_c->tipsTransforms.size() && i < 4; ++i)
    if (Engine::RectTransform* row = view->_c->tipsTransforms[i].Get())
      if (Engine::Transform* label = row->Find("label"))
        if (auto* t = label->sceneObject()->GetComponent<Engine::Text>()) t->SetText(Number(HiddenValue(*now, kTypes[i])) + "%");
}

}  // namespace App::Runtime::View
