#include "game/views/soul/SoulUpLevelView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/views/tips/IconTipsView.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "game/views/soul/SoulUpTipsView.h"
#include "game/core/seams/ScreenSeams.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

const Engine::Color kBarColour{1.0f, 0.8509804f, 0.23529412f, 1.0f};
const Engine::Color kFullBarColour{1.0f, 0.4745098f, 0.23529412f, 1.0f};

std::int32_t TopLevel() { return ConfigManager::Tables().Vertical().MaxSoulLevel(); }

std::int32_t Held(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item != nullptr ? item->LeftNum() : 0;
}

Engine::RectTransform* RectOf(Engine::Component* c) {
  return c != nullptr ? dynamic_cast<Engine::RectTransform*>(c->transform()) : nullptr;
}

// The holder of a button (its parent), or the button's own object.
void ShowHolder(const Engine::Ref<Engine::Button>& button, bool shown) {
  if (!button) return;
  Engine::Transform* parent = button->transform()->parent();
  Engine::SceneObject* holder = parent != nullptr && parent->sceneObject() != nullptr ? parent->sceneObject() : button->sceneObject();
  holder->SetActive(shown);
}

}  // namespace

std::string SoulUpTipsView::AttrLines(const GeneralSoulSystem::AddAttrList& attrs) {
  std::string out;
  for (const auto& a : attrs) {
    std::string name = StaticHelper::GetAttrNameByType(a.Type());
    for (auto at = name.find("值"); at != std::string::npos; at = name.find("值")) name.erase(at, std::string("值").size());
    out += name + " +" + std::to_string(a.Value()) + "\n";
  }
  return out;
}

void SoulUpLevelViewController::Register() {
  using C = SoulUpLevelViewController;
  UIController::Define<C>("SoulUpLevelViewController")
      .Reference("closeBtn", &C::closeBtn)
      .Reference("heroBg", &C::heroBg)
      .Reference("heroIcon", &C::heroIcon)
      .Reference("heroName", &C::heroName)
      .Reference("levelText", &C::levelText)
      .Reference("progressText", &C::progressText)
      .Reference("levelImage", &C::levelImage)
      .Reference("descInitAttr", &C::descInitAttr)
      .Reference("descSoulFetter", &C::descSoulFetter)
      .Reference("descSoulTalent", &C::descSoulTalent)
      .Reference("talentContent", &C::talentContent)
      .Reference("decomposeBtn", &C::decomposeBtn)
      .Reference("suiPianText", &C::suiPianText)
      .Reference("suiPianImage", &C::suiPianImage)
      .Reference("upLevelBtn", &C::upLevelBtn)
      .Reference("exchangeText", &C::exchangeText)
      .Reference("exchangeImage", &C::exchangeImage)
      .Reference("exchangeBtn", &C::exchangeBtn)
      .ReferenceList("TabTalentList", &C::TabTalentList)
      .Reference("skeletonEffect", &C::skeletonEffect)
      .Reference("FetterObj", &C::FetterObj)
      .Reference("buttomObj", &C::buttomObj)
      .Reference("IconTipsBtn", &C::IconTipsBtn)
      .Reference("IconTipsBtn1", &C::IconTipsBtn1);
}

void SoulUpLevelView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<SoulUpLevelViewController>();
  SoulUpLevelViewController* c = _controller.Get();
  if (c == nullptr) return;
  auto weak = weak_from_this();
  OnClick(c->closeBtn, *this, &SoulUpLevelView::OnClickClose);
  OnClick(c->upLevelBtn, *this, &SoulUpLevelView::OnClickUpLevel);
  OnClick(c->decomposeBtn, *this, &SoulUpLevelView::OnClickDecompose);
  OnClick(c->exchangeBtn, *this, &SoulUpLevelView::OnClickExchange);
  OnClick(c->IconTipsBtn, *this, &SoulUpLevelView::OnClickIconTips);
  OnClick(c->IconTipsBtn1, *this, &SoulUpLevelView::OnClickIconTips);
  for (std::size_t i = 0; i < c->TabTalentList.size(); ++i) {
    const int tab = static_cast<int>(i);
    OnClick(c->TabTalentList[i], *this, [tab](SoulUpLevelView& v) { v.SelectTab(tab); });
  }
  if (auto* bar = RectOf(c->levelImage.Get())) _barWidth = bar->sizeDelta().x;
  if (c->descSoulTalent) c->descSoulTalent->SetActive(false);
  if (c->skeletonEffect) {
    c->skeletonEffect->sceneObject()->SetActive(false);
    std::weak_ptr<UIView> w = weak;
    c->skeletonEffect->onComplete = [w](Engine::SkeletalFigure::TrackEntry&) {
      auto view = std::dynamic_pointer_cast<SoulUpLevelView>(w.lock());
      if (view == nullptr) return;
      if (auto* ctrl = view->_controller.Get(); ctrl != nullptr && ctrl->skeletonEffect)
        ctrl->skeletonEffect->sceneObject()->SetActive(false);
      if (auto run = std::exchange(view->callback, nullptr)) run();
    };
  }
}

