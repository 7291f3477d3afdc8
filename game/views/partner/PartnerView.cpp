/*
 * Runs the heroine screen, the heroine list and the play screen's heroine panel, and registers
 * them with the UI framework. SetPartnerID is the hub: it drops the old figure, stores the new id
 * and redraws plate, bar, figure, heads and gifts. Slow loads run as coroutines that compare the
 * id they started with against _partnerID before they touch a widget. Favour changes arrive from
 * PartnerModel in RefreshPartnerFavorability, stage-ups as a global event in OnStageUp, and Tick
 * drives the held gift buttons. OnShow hooks these up and lowers the music; OnClose and OnDestroy
 * both undo it, guarded by flags.
 */
#include "game/views/partner/PartnerView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/event/TypeEventSystem.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/PartnerSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/partner/PartnerListView.h"
#include "game/views/setup/HeroineInfoPanels.h"
#include "game/views/setup/HeroineSelectView.h"
#include "platform/content/SkeletalData.h"
#include "platform/core/FindByPath.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Manager::ResManager;

namespace {

using Row = PartnerModel::PartnerDefine;

// The stage rows of one heroine, or null without a model or an entry for the id. It uses find, so
// asking for an unknown id adds nothing to the map. The pointer leads into the model's own map;
// the vector behind it may be empty, so check before front().
const std::vector<const Row*>* RowsOf(PartnerModel* model, std::int32_t id) {
  if (model == nullptr) return nullptr;
  auto it = model->partnerDefines.find(id);
  return it == model->partnerDefines.end() ? nullptr : &it->second;
}

// A float as its shortest text that reads back to the same value (33.333332, 100, 12.5).
std::string FloatText(float v) {
  // The text takes at most 15 characters (sign, nine digits, point, four for the exponent), so 32
  // bytes cannot run out. to_chars writes no terminator, hence the length comes from end.ptr.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, end.ptr);
}

// Moves along x and keeps the anchored y. A transform that is not a RectTransform is left where it
// is.
void SetX(Engine::Transform* t, float x) {
  if (t == nullptr) return;
  if (auto* rect = dynamic_cast<Engine::RectTransform*>(t)) {
    Engine::Vector2 p = rect->anchoredPosition();
    p.x = x;
    rect->SetAnchoredPosition(p);
  }
}

// Lets an effect take itself off the screen. OnStageUp plays "Love2" unlooped, so this handler
// hides it again and the caller has nothing to time.
void HideWhenDone(const Engine::Ref<Engine::SkeletalFigure>& figure) {
  if (!figure) return;
  Engine::Ref<Engine::SkeletalFigure> self = figure;
  figure->onComplete = [self](Engine::SkeletalFigure::TrackEntry& entry) {
    Engine::SkeletalFigure* f = self.Get();
    // A looping effect stays; one played once hides when it is done.
    if (f != nullptr && !entry.loop) f->sceneObject()->SetActive(false);
  };
}

}  // namespace

// Looks up model and system, copies the heroine ids and wires the buttons. The ids and their count
// are read here once, so a heroine added to the model later does not appear among the heads.
void PartnerView::OnCreate() {
  UIView::OnCreate();
  auto& architecture = QXArchitecture::Interface();
  _partnerModel = architecture.GetModel<PartnerModel>();
  _partnerSystem = architecture.GetSystem<PartnerSystem>();
  if (_partnerModel != nullptr) partNerIDs = _partnerModel->PartnerIds();
  partnerCount = static_cast<int>(partNerIDs.size());
  curSelectedIndex = 0;
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->FemaleInfoButton, *this, &PartnerView::OnClickFemaleInfoBtn);
  OnClick(c->InfoMaskButton, *this, &PartnerView::OnInfoMaskButtonClick);
  OnClick(c->left, *this, &PartnerView::OnLeftClick);
  OnClick(c->right, *this, &PartnerView::OnRightClick);
  OnClick(c->nvZhuFigureButton, *this, &PartnerView::OnOpenConversationClick);
  OnClick(c->exitButton, *this, &PartnerView::OnExitClick);
  ViewKit::SetActive(c->FemaleInfoPanel, false);
  for (const auto& effect : {c->loveEffect, c->loveEffectBig, c->holdEffect1, c->holdEffect2}) HideWhenDone(effect);
  if (c->GiftsScrollView) {
    // The gift list calls back with a cell it has filled, and Register then ties the cell's button
    // to this screen. The weak pointer keeps the list's callback from holding the screen alive.
    std::weak_ptr<UIView> weak = weak_from_this();
    c->GiftsScrollView->onFilled = [weak](GiftItemHolder& holder) {
      auto view = std::dynamic_pointer_cast<PartnerView>(weak.lock());
      if (view != nullptr && holder.buttonHelper) view->Register(holder.buttonHelper.Get());
    };
  }
}

