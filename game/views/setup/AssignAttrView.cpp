/*
 * Spreads a pool of points over four attributes, lets the player pick one of the offered souls,
 * and passes both to LifeRules when the life is entered. OnShow starts afresh through
 * InitAssignAttrView, which takes the pool from LifeRules::BeginAssignment, resets the picks and
 * starts UpdateText as an update listener. The plus and minus handlers change only the counters,
 * and UpdateText copies them to the screen. Throughout, the points spent plus currCanUseAttr equal
 * totalAttrAssign. OnEnter demands an empty pool and a picked soul, then runs CalcData before
 * EnterAsync opens the play screen and closes this one.
 */
#include "game/views/setup/AssignAttrView.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FindByPath.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/ui/UIMaterial.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/soul/SoulDetailedView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

void AssignAttrViewController::Register() {
  using C = AssignAttrViewController;
  // textAttrs is bound as a list, and its order matters: InitAssignAttrView pairs entry i with
  // kBindAttrTypes[i], so the labels must be listed as ZL, XY, JJ, ML.
  UIController::Define<C>("AssignAttrViewController")
      .Reference("textCurrCanUsed", &C::textCurrCanUsed)
      .Reference("buttonRandomAssign", &C::buttonRandomAssign)
      .Reference("buttonMinusZH", &C::buttonMinusZH)
      .Reference("buttonPlusZH", &C::buttonPlusZH)
      .Reference("textZH", &C::textZH)
      .Reference("buttonMinusQY", &C::buttonMinusQY)
      .Reference("buttonPlusQY", &C::buttonPlusQY)
      .Reference("textQY", &C::textQY)
      .Reference("buttonMinusJJ", &C::buttonMinusJJ)
      .Reference("buttonPlusJJ", &C::buttonPlusJJ)
      .Reference("textJJ", &C::textJJ)
      .Reference("buttonMinusML", &C::buttonMinusML)
      .Reference("buttonPlusML", &C::buttonPlusML)
      .Reference("textML", &C::textML)
      .Reference("buttonEnter", &C::buttonEnter)
      .Reference("itemWatchAd", &C::itemWatchAd)
      .Reference("buttonSelectAchieve", &C::buttonSelectAchieve)
      .Reference("textAchieve", &C::textAchieve)
      .Reference("buttonWatchAdToAddInitAttr", &C::buttonWatchAdToAddInitAttr)
      .Reference("ObjInitAttr", &C::ObjInitAttr)
      .Reference("rectContent", &C::rectContent)
      .ReferenceList("textAttrs", &C::textAttrs)
      .Reference("ItemSoul", &C::ItemSoul)
      .Reference("SoulContent", &C::SoulContent)
      .Reference("TxtRefreshInit", &C::TxtRefreshInit)
      .Reference("GrayMaterial", &C::GrayMaterial);
}

void AssignAttrView::OnCreate() {
  UIView::OnCreate();
  AssignAttrViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->buttonRandomAssign, *this, &AssignAttrView::RandomAssign);
  OnClick(c->buttonEnter, *this, &AssignAttrView::OnEnter);
  OnClick(c->buttonSelectAchieve, *this, &AssignAttrView::OnSelectAchieve);
  OnClick(c->buttonWatchAdToAddInitAttr, *this, &AssignAttrView::OnWatchAdToAddInitAttr);
  // The ZH elements drive AttrType::ZL and the QY elements AttrType::XY, although the letters
  // differ. UpdateText uses the same pairing for the texts, so a change here has to be made there
  // too.
  const std::pair<Engine::Ref<AssignAttrViewController::Repeat>, std::pair<AttrType, bool>> repeats[] = {
      {c->buttonPlusZH, {AttrType::ZL, true}},  {c->buttonMinusZH, {AttrType::ZL, false}},
      {c->buttonPlusQY, {AttrType::XY, true}},  {c->buttonMinusQY, {AttrType::XY, false}},
      {c->buttonPlusJJ, {AttrType::JJ, true}},  {c->buttonMinusJJ, {AttrType::JJ, false}},
      {c->buttonPlusML, {AttrType::ML, true}},  {c->buttonMinusML, {AttrType::ML, false}},
  };
  for (const auto& [button, what] : repeats) {
    if (!button) continue;
    const auto [type, plus] = what;
    // The handler copies type and plus, because the table and the loop variables are gone by the
    // time a button is pressed.
    OnClick(button, *this, [type, plus](AssignAttrView& view) {
      StaticHelper::PlayClickSound();
      if (plus) {
        view.PlusAttrValue(type);
      } else {
        view.MinusAttrValue(type);
      }
    });
  }
}

