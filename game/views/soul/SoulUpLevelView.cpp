/*
 * Runs the soul level-up screen: header, progress bar, attributes, sets and talents, plus the
 * buttons that level up, decompose, exchange or show the piece's tips. OnShow looks up the soul's
 * row and subscribes to SoulRefreshEvent. OnRefresh recounts the held pieces and the need into the
 * param, then RefreshHeader and RefreshContent draw from it, so the param is the state that
 * drawing and clicks share. OnClickUpLevel raises the level in that same param before sending the
 * event, and opens the comparison tips through the effect's callback.
 */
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
#include "game/views/common/DetailKit.h"
#include "game/views/common/ViewKit.h"
#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "game/views/soul/SoulUpTipsView.h"
#include "game/core/seams/ScreenSeams.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

// The first colour is for a bar still filling below the top level, the second for the full bar at
// the top level.
const Engine::Color kBarColour{1.0f, 0.8509804f, 0.23529412f, 1.0f};
const Engine::Color kFullBarColour{1.0f, 0.4745098f, 0.23529412f, 1.0f};

std::int32_t TopLevel() { return ConfigManager::Tables().Vertical().MaxSoulLevel(); }

std::int32_t Held(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item != nullptr ? item->LeftNum() : 0;
}

// The holder of a button (its parent), or the button's own object.
void ShowHolder(const Engine::Ref<Engine::Button>& button, bool shown) {
  if (!button) return;
  Engine::Transform* parent = button->transform()->parent();
  // Hiding the parent takes along whatever sits beside the button, such as its price; a button
  // without a parent object hides itself.
  Engine::SceneObject* holder = parent != nullptr && parent->sceneObject() != nullptr ? parent->sceneObject() : button->sceneObject();
  holder->SetActive(shown);
}

}  // namespace

void SoulUpLevelViewController::Register() {
  using C = SoulUpLevelViewController;
  auto d = UIController::Define<C>("SoulUpLevelViewController");
  // The base declares its own members under this template's names. The list carries no member
  // names, so its order is what pairs them up and must be kept.
  EquipmentLevelController::Declare(
      d, {"closeBtn", "heroBg", "heroIcon", "heroName", "skeletonEffect", "descInitAttr", "descSoulFetter", "talentContent"});
  d.Reference("levelText", &C::levelText)
      .Reference("progressText", &C::progressText)
      .Reference("levelImage", &C::levelImage)
      .Reference("descSoulTalent", &C::descSoulTalent)
      .Reference("decomposeBtn", &C::decomposeBtn)
      .Reference("suiPianText", &C::suiPianText)
      .Reference("suiPianImage", &C::suiPianImage)
      .Reference("upLevelBtn", &C::upLevelBtn)
      .Reference("exchangeText", &C::exchangeText)
      .Reference("exchangeImage", &C::exchangeImage)
      .Reference("exchangeBtn", &C::exchangeBtn)
      .Reference("buttomObj", &C::buttomObj)
      .Reference("IconTipsBtn", &C::IconTipsBtn)
      .Reference("IconTipsBtn1", &C::IconTipsBtn1);
}

void SoulUpLevelView::OnCreate() {
  EquipmentLevelBase::OnCreate();
  SoulUpLevelViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->upLevelBtn, *this, &SoulUpLevelView::OnClickUpLevel);
  OnClick(c->decomposeBtn, *this, &SoulUpLevelView::OnClickDecompose);
  OnClick(c->exchangeBtn, *this, &SoulUpLevelView::OnClickExchange);
  OnClick(c->IconTipsBtn, *this, &SoulUpLevelView::OnClickIconTips);
  OnClick(c->IconTipsBtn1, *this, &SoulUpLevelView::OnClickIconTips);
  // Measured once, while the bar still has its full width. RefreshHeader overwrites that width
  // with a share of it, so measuring again later would shrink the bar further with each redraw.
  if (auto* bar = DetailKit::RectOf(c->levelImage.Get())) _barWidth = bar->sizeDelta().x;
  // This object is the template for the talent rows: it stays hidden, and RefreshContent switches
  // on the copies it makes.
  ViewKit::SetActive(c->descSoulTalent, false);
  if (c->skeletonEffect) c->skeletonEffect->sceneObject()->SetActive(false);
}