// Starts what lasts while the screen shows, beginning again with the first heroine. _listening and
// _ticking keep a second OnShow without an OnClose from adding the same listeners twice.
void PartnerView::OnShow() {
  UIView::OnShow();
  PartnerViewController* c = Elements();
  if (c == nullptr || _partnerModel == nullptr) return;
  if (!_listening) {
    // This delegate and the one for Tick hold a plain this, so StopListening has to take them off
    // before the screen goes. The stage-up listener locks a weak pointer instead.
    _partnerModel->RefreshFavorability.Register(
        Engine::Delegate<void(std::int32_t)>(this, &PartnerView::RefreshPartnerFavorability));
    std::weak_ptr<UIView> weak = weak_from_this();
    _stageUp = ZEL::Event::TypeEventSystem::Global().Register<PartnerStageUpEvent>(
        Engine::Delegate<void(const PartnerStageUpEvent&)>([weak](const PartnerStageUpEvent& e) {
          if (auto view = std::dynamic_pointer_cast<PartnerView>(weak.lock())) view->OnStageUp(e);
        }));
    _listening = true;
  }
  ViewKit::SetActive(c->GiftsScrollView, false);
  if (!partNerIDs.empty()) SetPartnerID(partNerIDs.front());
  // SetPartnerID has filled the gifts already if there is a heroine; this call also covers an
  // empty id list.
  OnOpenGiftPanelClick();
  SetPageTag();
  LowerMusic();
  // _ticking is set only once the listener is added. Without an UpdateManager the next OnShow
  // tries again.
  if (!_ticking)
    if (auto* updates = ZEL::Manager::UpdateManager::Instance()) {
      updates->AddUpdateListener(Engine::Action(this, &PartnerView::Tick));
      _ticking = true;
    }
}

// Switches the screen to another heroine; OnShow, the heads and the heroine list all come in here.
// The order matters: the old figure is unloaded while _figureKey still names it, then _partnerID
// changes, and the redraw follows, since the refresh methods and their loads read the new id.
void PartnerView::SetPartnerID(std::int32_t value) {
  PartnerViewController* c = Elements();
  if (c == nullptr || _partnerModel == nullptr) return;
  // The figure shown so far goes, also one still on its way (a quick
  // switch would otherwise keep it loaded until the screen goes).
  if (!_figureKey.empty() && (ResManager::IsLoaded(_figureKey) || ResManager::IsLoading(_figureKey))) {
    // Hidden before the unload, so that the figure is not on show while its data goes.
    ViewKit::SetActive(c->nvZhu, false);
    ResManager::Unload(_figureKey);
  }
  // Cleared at once, because RefreshHumanImage sets a new key only when the heroine has a row. A
  // stale key could otherwise be unloaded again by the next switch or by OnDestroy.
  _figureKey.clear();
  _partnerID = value;
  RefreshPartnerInfoByID();
  ViewKit::SetActive(c->nvZhu, true);
  // GetCurPartnerGifts takes no id, so the system has to know the heroine before
  // OnOpenGiftPanelClick asks for the gifts below.
  if (_partnerSystem != nullptr) _partnerSystem->SetCurPartner(value);
  if (const auto* rows = RowsOf(_partnerModel, value); rows != nullptr && !rows->empty() && c->NvZhuDsc) {
    std::string text = rows->front()->Description();
    // "SP" in the description stands for a space that does not break. The replacement is two bytes
    // in UTF-8, as long as "SP" itself, so at + 2 lands right behind it: in "aSPSPb" the hits are
    // at 1 and 3.
    for (std::size_t at = text.find("SP"); at != std::string::npos; at = text.find("SP", at + 2))
      text.replace(at, 2, "\u00A0");
    c->NvZhuDsc->SetText(text);
  }
  // The ids are the same as before; the refill makes the heads redraw their selected mark, which
  // compares with PartnerID(). It therefore has to come after _partnerID is set.
  if (c->nvZhuHeadListAdapter) c->nvZhuHeadListAdapter->SetItems(partNerIDs);
  OnOpenGiftPanelClick();
}