void AssignAttrView::OnShow() {
  UIView::OnShow();
  AssignAttrViewController* c = Elements();
  if (c == nullptr) return;
  InitAssignAttrView();
  const auto& vertical = ConfigManager::Tables().Vertical();
  if (c->TxtRefreshInit) c->TxtRefreshInit->SetText("初始分配属性点+" + std::to_string(vertical.ExtraAttr()));
  // AddInitAttr hides this object once the extra points are granted, so a cached view has to show
  // it again for the next life.
  ViewKit::SetActive(c->ObjInitAttr, true);
  if (c->rectContent) {
    // Screens at least twice as high as wide keep full size, and wider ones shrink in proportion.
    // For 1080 x 1920 the ratio is 1.78 and the scale 0.89; for 1080 x 2400 the ratio is 2.22 and
    // the scale 1. The max keeps a width of 0 from dividing by zero.
    const float ratio = static_cast<float>(Engine::Screen::height()) / static_cast<float>(std::max(1, Engine::Screen::width()));
    const float scale = ratio >= 2.0f ? 1.0f : ratio * 0.5f;
    c->rectContent->SetLocalScale({scale, scale, 1.0f});
  }
}

void AssignAttrView::InitAssignAttrView() {
  AssignAttrViewController* c = Elements();
  _bindAttrTypeDict.clear();
  // An attribute gets an entry only if it also has a label in textAttrs. One without an entry
  // cannot be raised or lowered, and RandomAssign does nothing unless all four are there.
  for (std::size_t i = 0; i < kBindAttrTypes.size() && i < c->textAttrs.size(); ++i) {
    _bindAttrTypeDict[kBindAttrTypes[i]] = 0;
    if (c->textAttrs[i]) c->textAttrs[i]->SetText(StaticHelper::GetAttrNameByType(kBindAttrTypes[i]));
  }
  // Both counters start equal because nothing is spent yet. From here on, each change must keep
  // spent plus available equal to the total.
  totalAttrAssign = currCanUseAttr = LifeRules::BeginAssignment();
  // OnEnter leaves this set after a successful press, so it is cleared here or a cached view would
  // ignore Enter in the next life.
  _entering = false;

  // A new life: the extra points and the re-roll ad are offered again.
  if (c->buttonWatchAdToAddInitAttr) {
    c->buttonWatchAdToAddInitAttr->SetInteractable(true);
    // The null material takes off the grey that DisableExtraButton put on during an earlier
    // showing.
    if (auto* image = c->buttonWatchAdToAddInitAttr->sceneObject()->GetComponent<Engine::Image>())
      Engine::UIMaterial::Set(image, nullptr);
  }
  if (c->itemWatchAd) {
    c->itemWatchAd->bWatchAd = false;
    // The ad item keeps this callback for later, so it holds the view weakly: it neither keeps a
    // closed view alive nor calls into a destroyed one.
    std::weak_ptr<UIView> weak = weak_from_this();
    c->itemWatchAd->Initilize([weak] {
      if (auto view = std::dynamic_pointer_cast<AssignAttrView>(weak.lock())) view->AdvanceRefresh();
    });
  }
  if (c->textCurrCanUsed) c->textCurrCanUsed->SetText(std::to_string(currCanUseAttr));
  // refreshSoulUI clears the pick as well, but it is skipped while the guide is showing, so a pick
  // from the previous life has to be dropped here.
  currSelectSoulID = -1;
  if (!Seams::IsGuideShowing()) refreshSoulUI(LifeRules::OfferSouls());
  RefreshAchieve();
  StartTextRefresh();
}

