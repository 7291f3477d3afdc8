#include "game/views/soul/SoulDetailedView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/views/tips/IconTipsView.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/DetailKit.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;
using ZEL::Core::Extensions::RichTextExtension;

void SoulDetailedViewController::Register() {
  using C = SoulDetailedViewController;
  UIController::Define<C>("SoulDetailedViewController")
      .Reference("Bg", &C::Bg)
      .Reference("IconBg", &C::IconBg)
      .Reference("SoulName", &C::SoulName)
      .Reference("StarText", &C::StarText)
      .Reference("Icon", &C::Icon)
      .ReferenceList("StarList", &C::StarList)
      .Reference("TalentParent", &C::TalentParent)
      .Reference("TalentTitle", &C::TalentTitle)
      .Reference("TalenTextRoot", &C::TalenTextRoot)
      .Reference("TalentContent", &C::TalentContent)
      .Reference("AttrTitle", &C::AttrTitle)
      .Reference("AttrText", &C::AttrText)
      .Reference("FetterTitle", &C::FetterTitle)
      .Reference("fetterText", &C::fetterText)
      .Reference("SellPrice", &C::SellPrice)
      .Reference("SellBtn", &C::SellBtn)
      .Reference("EquipBtn", &C::EquipBtn)
      .Reference("TipsBtn", &C::TipsBtn)
      .Reference("TipsBtn1", &C::TipsBtn1);
}

void SoulDetailedView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<SoulDetailedViewController>();
  SoulDetailedViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->SellBtn, *this, &SoulDetailedView::OnClickSell);
  OnClick(c->EquipBtn, *this, &SoulDetailedView::OnClickEquip);
  OnClick(c->TipsBtn, *this, &SoulDetailedView::OnClickTips);
  OnClick(c->TipsBtn1, *this, &SoulDetailedView::OnClickTips);
  ViewKit::SetActive(c->TalenTextRoot, false);
  if (c->EquipBtn)
    if (auto* label = Engine::FindByPath<Engine::Text>(c->EquipBtn.Get(), "Text")) _equipLabel = label->text();
}

void SoulDetailedView::OnShow() {
  UIView::OnShow();
  _param = ParamAs<SoulDetailedViewParam>();
  if (_param == nullptr) _param = std::make_shared<SoulDetailedViewParam>();
  _height = kBaseHeight;
  _load = ++*_loads;
  RefreshHeader();
  RefreshContent();
  if (SoulDetailedViewController* c = _controller.Get())
    if (auto* bg = DetailKit::RectOf(c->Bg.Get())) bg->SetSizeDelta({bg->sizeDelta().x, _height});
}

void SoulDetailedView::OnClose() {
  UIView::OnClose();
  ++*_loads;  // sprites still loading are dropped
}