void SoulUpLevelView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<SoulUpLevelViewParam>();
  if (_param == nullptr) _param = std::make_shared<SoulUpLevelViewParam>();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  _soulCfg = souls != nullptr ? souls->getSoulBaseCfg(_param->Data.SoulID) : nullptr;
  std::weak_ptr<UIView> weak = weak_from_this();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<SoulRefreshEvent>([weak](const SoulRefreshEvent& e) {
    if (auto view = std::dynamic_pointer_cast<SoulUpLevelView>(weak.lock())) view->onRefreshEvent(e);
  });
  SelectTab(0);
  RefreshHeader();
}

void SoulUpLevelView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
  ++*_loads;
  // A level-up whose effect is still playing opens its tips now.
  if (auto run = std::exchange(callback, nullptr)) run();
  if (SoulUpLevelViewController* c = _controller.Get(); c != nullptr && c->skeletonEffect) {
    c->skeletonEffect->ClearTracks();
    c->skeletonEffect->sceneObject()->SetActive(false);
  }
}

void SoulUpLevelView::RefreshTabs() {
  SoulUpLevelViewController* c = _controller.Get();
  if (c == nullptr) return;
  for (std::size_t i = 0; i < c->TabTalentList.size(); ++i) {
    Engine::Ref<Engine::Image> image;
    if (c->TabTalentList[i]) image = c->TabTalentList[i]->sceneObject()->GetComponent<Engine::Image>();
    const bool on = static_cast<int>(i) == iTalentTab;
    ResManager::LoadSpriteAsync("CommonAtlas", on ? kTabOn : kTabOff, [image](std::shared_ptr<Engine::Sprite> s) {
      if (Engine::Image* target = image.Get(); target != nullptr && s != nullptr) {
        target->SetSprite(s);
        target->SetNativeSize();
      }
    });
  }
}

void SoulUpLevelView::SelectTab(int tab) {
  iTalentTab = tab;
  RefreshTabs();
  RefreshContent();
}

void SoulUpLevelView::RefreshHeader() {
  SoulUpLevelViewController* c = _controller.Get();
  if (c == nullptr || _param == nullptr) return;
  const SoulItemData& data = _param->Data;
  const auto* item = ItemHelper::GetItemCfg(data.SoulID);
  const std::uint64_t load = ++*_loads;
  if (c->heroName) c->heroName->SetText("<color=" + GeneralSoulSystem::getTextColor(data.Quality) + ">" + data.Name + "</color>");
  if (c->levelText) c->levelText->SetText(std::to_string(data.Level));
  if (item != nullptr) {
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), c->heroBg, _loads, load)
        .Forget();
    if (NamesAtlas(item->AltasName()))
      LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), data.IconRes), c->heroIcon, _loads, load).Forget();
    LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(item->Quality()), c->suiPianImage, _loads, load).Forget();
    // No exchange item, no icon (rather than an empty white box).
    const auto* target = ItemHelper::GetItemCfg(item->ExChange().Id());
    const bool shown = target != nullptr && NamesAtlas(target->AltasName());
    if (c->exchangeImage) c->exchangeImage->sceneObject()->SetActive(shown);
    if (shown)
      LoadSpriteFor(ResManager::LoadSpriteAsync(target->AltasName(), target->Icon()), c->exchangeImage, _loads, load).Forget();
  }
  const std::int32_t has = _param->CurHasNum;
  const std::int32_t need = _param->NeedNum;
  const std::string held = "<color=" + std::string(has < need ? "#FF4343" : "#0fff00") + ">" + std::to_string(has) + "</color>";
  const bool top = data.Level >= TopLevel();
  ShowHolder(c->upLevelBtn, !top);
  ShowHolder(c->exchangeBtn, !top);
  ShowHolder(c->decomposeBtn, top);
  float share = 1.0f;
  if (!top) {
    if (c->suiPianText) c->suiPianText->SetText(held + "/" + std::to_string(need));
    if (c->progressText) c->progressText->SetText(std::to_string(has) + "/" + std::to_string(need));
    if (c->levelImage) c->levelImage->SetColor(kBarColour);
    share = need > 0 ? std::min(static_cast<float>(has) / static_cast<float>(need), 1.0f) : 1.0f;
  } else {
    if (c->decomposeBtn)
      if (Engine::Transform* num = c->decomposeBtn->transform()->Find("num"))
        if (auto* t = num->sceneObject()->GetComponent<Engine::Text>()) t->SetText("碎片:" + std::to_string(has));
    if (c->progressText) c->progressText->SetText(kTop);
    if (c->levelImage) c->levelImage->SetColor(kFullBarColour);
  }
  if (auto* bar = RectOf(c->levelImage.Get())) bar->SetSizeDelta({_barWidth * share, bar->sizeDelta().y});
}