void AssignAttrView::StartTextRefresh() {
  // The flag keeps the listener from being added twice when the view is shown again without a
  // close. It is set only once a manager has taken the listener, so a start without a manager can
  // be tried again.
  if (_refreshing) return;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance()) {
    updates->AddUpdateListener(Engine::Action(this, &AssignAttrView::UpdateText));
    _refreshing = true;
  }
}

void AssignAttrView::StopTextRefresh() {
  // OnEnter and OnClose both call this, and the flag turns the second call into a no-op.
  if (!_refreshing) return;
  _refreshing = false;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance())
    updates->RemoveUpdateListener(Engine::Action(this, &AssignAttrView::UpdateText));
}

void AssignAttrView::UpdateText() {
  AssignAttrViewController* c = Elements();
  if (c == nullptr) return;
  const std::pair<Engine::Ref<Engine::Text>, AttrType> texts[] = {
      {c->textZH, AttrType::ZL}, {c->textQY, AttrType::XY}, {c->textJJ, AttrType::JJ}, {c->textML, AttrType::ML}};
  // The number shown is the points spent here plus LifeRules::VitalPoints, so it can be above 0
  // before a point is spent. With 3 spent and 2 vital points the text reads 5.
  for (const auto& [text, type] : texts)
    if (text) text->SetText(std::to_string(Spent(type) + LifeRules::VitalPoints(type)));
  if (c->textCurrCanUsed) c->textCurrCanUsed->SetText(std::to_string(currCanUseAttr));
}

std::int32_t AssignAttrView::Spent(AttrType type) const {
  auto it = _bindAttrTypeDict.find(type);
  return it == _bindAttrTypeDict.end() ? 0 : it->second;
}

void AssignAttrView::PlusAttrValue(AttrType type) {
  auto it = _bindAttrTypeDict.find(type);
  // A point moves only if one is left and the attribute has an entry, so the pool never falls
  // below 0.
  if (currCanUseAttr <= 0 || it == _bindAttrTypeDict.end()) return;
  ++it->second;
  --currCanUseAttr;
}

void AssignAttrView::MinusAttrValue(AttrType type) {
  auto it = _bindAttrTypeDict.find(type);
  // Only points spent on this screen can be taken back. The vital points that UpdateText adds to
  // the display stay out of reach.
  if (it == _bindAttrTypeDict.end() || it->second <= 0) return;
  --it->second;
  ++currCanUseAttr;
}

// Splits the whole pool again, whatever was spent by hand before. The first three attributes get a
// draw around a quarter of the total and ML takes the rest. With a total of 20, a is 5; draws of
// 3, 6 and 5 leave 17, 11 and then 6 for ML.
void AssignAttrView::RandomAssign() {
  if (_bindAttrTypeDict.size() < kBindAttrTypes.size()) return;
  const std::int32_t a = totalAttrAssign / 4;
  // Each draw is at least 0 and the three never take more than the pool:
  // with a small pool the draws of a - 2 would go below 0, and ML would
  // get more than the pool.
  std::int32_t left = totalAttrAssign;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t draw = std::clamp<std::int32_t>(GameRandom::Range(a - 2, a + 2), 0, left);
    _bindAttrTypeDict[kBindAttrTypes[i]] = draw;
    left -= draw;
  }
  _bindAttrTypeDict[AttrType::ML] = left;
  // All points are now placed, so nothing may stay available, or OnEnter would refuse and the sum
  // would exceed the total.
  currCanUseAttr = 0;
  StaticHelper::PlayClickSound();
}