// Redraws what hangs on the heroine's current row. ResetDesAndScaleline has to run before
// RefreshPartnerFavorability, because it sums up _needTotalFavorability, the divisor of the
// slider. The other way round the slider would use the former heroine's total.
void PartnerView::RefreshPartnerInfoByID() {
  PartnerViewController* c = Elements();
  if (c == nullptr || _partnerModel == nullptr) return;
  const Row* row = _partnerModel->GetCurPartnerDefineByPartnerID(_partnerID);
  if (row != nullptr && c->partnerName) {
    // The values go in as parameters, not as captures: a coroutine copies its parameters into its
    // frame, while the lambda object with its captures is gone at the end of this statement, long
    // before a slow load returns.
    [](ZEL::Core::UI::ShowingToken showing, std::int32_t id, std::string sprite) -> Engine::Task<void> {
      auto loaded = co_await ResManager::LoadSpriteAsync(kAtlas, sprite);
      auto view = showing.Lock<PartnerView>();
      // The player may have switched during the load. A plate for another id is dropped, or it
      // would cover the newer heroine's name.
      if (view == nullptr || view->_partnerID != id || loaded == nullptr) co_return;
      PartnerViewController* cc = view->Elements();
      if (cc == nullptr || !cc->partnerName) co_return;
      cc->partnerName->SetSprite(loaded);
      // Back to the sprite's own size first, then one and a half times that: 200 x 60 becomes 300
      // x 90. Without the reset the factor would build up from plate to plate.
      cc->partnerName->SetNativeSize();
      Engine::RectTransform* rect = cc->partnerName->rectTransform();
      rect->SetSizeDelta(rect->sizeDelta() * 1.5f);
    }(Showing(), _partnerID, row->Name())
        .Forget();
  }
  ResetDesAndScaleline();
  RefreshPartnerFavorability(_partnerID);
  // The bubble may still hold a line of the heroine shown before.
  ViewKit::SetActive(c->conversation, false);
  RefreshHumanImage();
  _partnerModel->SaveData();
}

// Places the stage marks along the bar, each at the share of the total that the stages before it
// need. With needs of 100, 200, 300 and 0 the total is 600 and the marks stand at 0, 16.7, 50 and
// 100 percent, which is x = 0, 170.5, 511.5 and 1023.
void PartnerView::ResetDesAndScaleline() {
  PartnerViewController* c = Elements();
  const auto* rows = RowsOf(_partnerModel, _partnerID);
  if (c == nullptr || rows == nullptr) return;
  _needTotalFavorability = 0.0f;
  for (const Row* r : *rows) _needTotalFavorability += static_cast<float>(r->PredicateFavorability());
  // Names and scale lines are hidden first and shown again per row, so that a heroine with fewer
  // stages does not keep those of the one before.
  for (const auto& t : c->stageDesTexts) {
    ViewKit::SetActive(t, false);
    if (t) SetX(t->transform(), 0.0f);
  }
  for (const auto& t : c->stagePercentTexts)
    if (t) SetX(t->transform(), 0.0f);
  for (const auto& m : c->scalelines) {
    ViewKit::SetActive(m, false);
    if (m) SetX(m->transform(), 0.0f);
  }
  float sum = 0.0f;
  for (const Row* r : *rows) {
    // Stage() picks the widgets, not the row's place in the vector. A negative stage counts as 0.
    // A stage beyond a widget list is not drawn there, but its need still goes into sum.
    const auto stage = static_cast<std::size_t>(std::max(0, r->Stage()));
    const float share = _needTotalFavorability > 0.0f ? sum / _needTotalFavorability : 0.0f;
    const float x = share * kBarWidth;
    if (stage < c->stageDesTexts.size() && c->stageDesTexts[stage]) {
      c->stageDesTexts[stage]->SetText(r->StageName());
      SetX(c->stageDesTexts[stage]->transform(), x);
      ViewKit::SetActive(c->stageDesTexts[stage], true);
    }
    if (stage < c->stagePercentTexts.size() && c->stagePercentTexts[stage]) {
      c->stagePercentTexts[stage]->SetText(FloatText(share * 100.0f) + "%");
      SetX(c->stagePercentTexts[stage]->transform(), x);
      ViewKit::SetActive(c->stagePercentTexts[stage], true);
    }
    if (stage < c->scalelines.size() && c->scalelines[stage]) {
      SetX(c->scalelines[stage]->transform(), x);
      c->scalelines[stage]->SetActive(true);
    }
    // Added after the mark is placed: a stage begins where the needs before it end, so the first
    // one stands at 0.
    sum += static_cast<float>(r->PredicateFavorability());
  }
}