void SoulUpLevelView::RefreshContent() {
  SoulUpLevelViewController* c = _controller.Get();
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  if (c == nullptr || _param == nullptr || _soulCfg == nullptr || souls == nullptr) return;
  const SoulItemData& data = _param->Data;
  const auto* item = ItemHelper::GetItemCfg(data.SoulID);
  if (c->exchangeText) c->exchangeText->SetText(std::to_string(item != nullptr ? Held(item->ExChange().Id()) : 0));

  std::string attrs;
  for (const auto& a : souls->getSoulCurBaseAttrs(data.SoulID)) {
    std::string name = StaticHelper::GetAttrNameByType(a.Type());
    for (auto at = name.find("值"); at != std::string::npos; at = name.find("值")) name.erase(at, std::string("值").size());
    attrs += name + "+" + std::to_string(a.Value()) + "          ";
  }
  if (c->descInitAttr) c->descInitAttr->SetText(attrs);

  auto* fetters = architecture.GetSystem<FetterSystem>();
  const auto sets = fetters != nullptr ? fetters->GetFettersCfgList(_soulCfg->FettersID()) : std::vector<const ::cfg::FettersCfg*>{};
  if (c->FetterObj)
    if (Engine::Transform* none = c->FetterObj->transform()->Find("label1")) none->sceneObject()->SetActive(sets.empty());
  std::string setText;
  for (const auto* set : sets)
    setText += set->Name() + ":" + fetters->getStrByFetterId(set->ID(), set->Fetters(), true) + "\n羁绊效果: " + set->DescEffect() + "\n\n";
  if (c->descSoulFetter) c->descSoulFetter->SetText(setText);

  if (!c->talentContent || !c->descSoulTalent) return;
  const std::int32_t band = iTalentTab == 0 ? data.Level : 5 * iTalentTab;
  Engine::Transform* content = c->talentContent.Get();
  for (int i = content->childCount() - 1; i >= 0; --i) {
    Engine::SceneObject* child = content->GetChild(i)->sceneObject();
    if (child != c->descSoulTalent.Get()) Engine::Object::Destroy(child);
  }
  float offset = 0.0f;
  const auto& talents = ConfigManager::Tables().Talent();
  for (const auto* row : souls->getSoulTalentCfgListByID(data.SoulID, band)) {
    auto copy = Engine::Instantiate(*c->descSoulTalent, content);
    copy->SetName("TalentRow");
    copy->transform()->SetLocalPosition({102.0f, 123.0f - offset, 0.0f});
    copy->transform()->SetLocalScale(c->descSoulTalent->transform()->localScale());
    copy->SetActive(true);
    auto texts = copy->GetComponentsInChildren<Engine::Text>();
    if (texts.size() >= 2) {
      texts[0]->SetText(std::to_string(row->Star()));
      const auto* talent = talents.GetOrDefault(row->TalentID());
      texts[1]->SetText(talent != nullptr ? talent->Desc() : std::string());
      offset += texts[1]->preferredHeight() + 10.0f;
    }
  }
}

int SoulUpLevelView::TalentRows() const {
  const SoulUpLevelViewController* c = _controller.Get();
  if (c == nullptr || !c->talentContent) return 0;
  int rows = 0;
  for (int i = 0; i < c->talentContent->childCount(); ++i) {
    Engine::SceneObject* child = c->talentContent->GetChild(i)->sceneObject();
    rows += child != c->descSoulTalent.Get() && child->activeSelf() && !child->IsDestroyed() ? 1 : 0;
  }
  return rows;
}

void SoulUpLevelView::OnClickUpLevel() {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  if (_param == nullptr || souls == nullptr || model == nullptr || _soulCfg == nullptr) return;
  SoulItemData& data = _param->Data;
  if (_param->CurHasNum < _param->NeedNum) {
    Seams::Notices::Toast(kTooFew);
    return;
  }
  if (data.Level >= TopLevel()) {
    Seams::Notices::Toast(kTop);
    return;
  }
  GeneralSoulSystem::AddAttrList before = souls->getSoulCurBaseAttrs(data.SoulID);
  if (!souls->LevelUpSoul(data.SoulID, data.Level, _param->NeedNum)) return;
  ++data.Level;
  ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{});
  const std::int32_t id = data.SoulID;
  callback = [id, before = std::move(before)] {
    auto* s = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
    auto p = std::make_shared<SoulUpTipsViewParam>();
    p->ID = id;
    p->preAttrs = before;
    if (s != nullptr) p->curAttrs = s->getSoulCurBaseAttrs(id);
    if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulUpTipsView>(p).Forget();
  };
  SoulUpLevelViewController* c = _controller.Get();
  Engine::SkeletalFigure* effect = c != nullptr ? c->skeletonEffect.Get() : nullptr;
  if (effect != nullptr) effect->sceneObject()->SetActive(true);
  // While the tutorial shows a step the tips open at once.
  if (effect == nullptr || !effect->HasAnimation(kEffect) || Seams::IsGuideShowing()) {
    if (effect != nullptr) effect->sceneObject()->SetActive(false);
    if (auto run = std::exchange(callback, nullptr)) run();
  } else {
    effect->SetAnimation(0, kEffect, false);
  }
  ViewKit::PlaySound(kSound);
  ZEL::Event::TypeEventSystem::Global().Send(GhostChestEvent{});
}