void AssignAttrView::AddInitAttr() {
  AssignAttrViewController* c = Elements();
  const std::int32_t extra = ConfigManager::Tables().Vertical().ExtraAttr();
  // Both counters grow together, so points already placed stay placed and a later RandomAssign
  // spreads the extra ones too. With a total of 20, 5 available and an extra of 10, they become 30
  // and 15. This comes before the null check, so the points count even without elements.
  currCanUseAttr += extra;
  totalAttrAssign += extra;
  if (c == nullptr) return;
  if (c->textCurrCanUsed) c->textCurrCanUsed->SetText(std::to_string(currCanUseAttr));
  if (c->TxtRefreshInit) {
    c->TxtRefreshInit->SetText("已获得额外" + std::to_string(extra) + "点属性点");
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(c->TxtRefreshInit->transform())) {
      auto p = rect->anchoredPosition();
      rect->SetAnchoredPosition({p.x - 50.0f, p.y});
    }
  }
  ViewKit::SetActive(c->ObjInitAttr, false);
}

void AssignAttrView::DisableExtraButton() {
  AssignAttrViewController* c = Elements();
  if (c == nullptr || !c->buttonWatchAdToAddInitAttr) return;
  c->buttonWatchAdToAddInitAttr->SetInteractable(false);
  if (auto* image = c->buttonWatchAdToAddInitAttr->sceneObject()->GetComponent<Engine::Image>())
    Engine::UIMaterial::Set(image, Grey());
}

// Takes the material from the GrayMaterial image if there is one, and otherwise falls back to the
// engine's own grey, so callers get a usable material when the template has none.
std::shared_ptr<Engine::Material> AssignAttrView::Grey() const {
  AssignAttrViewController* c = Elements();
  auto grey = c != nullptr && c->GrayMaterial ? Engine::UIMaterial::Of(c->GrayMaterial.Get()) : nullptr;
  return grey != nullptr ? grey : Engine::Material::Grey();
}

void AssignAttrView::OnWatchAdToAddInitAttr() {
  // The ad may finish after the view has closed, so the callback holds it weakly. The reward is
  // granted only when the ad reports success.
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak](bool ok) {
        if (!ok) return;
        if (auto view = std::dynamic_pointer_cast<AssignAttrView>(weak.lock())) view->GetReward();
      },
      kExtraAd);
}

// Grants the extra points after their own ad. The flag it shares with AdvanceRefresh on
// AchievementSystem makes the two ways exclusive: whichever comes first pays out, and the other
// adds no points.
void AssignAttrView::GetReward() {
  AssignAttrViewController* c = Elements();
  auto* achievements = QXArchitecture::Interface().GetSystem<AchievementSystem>();
  if (achievements != nullptr && achievements->isUseAdd10Ad) return;  // taken once per life
  AddInitAttr();
  DisableExtraButton();
  if (c != nullptr && c->itemWatchAd) {
    std::weak_ptr<UIView> weak = weak_from_this();
    c->itemWatchAd->Initilize([weak] {
      if (auto view = std::dynamic_pointer_cast<AssignAttrView>(weak.lock())) view->AdvanceRefresh();
    });
    c->itemWatchAd->bWatchAd = true;
    c->itemWatchAd->ShowAdInfo();
  }
  if (achievements != nullptr) achievements->isUseAdd10Ad = true;
}

// Runs as the callback of itemWatchAd. It grants the extra points too if they have not been taken,
// then draws a new soul offer in either case, which also drops the current pick.
void AssignAttrView::AdvanceRefresh() {
  auto* achievements = QXArchitecture::Interface().GetSystem<AchievementSystem>();
  if (achievements != nullptr && !achievements->isUseAdd10Ad) {
    AddInitAttr();
    DisableExtraButton();
    achievements->isUseAdd10Ad = true;
  }
  refreshSoulUI(LifeRules::OfferSouls());
}