// Redraws favour text, slider, stage effects and the lines for a tap. The model calls it with the
// id whose favour changed. An id other than the one shown is dropped, since the widgets and
// _needTotalFavorability belong to the shown heroine.
void PartnerView::RefreshPartnerFavorability(std::int32_t partnerID) {
  PartnerViewController* c = Elements();
  if (c == nullptr || _partnerModel == nullptr || partnerID != _partnerID) return;
  const auto* rows = RowsOf(_partnerModel, partnerID);
  const Row* row = _partnerModel->GetCurPartnerDefineByPartnerID(partnerID);
  if (rows == nullptr || row == nullptr) return;
  const std::int64_t favour = _partnerModel->partnerFavorability[partnerID];
  const std::int32_t need = row->PredicateFavorability();
  if (c->favorabilityText) {
    // A need of 0 marks the last stage, where there is nothing left to count. Otherwise the text
    // counts within the stage: a favour of 150, less 100 from GetCurPartnerJinDuByPartnerId, with
    // a need of 200 reads 50/200.
    if (need != 0) {
      c->favorabilityText->SetText(std::to_string(favour - _partnerModel->GetCurPartnerJinDuByPartnerId(partnerID)) + "/" +
                                   std::to_string(need));
    } else {
      c->favorabilityText->SetText("已满级");
      if (Engine::Transform* parent = c->favorabilityText->transform()->parent())
        if (Engine::Transform* title = Engine::FindByPath<Engine::Transform>(parent, "favorabilitytitle")) title->sceneObject()->SetActive(false);
    }
  }
  if (c->favorabilitySlider) {
    // Unlike the text, the slider runs over all stages together: 150 of a total of 600 gives 0.25.
    // A total of 0 makes the float division yield NaN or infinity, and both become 0.
    const float value = static_cast<float>(favour) / _needTotalFavorability;
    c->favorabilitySlider->SetNormalizedValue(std::isnan(value) || std::isinf(value) ? 0.0f : value);
  }
  const std::int32_t reached = _partnerModel->GetCurPartnerStageByPartnerID(partnerID);
  // Goes down from the reached stage to the nearest one with an effect description. If stage 3 is
  // reached and rows 3 and 2 have none but row 1 does, curNvZhuStage becomes 1. With no rows the
  // start is -1 and the loop does not run.
  for (int i = std::min<int>(reached, static_cast<int>(rows->size()) - 1); i >= 0; --i)
    if (!(*rows)[static_cast<std::size_t>(i)]->FavorabilityAttrDescription().empty()) {
      curNvZhuStage = i;
      break;
    }
  const auto effects = _partnerModel->SetPartnerEfffectDesByPartnerID(partnerID);
  if (c->partnerEffectListAdapter) c->partnerEffectListAdapter->SetItems(effects);
  // A tap on the figure draws from the stage found above, while UpStageConversation draws from the
  // current row, so the two may differ.
  if (curNvZhuStage >= 0 && curNvZhuStage < static_cast<int>(rows->size()))
    conversationList = (*rows)[static_cast<std::size_t>(curNvZhuStage)]->Conversations();
}