void SoulDetailedView::RefreshHeader() {
  SoulDetailedViewController* c = _controller.Get();
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  if (c == nullptr || souls == nullptr || model == nullptr) return;
  const std::int32_t id = _param->ID;
  const auto* row = souls->getSoulBaseCfgById(id);
  const auto* item = ItemHelper::GetItemCfg(id);
  const std::int32_t star = model->getSoulStarById(id);
  if (item != nullptr) LoadSpriteFor(LoadSpriteHelper::LoadQualityBG(item->Quality()), c->Bg, _loads, _load).Forget();
  if (c->StarText) c->StarText->SetText(std::to_string(model->getSoulLevel(id)));

  Engine::SceneObject* buttons = DetailKit::HolderOf(c->SellBtn);
  const int mode = _param->iType;
  if (mode == 2 || mode == 3) {
    if (buttons != nullptr) buttons->SetActive(true);
    ViewKit::SetActive(c->EquipBtn, true);
    if (mode == 2 && c->EquipBtn)
      if (auto* label = Engine::FindByPath<Engine::Text>(c->EquipBtn.Get(), "Text")) label->SetText(kUnequip);
    if (mode == 3 && c->EquipBtn)
      if (auto* label = Engine::FindByPath<Engine::Text>(c->EquipBtn.Get(), "Text")) label->SetText(_equipLabel);
    _height += kButtonsHeight;
    std::int32_t price = 0;
    if (row != nullptr) {
      const auto& prices = row->SellPriceList();
      const std::size_t at = mode == 2 ? static_cast<std::size_t>(std::max(star, 1) - 1) : 0;
      if (mode == 2 ? (star >= 1 && prices.size() >= static_cast<std::size_t>(star)) : !prices.empty()) price = prices[at];
    }
    if (c->SellPrice) c->SellPrice->SetText(std::to_string(price));
  } else if (buttons != nullptr) {
    buttons->SetActive(false);
  }

  const ::cfg::TypeQuality quality = item != nullptr ? item->Quality() : ::cfg::TypeQuality{};
  const std::string& colour = GeneralSoulSystem::getTextColor(quality);
  if (c->SoulName) c->SoulName->SetText(RichTextExtension::Color(item != nullptr ? item->Name() : std::string(), colour));
  if (c->TalentTitle) c->TalentTitle->SetText(RichTextExtension::Color(kTalentTitle, colour));
  if (c->FetterTitle) c->FetterTitle->SetText(RichTextExtension::Color(kFetterTitle, colour));
  if (c->AttrTitle) c->AttrTitle->SetColor(ZEL::Core::Extensions::ColorExtension::ToColor(colour));
  if (item != nullptr) {
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), c->IconBg, _loads, _load)
        .Forget();
    if (NamesAtlas(item->AltasName()))
      LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), c->Icon, _loads, _load).Forget();
  }
}

void SoulDetailedView::RefreshContent() {
  SoulDetailedViewController* c = _controller.Get();
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  if (c == nullptr || souls == nullptr || model == nullptr) return;
  const std::int32_t id = _param->ID;
  const std::int32_t star = model->getSoulStarById(id);
  const auto* row = souls->getSoulBaseCfgById(id);

  for (std::size_t i = 0; i < c->StarList.size(); ++i) {
    bool shown = static_cast<std::int32_t>(i) < star;
    if (_param->iType == 3 || star == 0) shown = i == 0;
    ViewKit::SetActive(c->StarList[i], shown);
  }

  std::string attrs;
  for (const auto& [type, value] : souls->getSoulInsideAttrs(id))
    attrs += StaticHelper::GetAttrNameByType(type) + "+" + std::to_string(value) + "                ";
  if (c->AttrText) c->AttrText->SetText(attrs);

  const auto sets = row != nullptr ? DetailKit::SetText(row->FettersID(), false) : DetailKit::Sets{};
  if (c->fetterText) c->fetterText->SetText(sets.text);
  ViewKit::SetActive(c->FetterTitle, NamesAtlas(sets.text));
  if (c->fetterText) _height += c->fetterText->preferredHeight() + kPerSet * static_cast<float>(sets.count);

  if (!c->TalentContent || !c->TalenTextRoot) return;
  Engine::Transform* content = c->TalentContent.Get();
  for (int i = content->childCount() - 1; i >= 0; --i) {
    Engine::SceneObject* child = content->GetChild(i)->sceneObject();
    if (child != c->TalenTextRoot.Get()) Engine::Object::Destroy(child);
  }
  float descHeights = 0.0f;
  int rows = 0;
  const float rowHeight = DetailKit::RectOf(c->TalenTextRoot->transform()) != nullptr
                              ? DetailKit::RectOf(c->TalenTextRoot->transform())->sizeDelta().y
                              : 0.0f;
  const auto& talents = ConfigManager::Tables().Talent();
  for (const auto* t : souls->getSoulTalentCfgListByID(id, model->getSoulLevel(id))) {
    auto copy = Engine::Instantiate(*c->TalenTextRoot, content);
    copy->SetName("TalentRow");
    copy->transform()->SetLocalPosition({0.0f, -rowHeight * static_cast<float>(rows), 0.0f});
    copy->SetActive(true);
    ++rows;
    auto texts = copy->GetComponentsInChildren<Engine::Text>();
    auto images = copy->GetComponentsInChildren<Engine::Image>();
    const auto* talent = talents.GetOrDefault(t->TalentID());
    const std::string desc = talent != nullptr ? talent->Desc() : std::string();
    const bool locked = star < t->Star();
    if (!texts.empty()) texts[0]->SetText(std::to_string(t->Star()));
    if (texts.size() >= 2) {
      texts[1]->SetText(locked ? RichTextExtension::Color(desc, ColorString::grayColor) : desc);
      descHeights += texts[1]->preferredHeight();
    }
    if (!images.empty())
      LoadSpriteFor(ResManager::LoadSpriteAsync("MainViewAtlas", locked ? kStarOff : kStarOn), Engine::Ref<Engine::Image>(images[0]),
                    _loads, _load)
          .Forget();
  }
  if (auto* rt = DetailKit::RectOf(content)) rt->SetSizeDelta({rt->sizeDelta().x, rowHeight * static_cast<float>(rows)});
  _height += 2.0f * descHeights;
}