// Fills the soul cards from the given ids. Cards are made once from the ItemSoul template and
// reused: all are hidden first, and then one is filled and shown for each usable id, up to four.
// The pick is cleared, since it may not be in the new offer.
void AssignAttrView::refreshSoulUI(const std::vector<std::int32_t>& soulIds) {
  AssignAttrViewController* c = Elements();
  currSelectSoulID = -1;
  _offered.clear();
  if (c == nullptr || !c->ItemSoul) return;
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* soulModel = architecture.GetModel<GeneralSoulModel>();
  if (souls == nullptr) return;
  // Cards whose object has been destroyed are dropped first, so the loops below can use each
  // remaining entry without a null check.
  std::erase_if(_soulItems, [](const auto& t) { return !t; });
  for (auto& card : _soulItems) card->sceneObject()->SetActive(false);
  std::size_t shown = 0;
  for (std::int32_t id : soulIds) {
    // An id without a soul row is skipped and uses up no card, which is why shown is counted apart
    // from the loop.
    if (souls->getSoulBaseCfgById(id) == nullptr) continue;
    const auto* item = ItemHelper::GetItemCfg(id);
    if (shown >= _soulItems.size()) {
      if (_soulItems.size() >= 4) break;
      // Without a SoulContent the copies are placed beside the template, under its own parent.
      Engine::Transform* parent = c->SoulContent ? c->SoulContent.Get() : c->ItemSoul->transform()->parent();
      auto copy = Engine::Instantiate(*c->ItemSoul, parent);
      copy->SetName("ItemSoul" + std::to_string(_soulItems.size()));
      _soulItems.emplace_back(copy->transform());
    }
    Engine::Transform* card = _soulItems[shown].Get();
    ++shown;
    // Pushed once for each card filled, so _offered[i] is the soul on _soulItems[i]. SelectSoul
    // depends on this match.
    _offered.push_back(id);
    if (auto* frame = Engine::FindByPath<Engine::Button>(card, "Frame")) {
      OnClick(Engine::Ref<Engine::Button>(frame), *this, [id](AssignAttrView&) {
        auto p = std::make_shared<SoulDetailedViewParam>();
        p->ID = id;
        p->iType = 1;  // information only
        ViewKit::Open<SoulDetailedView>(p);
      });
      if (item != nullptr) {
        Engine::Ref<Engine::Image> image(frame->sceneObject()->GetComponent<Engine::Image>());
        auto quality = item->Quality();
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // keeps copies of its parameters while the lambda object itself is gone after this
        // statement. The image is looked up again after the wait, as the card may have been
        // destroyed meanwhile.
        [](Engine::Ref<Engine::Image> target, ::cfg::TypeQuality q) -> Engine::Task<void> {
          auto sprite = co_await LoadSpriteHelper::LoadItemBGByQuality(q, LoadSpriteHelper::Bgtype::Type1);
          if (Engine::Image* i = target.Get()) LoadSpriteHelper::LoadSpriteByRes(i, sprite);
        }(image, quality).Forget();
      }
    }
    if (auto* name = Engine::FindByPath<Engine::Text>(card, "TextName"); name != nullptr && item != nullptr)
      name->SetText("<color=" + GeneralSoulSystem::getTextColor(item->Quality()) + ">" + item->Name() + "</color>");
    if (auto* icon = Engine::FindByPath<Engine::Image>(card, "Frame/Icon"); icon != nullptr && item != nullptr && !item->AltasName().empty())
      LoadSpriteHelper::LoadSpriteByRes(icon, item->AltasName(), item->Icon()).Forget();
    if (auto* text = Engine::FindByPath<Engine::Text>(card, "RootSelected/TextSelected")) text->SetText("选择");
    if (auto* level = Engine::FindByPath<Engine::Text>(card, "Frame/level/num"))
      level->SetText(std::to_string(soulModel != nullptr ? soulModel->getSoulLevel(id) : 0));
    // A reused card may still carry the marks of an earlier pick, so the animation is hidden and
    // the grey removed along with the text reset above.
    if (Engine::Transform* anim = Engine::FindByPath<Engine::Transform>(card, "Frame/SkeletonGraphic")) anim->sceneObject()->SetActive(false);
    if (auto* mark = Engine::FindByPath<Engine::Image>(card, "RootSelected")) Engine::UIMaterial::Set(mark, nullptr);
    OnClick(Engine::Ref<Engine::Button>(card->sceneObject()->GetComponent<Engine::Button>()), *this,
            [id](AssignAttrView& view) { view.SelectSoul(id); });
    card->sceneObject()->SetActive(true);
  }
}