// Loads the love effects, then the figure, in one coroutine. _figureKey is stored before the load
// starts, so that a switch or OnDestroy can unload the figure while it is still on its way.
void PartnerView::RefreshHumanImage() {
  const Row* row = _partnerModel != nullptr ? _partnerModel->GetCurPartnerDefineByPartnerID(_partnerID) : nullptr;
  if (row == nullptr) return;
  _figureKey = row->FigurResources();
  [](ZEL::Core::UI::ShowingToken showing, std::int32_t id, std::string effectKey, std::string figureKey)
      -> Engine::Task<void> {
    auto effects = co_await ResManager::LoadAssetAsync<Engine::SkeletalData>(effectKey);
    {
      // The braces end the life of view before the next co_await, so the coroutine does not hold
      // on to the screen while the figure loads. The checks have to be made anew afterwards.
      auto view = showing.Lock<PartnerView>();
      if (view == nullptr || view->_partnerID != id) co_return;
      PartnerViewController* c = view->Elements();
      if (c == nullptr) co_return;
      // Missing effect data does not stop the figure, which is loaded next either way.
      if (effects != nullptr)
        for (const auto& f : {c->loveEffect, c->loveEffectBig, c->holdEffect1, c->holdEffect2})
          if (f) {
            f->SetData(effects);
            f->Initialize();
          }
      if (c->loveEffect && !c->loveEffect->firstAnimationName().empty())
        c->loveEffect->SetAnimation(0, c->loveEffect->firstAnimationName(), true);
    }
    auto figure = co_await ResManager::LoadAssetAsync<Engine::SkeletalData>(figureKey);
    auto view = showing.Lock<PartnerView>();
    // Another heroine shown meanwhile: her own load wins.
    if (view == nullptr || view->_partnerID != id || view->_figureKey != figureKey || figure == nullptr) co_return;
    PartnerViewController* c = view->Elements();
    if (c == nullptr || !c->nvZhu) co_return;
    c->nvZhu->SetData(figure);
    c->nvZhu->Initialize();
    if (!c->nvZhu->firstAnimationName().empty()) c->nvZhu->SetAnimation(0, c->nvZhu->firstAnimationName(), true);
  }(Showing(), _partnerID, row->Sex() == 1 ? "JiBan-Love_SkeletonData" : "JiBan-Love1_SkeletonData", _figureKey)
      .Forget();
}

void PartnerView::ShowBubble(const std::vector<std::string>& lines) {
  PartnerViewController* c = Elements();
  // A stage without lines says nothing: the bubble stays as it is.
  const std::string* line = DrawConversation(lines);
  if (c == nullptr || line == nullptr) return;
  ViewKit::SetActive(c->conversation, true);
  if (c->conversationText) c->conversationText->SetText(*line);
}

void PartnerView::OnOpenConversationClick() { ShowBubble(conversationList); }

// Takes the lines from the heroine's current row. The model therefore has to be at the new stage
// by the time PartnerStageUpEvent is sent, or the old stage would speak.
void PartnerView::UpStageConversation() {
  const Row* row = _partnerModel != nullptr ? _partnerModel->GetCurPartnerDefineByPartnerID(_partnerID) : nullptr;
  if (row != nullptr) ShowBubble(row->Conversations());
}

// Celebrates a new stage of the heroine on show. Events for another heroine, or arriving while the
// screen closes, are dropped.
void PartnerView::OnStageUp(const PartnerStageUpEvent& e) {
  PartnerViewController* c = Elements();
  if (c == nullptr || e.partnerID != _partnerID || IsClosing()) return;
  if (c->loveEffectBig) {
    // Unlooped, so the handler from HideWhenDone hides the effect when it is done.
    c->loveEffectBig->SetAnimation(0, "Love2", false);
    ViewKit::SetActive(c->loveEffectBig, true);
  }
  ViewKit::PlaySound(kLoveUpSound);
  UpStageConversation();
}

// Starts the looping effect unless it is showing. A held button comes here again with every gift
// it tries, and without the IsActive check the animation would jump back to its start each time.
void PartnerView::ShowLoveEffect() {
  PartnerViewController* c = Elements();
  if (c == nullptr || !c->loveEffect || ViewKit::IsActive(c->loveEffect)) return;
  if (!c->loveEffect->firstAnimationName().empty())
    c->loveEffect->SetAnimation(0, c->loveEffect->firstAnimationName(), true);
  ViewKit::SetActive(c->loveEffect, true);
}