void SoulUpLevelView::onRefreshEvent(const SoulRefreshEvent&) {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (_param == nullptr || souls == nullptr) return;
  _param->CurHasNum = _soulCfg != nullptr ? Held(_soulCfg->PieceID()) : 0;
  _param->NeedNum = souls->getCurLevelNeedNum(_param->Data.Level);
  RefreshHeader();
  RefreshContent();
}

void SoulUpLevelView::OnClickClose() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulUpLevelView>();
}

void SoulUpLevelView::OnClickDecompose() {
  if (_param == nullptr) return;
  if (_param->Data.Level < TopLevel()) {
    Seams::Notices::Toast(kNotTop);
    return;
  }
  auto p = std::make_shared<SoulExchangeViewParam>();
  p->iType = 1;
  p->data = _param->Data;
  p->cfg = _soulCfg;
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulExchangeView>(p).Forget();
}

void SoulUpLevelView::OnClickExchange() {
  if (_param == nullptr) return;
  auto p = std::make_shared<SoulConversionViewParam>();
  p->data = _param->Data;
  p->cfg = _soulCfg;
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulConversionView>(p).Forget();
}

void SoulUpLevelView::OnClickIconTips() {
  if (_soulCfg == nullptr) return;
  auto p = std::make_shared<IconTipsViewParam>();
  p->Id = _soulCfg->PieceID();
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<IconTipsView>(p).Forget();
}

// ---- the tips ----

void SoulUpTipsViewController::Register() {
  using C = SoulUpTipsViewController;
  UIController::Define<C>("SoulUpTipsViewController")
      .Reference("leftLabel", &C::leftLabel)
      .Reference("rightLabel", &C::rightLabel)
      .Reference("leftAttrText", &C::leftAttrText)
      .Reference("rightAttrText", &C::rightAttrText)
      .Reference("leftIconBg", &C::leftIconBg)
      .Reference("leftIcon", &C::leftIcon)
      .Reference("rightIconBg", &C::rightIconBg)
      .Reference("rightIcon", &C::rightIcon)
      .Reference("leftName", &C::leftName)
      .Reference("rightName", &C::rightName)
      .Reference("closeBtn", &C::closeBtn);
}

void SoulUpTipsView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<SoulUpTipsViewController>();
  if (SoulUpTipsViewController* c = _controller.Get()) OnClick(c->closeBtn, *this, &SoulUpTipsView::onCloseBtnClick);
}

void SoulUpTipsView::OnShow() {
  UIView::OnShow();
  auto p = ParamAs<SoulUpTipsViewParam>();
  SoulUpTipsViewController* c = _controller.Get();
  auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  if (p == nullptr || c == nullptr || model == nullptr) return;
  const std::int32_t level = model->getSoulLevel(p->ID);
  if (c->leftLabel) c->leftLabel->SetText(std::to_string(level - 1 < 0 ? 1 : level - 1));
  if (c->rightLabel) c->rightLabel->SetText(std::to_string(level));
  const std::uint64_t load = ++*_loads;
  if (const auto* item = ItemHelper::GetItemCfg(p->ID)) {
    for (const auto& icon : {c->leftIcon, c->rightIcon})
      if (NamesAtlas(item->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), icon, _loads, load).Forget();
    for (const auto& bg : {c->leftIconBg, c->rightIconBg})
      LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), bg, _loads, load).Forget();
    const std::string name =
        "<color=" + ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(item->Quality()) + ">" + item->Name() + "</color>";
    for (const auto& t : {c->leftName, c->rightName})
      if (t) t->SetText(name);
  }
  if (c->leftAttrText) c->leftAttrText->SetText(AttrLines(p->preAttrs));
  if (c->rightAttrText) c->rightAttrText->SetText(AttrLines(p->curAttrs));
}

void SoulUpTipsView::onCloseBtnClick() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulUpTipsView>();
}

}  // namespace App::Runtime::View