// Repaints every offered card, not just the tapped one, so the marks of the previous pick go away
// and one soul at a time is selected.
void AssignAttrView::SelectSoul(std::int32_t soulId) {
  ViewKit::PlayButtonSound();
  for (std::size_t i = 0; i < _offered.size() && i < _soulItems.size(); ++i) {
    Engine::Transform* card = _soulItems[i].Get();
    if (card == nullptr) continue;
    const bool picked = _offered[i] == soulId;
    if (auto* text = Engine::FindByPath<Engine::Text>(card, "RootSelected/TextSelected")) text->SetText(picked ? "已选择" : "选择");
    if (Engine::Transform* anim = Engine::FindByPath<Engine::Transform>(card, "Frame/SkeletonGraphic")) anim->sceneObject()->SetActive(picked);
    if (auto* mark = Engine::FindByPath<Engine::Image>(card, "RootSelected")) Engine::UIMaterial::Set(mark, picked ? Grey() : nullptr);
    if (picked) currSelectSoulID = soulId;
  }
}

void AssignAttrView::RefreshAchieve() {
  AssignAttrViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<AchievementModel>();
  if (c == nullptr || model == nullptr || !c->textAchieve) return;
  const auto* row = ConfigManager::Tables().Achievement().GetOrDefault(model->preSelect);
  if (row == nullptr) return;
  c->textAchieve->SetText("<color=" + StaticHelper::GetColorByAchieve(row->Quality()) + ">" + row->Name() + "</color>");
}

void AssignAttrView::OnSelectAchieve() { ViewKit::Open<AchievementView>(); }

// Passes the points in the order of LifeRules::kAssignedAttrs, not in the display order of
// kBindAttrTypes. The array has room for four, so that list must not grow beyond it.
void AssignAttrView::CalcData() {
  std::array<std::int32_t, 4> spent{};
  for (std::size_t i = 0; i < LifeRules::kAssignedAttrs.size(); ++i) spent[i] = Spent(LifeRules::kAssignedAttrs[i]);
  LifeRules::EnterLife(spent, currSelectSoulID);
}

void AssignAttrView::OnEnter() {
  if (_entering) return;
  if (currCanUseAttr >= 1) {
    ViewKit::Toast(kPointsLeft);
    return;
  }
  if (currSelectSoulID == -1) {
    ViewKit::Toast(kNoSoul);
    return;
  }
  // Set only after both checks pass, so a refused press can be repeated. From here a second press
  // is ignored, and the life's values are not written twice.
  _entering = true;
  CalcData();
  StaticHelper::PlayClickSound();
  StopTextRefresh();
  // The task is kept in _enter so that EnterTask can hand it out, and a copy of it is let run on
  // its own.
  _enter = EnterAsync(weak_from_this());
  Engine::Task<void> running = _enter;
  running.Forget();
}

// Static and given only a weak pointer, so that the wait for the play screen neither depends on
// this view nor keeps it alive.
Engine::Task<void> AssignAttrView::EnterAsync(std::weak_ptr<UIView> weak) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  std::optional<ZEL::App::Views::WaitingToken> wait;
  if (ui != nullptr) wait = co_await ZEL::App::Views::UIManagerExtension::ShowWaiting(ui, 7.0f, 0.0f);
  if (Seams::IScreenFlow* flow = Seams::ScreenFlow::Get()) {
    Engine::Task<bool> opening = flow->OpenMainView(std::make_shared<MainViewParam>(false));
    const bool shown = co_await opening;
    if (!shown) Engine::Debug::LogError("setup: the play screen did not open");
  } else {
    Engine::Debug::LogWarning("setup: no play screen to open");
  }
  // The manager is fetched again because it may have changed during the waits above. The waiting
  // screen is closed only if one was opened.
  ui = ZEL::Core::UI::UIManager::Instance();
  if (ui != nullptr && wait) ZEL::App::Views::UIManagerExtension::CloseWaiting(ui, *wait);
  if (auto view = weak.lock()) view->Close();
}

void AssignAttrView::OnClose() {
  UIView::OnClose();
  // The view can close without Enter, and then this is the only call that takes the update
  // listener off.
  StopTextRefresh();
}

}  // namespace App::Runtime::View