// Adds effects as a press lasts: none up to 0.2 seconds, the first above that, both above 0.5. A
// press of 0.3 seconds shows just the first. Nothing is switched off here.
void PartnerView::ShowHoldEffects(float heldTime) {
  PartnerViewController* c = Elements();
  if (c == nullptr) return;
  if (heldTime > 0.5f) {
    ViewKit::SetActive(c->holdEffect1, true);
    ViewKit::SetActive(c->holdEffect2, true);
  } else if (heldTime > 0.2f) {
    ViewKit::SetActive(c->holdEffect1, true);
  }
}

// Fetches the current heroine's gifts afresh and shows them. It runs on show, on a switch and from
// GiftItemButtonHelper::RunOut, so a used-up gift leaves the list. An empty result clears the list
// instead of filling it.
void PartnerView::OnOpenGiftPanelClick() {
  PartnerViewController* c = Elements();
  if (c == nullptr || !c->GiftsScrollView || _partnerSystem == nullptr) return;
  ViewKit::SetActive(c->GiftsScrollView, true);
  std::vector<GiftData> gifts = _partnerSystem->GetCurPartnerGifts();
  if (gifts.empty()) {
    c->GiftsScrollView->Clear();
  } else {
    c->GiftsScrollView->SetItems(std::move(gifts));
  }
}

// Gives the button its way back to this screen and puts it among the presses that Tick drives. The
// button has to lock screen before use, so it does not keep the view alive.
void PartnerView::Register(GiftItemButtonHelper* button) {
  if (button == nullptr) return;
  button->screen = std::static_pointer_cast<PartnerView>(shared_from_this());
  _presses->Add(button);
}

void PartnerView::Tick() {
  PartnerViewController* c = Elements();
  // The button's first child follows the info panel. It is read anew on every tick, so the methods
  // that open or close the panel need not touch the marker.
  if (c != nullptr && c->FemaleInfoButton && c->FemaleInfoButton->transform()->childCount() > 0)
    c->FemaleInfoButton->transform()->GetChild(0)->sceneObject()->SetActive(ViewKit::IsActive(c->FemaleInfoPanel));
  // Over a snapshot: a gift that runs out takes its button off the list
  // and rebuilds the gift list from inside its own check.
  _presses->Tick();
}

// The result points into lines, so it holds only while that vector lives unchanged.
const std::string* PartnerView::DrawConversation(const std::vector<std::string>& lines) {
  if (lines.empty()) return nullptr;
  // This relies on Range leaving out its upper bound, since size() is no valid index.
  return &lines[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(lines.size())))];
}

// Works out page and arrows from the index. With 7 heads the last page is 6 / 3 = 2: index 3 is on
// page 1 and shows both arrows, index 6 is on page 2 and shows just the left one. No heads give
// page 0 without arrows.
PartnerView::Page PartnerView::PageOf(int selectedIndex, int count) {
  Page out;
  out.first = selectedIndex;
  const int page = selectedIndex / 3;
  const int lastPage = std::max(0, count - 1) / 3;
  out.left = page != 0;
  if (!out.left) out.first = 0;
  out.right = page < lastPage;
  // On the last page the index snaps to its first head: with 8 heads, index 7 becomes 6.
  if (!out.right) out.first = lastPage * 3;
  return out;
}

// Writes the snapped index back, so the click handlers call it before they scroll.
void PartnerView::SetPageTag() {
  const Page page = PageOf(curSelectedIndex, partnerCount);
  curSelectedIndex = page.first;
  if (PartnerViewController* c = Elements()) {
    ViewKit::SetActive(c->left, page.left);
    ViewKit::SetActive(c->right, page.right);
  }
}

void PartnerView::OnLeftClick() {
  // The inner max keeps the upper bound at 0 when there are no heroines; std::clamp is undefined
  // if its bounds are crossed.
  curSelectedIndex = std::clamp(curSelectedIndex - 3, 0, std::max(0, partnerCount - 1));
  ViewKit::PlaySound(kPageSound);
  SetPageTag();
  if (PartnerViewController* c = Elements(); c != nullptr && c->nvZhuHeadListAdapter)
    c->nvZhuHeadListAdapter->ScrollTo(curSelectedIndex);
}