void SoulUpLevelView::OnShow() {
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  // Looked up before the base OnShow, so that any drawing the base starts already finds this
  // soul's row and not the one from an earlier showing.
  _soulCfg = souls != nullptr && p != nullptr ? souls->getSoulBaseCfg(p->Data.SoulID) : nullptr;
  EquipmentLevelBase::OnShow();
  // Piece dialogs announce their changes with this event, as does a level-up here, so the counts
  // on this screen follow them.
  RedrawOn<SoulRefreshEvent>();
}

void SoulUpLevelView::OnClose() {
  EquipmentLevelBase::OnClose();
  // Stops the level-up effect if the screen closes while it plays, so the next showing does not
  // begin with a leftover animation.
  if (SoulUpLevelViewController* c = Elements(); c != nullptr && c->skeletonEffect) {
    c->skeletonEffect->ClearTracks();
    c->skeletonEffect->sceneObject()->SetActive(false);
  }
}

// Draws from the counts in the param without looking at the bag, so OnRefresh must update them
// first for the numbers to be current.
void SoulUpLevelView::RefreshHeader() {
  SoulUpLevelViewController* c = Elements();
  auto p = Param();
  if (c == nullptr || p == nullptr) return;
  const SoulItemData& data = p->Data;
  const auto* item = ItemHelper::GetItemCfg(data.SoulID);
  if (c->Name) c->Name->SetText("<color=" + GeneralSoulSystem::getTextColor(data.Quality) + ">" + data.Name + "</color>");
  if (c->levelText) c->levelText->SetText(std::to_string(data.Level));
  EquipmentLevel::ShowIcon(*c, Showing(), item, data.IconRes);
  if (item != nullptr) {
    LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(item->Quality()), c->suiPianImage, Showing()).Forget();
    // No exchange item, no icon (rather than an empty white box).
    const auto* target = ItemHelper::GetItemCfg(item->ExChange().Id());
    const bool shown = target != nullptr && NamesAtlas(target->AltasName());
    if (c->exchangeImage) c->exchangeImage->sceneObject()->SetActive(shown);
    if (shown) LoadSpriteFor(ResManager::LoadSpriteAsync(target->AltasName(), target->Icon()), c->exchangeImage, Showing()).Forget();
  }
  const std::int32_t has = p->CurHasNum;
  const std::int32_t need = p->NeedNum;
  // Red while pieces are short, green once they suffice; holding exactly the needed number is
  // green.
  const std::string held = "<color=" + std::string(has < need ? "#FF4343" : "#0fff00") + ">" + std::to_string(has) + "</color>";
  const bool top = data.Level >= TopLevel();
  // Below the top level the pieces go into levelling up or being topped up; at the top level they
  // have no such use, and decomposing takes the place of both buttons.
  ShowHolder(c->upLevelBtn, !top);
  ShowHolder(c->exchangeBtn, !top);
  ShowHolder(c->decomposeBtn, top);
  float share = 1.0f;
  if (!top) {
    if (c->suiPianText) c->suiPianText->SetText(held + "/" + std::to_string(need));
    if (c->progressText) c->progressText->SetText(std::to_string(has) + "/" + std::to_string(need));
    if (c->levelImage) c->levelImage->SetColor(kBarColour);
    // With 30 of 40 pieces the share is 0.75, so a bar measured at 200 is drawn 150 wide. A need
    // of 0 or less draws a full bar instead of dividing by it.
    share = need > 0 ? std::min(static_cast<float>(has) / static_cast<float>(need), 1.0f) : 1.0f;
  } else {
    if (auto* num = c->decomposeBtn ? Engine::FindByPath<Engine::Text>(c->decomposeBtn.Get(), "num") : nullptr) num->SetText("碎片:" + std::to_string(has));
    if (c->progressText) c->progressText->SetText(kTop);
    if (c->levelImage) c->levelImage->SetColor(kFullBarColour);
  }
  // Only the width changes; the height is read back from the bar, and the colour was chosen above.
  if (auto* bar = DetailKit::RectOf(c->levelImage.Get())) bar->SetSizeDelta({_barWidth * share, bar->sizeDelta().y});
}