int SoulDetailedView::TalentRows() const {
  const SoulDetailedViewController* c = _controller.Get();
  if (c == nullptr || !c->TalentContent) return 0;
  int rows = 0;
  for (int i = 0; i < c->TalentContent->childCount(); ++i) {
    Engine::SceneObject* child = c->TalentContent->GetChild(i)->sceneObject();
    rows += child != c->TalenTextRoot.Get() && child->activeSelf() && !child->IsDestroyed() ? 1 : 0;
  }
  return rows;
}

void SoulDetailedView::CloseAll() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SoulDetailedView>();
}

void SoulDetailedView::OnClickSell() {
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* bag = architecture.GetSystem<ItemBagSystem>();
  if (_param == nullptr || souls == nullptr || bag == nullptr) return;
  const std::int32_t id = _param->ID;
  if (_param->iType == 3) {
    souls->SellFromBag(id);
  } else if (_param->iType == 2) {
    ZEL::Event::TypeEventSystem::Global().Send(SoulDetailedEvent{id});
    souls->RemoveSoulItem(id, true);
  }
  CloseAll();
}

void SoulDetailedView::OnClickEquip() {
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  auto* bag = architecture.GetSystem<ItemBagSystem>();
  if (_param == nullptr || souls == nullptr || model == nullptr || bag == nullptr) return;
  const std::int32_t id = _param->ID;
  const auto* item = ItemHelper::GetItemCfg(id);
  const std::string name =
      item != nullptr ? RichTextExtension::Color(item->Name(), ColorString::GetColorStringByQuality(item->Quality())) : std::string();
  if (_param->iType == 2) {
    ZEL::Event::TypeEventSystem::Global().Send(SoulDetailedEvent{id});
    souls->UnequipToBag(id);
    Seams::Notices::Toast(name + kUnequipped);
    CloseAll();
    return;
  }
  if (_param->iType != 3) return;
  Seams::IPlayScreen* screen = Seams::OpenPlayScreen();
  const std::int32_t place = screen != nullptr ? screen->getSoulEmptyPlace() : -1;
  const bool held = model->IsHasSoulById(id);
  if (place == -1 && !held) {
    Seams::Notices::Toast(kNoPlace);
    return;
  }
  if (model->IsCanSoulUpStar(id)) {
    Seams::Notices::Toast(kTopStar);
    return;
  }
  // Out of the bag first: a copy that is no longer there is not equipped.
  if (bag->RemoveBagById(id)) {
    ZEL::Event::TypeEventSystem::Global().Send(BuyItemEvent{id});
    Seams::Notices::Toast("你驾驭了" + name + "恶灵");
  }
  CloseAll();
}

void SoulDetailedView::OnClickTips() {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  const auto* row = souls != nullptr && _param != nullptr ? souls->getSoulBaseCfgById(_param->ID) : nullptr;
  if (row == nullptr) return;
  auto p = std::make_shared<IconTipsViewParam>();
  p->Id = row->PieceID();
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<IconTipsView>(p).Forget();
}

}  // namespace App::Runtime::View