void PartnerView::OnRightClick() {
  // With 8 heads a click at index 6 gives 9, clamped to 7, and SetPageTag brings it back to 6, so
  // the list stays on its last page.
  curSelectedIndex = std::clamp(curSelectedIndex + 3, 0, std::max(0, partnerCount - 1));
  ViewKit::PlaySound(kPageSound);
  SetPageTag();
  if (PartnerViewController* c = Elements(); c != nullptr && c->nvZhuHeadListAdapter)
    c->nvZhuHeadListAdapter->ScrollTo(curSelectedIndex);
}

void PartnerView::OnClickFemaleInfoBtn() {
  PartnerViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::PlaySound(kPageSound);
  ViewKit::SetActive(c->FemaleInfoPanel, !ViewKit::IsActive(c->FemaleInfoPanel));
}

void PartnerView::OnInfoMaskButtonClick() {
  if (PartnerViewController* c = Elements()) ViewKit::SetActive(c->FemaleInfoPanel, false);
}

void PartnerView::OnExitClick() {
  StaticHelper::PlayClickSound();
  Close();
  if (_partnerModel != nullptr) _partnerModel->SaveData();
}

void PartnerView::LowerMusic() {
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  // A value of 0 or more means the music is lowered already; a muted player's 0 counts as well,
  // which is why the idle value is negative. A setting of 0.8 plays at 0.4.
  if (audio == nullptr || _curBGMVolume >= 0.0f) return;
  // The source only: the player's setting (MusicVolume) is never written.
  _curBGMVolume = audio->MusicVolume();
  if (Engine::AudioSource* source = audio->MusicSource()) source->SetVolume(_curBGMVolume * kMusicLowered);
}

// Runs from both OnClose and OnDestroy. The mark is reset first, so the second call returns at
// once.
void PartnerView::RestoreMusic() {
  if (_curBGMVolume < 0.0f) return;
  _curBGMVolume = -1.0f;
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  if (audio == nullptr) return;
  // Back at the player's setting as it is now (changed meanwhile or not).
  if (Engine::AudioSource* source = audio->MusicSource()) source->SetVolume(audio->MusicVolume());
}

// Undoes the listeners from OnShow and can be called twice, as the flags and the emptied _stageUp
// make the second call do nothing. The delegates are built from the same object and method as at
// registration, so that they match.
void PartnerView::StopListening() {
  if (_listening && _partnerModel != nullptr)
    _partnerModel->RefreshFavorability.Unregister(
        Engine::Delegate<void(std::int32_t)>(this, &PartnerView::RefreshPartnerFavorability));
  if (_stageUp) _stageUp->Unregister();
  _stageUp.reset();
  _listening = false;
  if (_ticking)
    if (auto* updates = ZEL::Manager::UpdateManager::Instance())
      updates->RemoveUpdateListener(Engine::Action(this, &PartnerView::Tick));
  _ticking = false;
}

void PartnerView::OnClose() {
  UIView::OnClose();
  StopListening();
  RestoreMusic();
  // Hold times go back to 0, or the next press would begin with the hold effects of the last one.
  for (const auto& b : _presses->Buttons())
    if (auto* button = dynamic_cast<GiftItemButtonHelper*>(b.Get())) button->time = 0.0f;
}

// The final cleanup, which repeats the steps of OnClose in case that did not run. Figure and atlas
// are released here and not in OnClose.
void PartnerView::OnDestroy() {
  StopListening();
  RestoreMusic();
  if (!_figureKey.empty() && (ResManager::IsLoaded(_figureKey) || ResManager::IsLoading(_figureKey)))
    ResManager::Unload(_figureKey);
  _presses->Clear();
  if (ResManager::IsLoaded(kAtlas)) ResManager::Unload(kAtlas);
  UIView::OnDestroy();
}

// ---- the heroine list ----

void PartnerListView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->exitButton, *this, [](PartnerListView& v) { v.Close(); });
  if (c->partnerListScrollView) {
    // Weak for the same reason as in PartnerView::OnCreate: the list's callback must not own the
    // screen.
    std::weak_ptr<UIView> weak = weak_from_this();
    c->partnerListScrollView->onPick = [weak](std::int32_t id) {
      if (auto view = std::dynamic_pointer_cast<PartnerListView>(weak.lock())) view->OnPick(id);
    };
  }
}