void SoulUpLevelView::RefreshContent() {
  SoulUpLevelViewController* c = Elements();
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (c == nullptr || p == nullptr || _soulCfg == nullptr || souls == nullptr) return;
  const SoulItemData& data = p->Data;
  const auto* item = ItemHelper::GetItemCfg(data.SoulID);
  // This is the number of exchange items held, not of pieces; a soul without an item row shows 0.
  if (c->exchangeText) c->exchangeText->SetText(std::to_string(item != nullptr ? Held(item->ExChange().Id()) : 0));
  if (c->DescInitAttr) c->DescInitAttr->SetText(EquipmentLevel::AttrLines(souls->getSoulCurBaseAttrs(data.SoulID), "+", "          "));

  const auto sets = DetailKit::SetText(_soulCfg->FettersID(), true);
  if (c->FetterObj)
    if (Engine::SceneObject* none = Engine::FindByPath(c->FetterObj.Get(), "label1")) none->SetActive(sets.count == 0);
  if (c->DescFetter) c->DescFetter->SetText(sets.text);

  if (!c->TalentContent || !c->descSoulTalent) return;
  // Tab 0 follows the soul's own level, while the other tabs stand for fixed levels in steps of
  // five: tab 3 asks for the talents of level 15.
  const std::int32_t band = iTalentTab == 0 ? data.Level : 5 * iTalentTab;
  Engine::Transform* content = c->TalentContent.Get();
  // Rows of the previous draw go first, or each refresh would stack another set on top. The
  // template is passed along because the loop below still has to copy it.
  EquipmentLevel::Clear(content, c->descSoulTalent.Get());
  float offset = 0.0f;
  const auto& talents = ConfigManager::Tables().Talent();
  for (const auto* row : souls->getSoulTalentCfgListByID(data.SoulID, band)) {
    auto copy = Engine::Instantiate(*c->descSoulTalent, content);
    copy->SetName("TalentRow");
    // Rows are stacked by hand downwards from y 123. If the first description is 30 high, offset
    // becomes 40 and the second row sits at 83.
    copy->transform()->SetLocalPosition({102.0f, 123.0f - offset, 0.0f});
    copy->transform()->SetLocalScale(c->descSoulTalent->transform()->localScale());
    copy->SetActive(true);
    auto texts = copy->GetComponentsInChildren<Engine::Text>();
    // The order of the texts in the template matters: the first takes the star, the second the
    // description.
    if (texts.size() >= 2) {
      texts[0]->SetText(std::to_string(row->Star()));
      const auto* talent = talents.GetOrDefault(row->TalentID());
      texts[1]->SetText(talent != nullptr ? talent->Desc() : std::string());
      // Read after SetText, since the height depends on the description just written; a long one
      // that wraps pushes the next row further down.
      offset += texts[1]->preferredHeight() + 10.0f;
    }
  }
}

int SoulUpLevelView::TalentRows() const {
  const SoulUpLevelViewController* c = Elements();
  if (c == nullptr || !c->TalentContent) return 0;
  int rows = 0;
  for (int i = 0; i < c->TalentContent->childCount(); ++i) {
    Engine::SceneObject* child = c->TalentContent->GetChild(i)->sceneObject();
    // Leaves out the template and rows already destroyed, which may still hang under the content
    // for a while after a redraw.
    rows += child != c->descSoulTalent.Get() && child->activeSelf() && !child->IsDestroyed() ? 1 : 0;
  }
  return rows;
}