// The rows are fetched on show, so favour given since the last time is in them.
void PartnerListView::OnShow() {
  UIView::OnShow();
  PartnerListViewController* c = Elements();
  auto* system = QXArchitecture::Interface().GetSystem<PartnerSystem>();
  if (c == nullptr || system == nullptr || !c->partnerListScrollView) return;
  c->partnerListScrollView->SetItems(system->GetPartnersList());
}

// Hands the choice to the heroine screen if that is open and not closing. Without it the tap just
// closes the list.
void PartnerListView::OnPick(std::int32_t partnerID) {
  auto* ui = UIManager::Instance();
  if (auto screen = ui == nullptr ? nullptr : ui->GetSingletonView<PartnerView>(); screen != nullptr && !screen->IsClosing())
    screen->SetPartnerID(partnerID);
  Close();
}

// ---- the play screen's heroine panel ----

void HeroineInfoView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->CloseButton, *this, [](HeroineInfoView& v) { v.Close(); });
}

void HeroineInfoView::OnShow() {
  UIView::OnShow();
  HeroineInfoViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  if (c == nullptr || model == nullptr) return;
  const std::int32_t chosen = model->starSelectedIdex;
  auto* ui = UIManager::Instance();
  // While the choice screen exists the panel shows the gains of the chosen heroine alone,
  // otherwise those of all heroines together. Name and effects are the chosen one's in both cases.
  const bool choosing = ui != nullptr && ui->GetSingletonView<HeroineSelectView>() != nullptr;
  ShowHeroineGains(c->texts, choosing ? HeroineRoleGains(*model, chosen) : AllHeroinesRoleGains(*model));
  if (c->CharacterName)
    if (const Row* row = model->GetCurPartnerDefineByPartnerID(chosen)) c->CharacterName->SetText(row->PartnerName());
  if (c->partnerEffectListAdapter) c->partnerEffectListAdapter->SetItems(model->SetPartnerEfffectDesByPartnerID(chosen));
}

// ---- registration ----

void RegisterPartnerScreens() {
  // The heroine info panels are registered with the life screens.
  RegisterPartnerWidgets();
  {
    using C = PartnerViewController;
    // The strings are the keys under which the references are bound to the fields. Renaming a
    // field here does not rename its key, and a new field stays empty until it gets a line of its
    // own.
    UIController::Define<C>("PartnerViewController")
        .Reference("exitButton", &C::exitButton)
        .Reference("partnerName", &C::partnerName)
        .Reference("nvZhu", &C::nvZhu)
        .Reference("partnerEffectListAdapter", &C::partnerEffectListAdapter)
        .Reference("NvZhuDsc", &C::NvZhuDsc)
        .Reference("FemaleInfoButton", &C::FemaleInfoButton)
        .Reference("FemaleInfoPanel", &C::FemaleInfoPanel)
        .Reference("InfoMaskButton", &C::InfoMaskButton)
        .ReferenceList("stageDesTexts", &C::stageDesTexts)
        .ReferenceList("stagePercentTexts", &C::stagePercentTexts)
        .ReferenceList("scalelines", &C::scalelines)
        .Reference("nvZhuHeadListAdapter", &C::nvZhuHeadListAdapter)
        .Reference("favorabilityText", &C::favorabilityText)
        .Reference("favorabilitySlider", &C::favorabilitySlider)
        .Reference("left", &C::left)
        .Reference("right", &C::right)
        .Reference("conversation", &C::conversation)
        .Reference("conversationText", &C::conversationText)
        .Reference("nvZhuFigureButton", &C::nvZhuFigureButton)
        .Reference("loveEffect", &C::loveEffect)
        .Reference("loveEffectBig", &C::loveEffectBig)
        .Reference("holdEffect1", &C::holdEffect1)
        .Reference("holdEffect2", &C::holdEffect2)
        .Reference("GiftsScrollView", &C::GiftsScrollView);
  }
  UIController::Define<PartnerListViewController>("PartnerListViewController")
      .Reference("exitButton", &PartnerListViewController::exitButton)
      .Reference("partnerListScrollView", &PartnerListViewController::partnerListScrollView);
  ZEL::Core::UI::UIViewRegistry::Register<PartnerView>();
  ZEL::Core::UI::UIViewRegistry::Register<PartnerListView>();
  ZEL::Core::UI::UIViewRegistry::Register<HeroineInfoView>();
}

}  // namespace App::Runtime::View