void SoulUpLevelView::OnClickUpLevel() {
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (p == nullptr || souls == nullptr || _soulCfg == nullptr) return;
  // A reference, not a copy: the level raised below must land in the param that OnRefresh and the
  // other click handlers read.
  SoulItemData& data = p->Data;
  // Compares the counts of the latest refresh. A need of -1 passes this test, so the top-level
  // test after it is still required.
  if (p->CurHasNum < p->NeedNum) {
    Seams::Notices::Toast(kTooFew);
    return;
  }
  if (data.Level >= TopLevel()) {
    Seams::Notices::Toast(kTop);
    return;
  }
  // Taken before LevelUpSoul changes the soul; afterwards the old attributes could no longer be
  // read for the comparison in the tips.
  GeneralSoulSystem::AddAttrList before = souls->getSoulCurBaseAttrs(data.SoulID);
  // A refused level-up leaves the level, the counts and the effect untouched.
  if (!souls->LevelUpSoul(data.SoulID, data.Level, p->NeedNum)) return;
  // Must come before the event: the refresh looks up the need by this level, and would otherwise
  // show the cost of the level just completed.
  ++data.Level;
  ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{});
  const std::int32_t id = data.SoulID;
  // While the tutorial shows a step the tips open at once.
  PlayEffect(kEffect, Seams::IsGuideShowing(), [id, before = std::move(before)] {
    // This may run after the click has returned, so it works on its own copies of the id and old
    // attributes and fetches the system again. The new attributes are read here, after the
    // level-up.
    auto* s = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
    auto tips = std::make_shared<SoulUpTipsViewParam>();
    tips->ID = id;
    tips->preAttrs = before;
    if (s != nullptr) tips->curAttrs = s->getSoulCurBaseAttrs(id);
    if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulUpTipsView>(tips).Forget();
  });
  ViewKit::PlaySound(kSound);
  ZEL::Event::TypeEventSystem::Global().Send(GhostChestEvent{});
}

void SoulUpLevelView::OnRefresh() {
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (p == nullptr || souls == nullptr) return;
  // Replaces the counts the opener supplied, which go stale as soon as pieces are spent or
  // converted. Both values must be set before the two redraws below.
  p->CurHasNum = _soulCfg != nullptr ? Held(_soulCfg->PieceID()) : 0;
  p->NeedNum = souls->getCurLevelNeedNum(p->Data.Level);
  RefreshHeader();
  RefreshContent();
}

void SoulUpLevelView::OnClickDecompose() {
  auto p = Param();
  if (p == nullptr) return;
  // Checked here as well as in RefreshHeader, which merely hides the button below the top level.
  if (p->Data.Level < TopLevel()) {
    Seams::Notices::Toast(kNotTop);
    return;
  }
  auto next = std::make_shared<SoulExchangeViewParam>();
  // Mode 1 makes the exchange dialog turn pieces into exchange items.
  next->iType = 1;
  next->data = p->Data;
  next->cfg = _soulCfg;
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulExchangeView>(next).Forget();
}

// Makes no level check of its own; at the top level the button is out of reach because
// RefreshHeader hides its holder.
void SoulUpLevelView::OnClickExchange() {
  auto p = Param();
  if (p == nullptr) return;
  auto next = std::make_shared<SoulConversionViewParam>();
  next->data = p->Data;
  next->cfg = _soulCfg;
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<SoulConversionView>(next).Forget();
}

// Both tips buttons lead here and show the piece item, not the soul itself.
void SoulUpLevelView::OnClickIconTips() {
  if (_soulCfg == nullptr) return;
  auto tips = std::make_shared<IconTipsViewParam>();
  tips->Id = _soulCfg->PieceID();
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<IconTipsView>(tips).Forget();
}

}  // namespace App::Runtime::View
