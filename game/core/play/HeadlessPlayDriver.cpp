/*
 * Plays a life by answering the calls the plot engine makes while it is stepped. Next runs either
 * the answer stored in _pending or the engine's own next step; the engine calls back through the
 * seams, where changes gather in _effects until OnPlotChange moves them into a Step, and where a
 * screen that needs an answer stores it in _pending. The first outcome set is final, and later
 * steps and ends are ignored. Install comes before Begin, so that a line raised by the engine's
 * Init is heard.
 */
#include "game/core/play/HeadlessPlayDriver.h"

#include <array>
#include <cstdio>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/plot/PlotLockManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

std::string PlotIdText(const PlotDefine* plot) { return plot != nullptr ? std::to_string(plot->ID()) : "none"; }

}  // namespace

// PlayLife makes goods only when this is true. NoPlot counts, so a life cut short by the data
// still gets its goods, while a missing chapter returns from PlayLife before that point.
bool HeadlessPlayDriver::EndsTheLife(Outcome outcome) {
  return outcome == Outcome::Success || outcome == Outcome::Death || outcome == Outcome::PlotKill ||
         outcome == Outcome::NoPlot;
}

const char* HeadlessPlayDriver::OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Running: return "running";
    case Outcome::Success: return "success";
    case Outcome::Death: return "death";
    case Outcome::PlotKill: return "plot-kill";
    case Outcome::NoPlot: return "no-plot";
    case Outcome::Stalled: return "stalled";
    case Outcome::YearLimit: return "year-limit";
    case Outcome::StepLimit: return "step-limit";
  }
  // Reached only by a value outside the enum. With no default label, compilers can warn when a new
  // outcome has no case.
  return "?";
}

std::string HeadlessPlayDriver::LineText(const Step& step) {
  std::string effects;
  for (const auto& e : step.effects) effects += (effects.empty() ? "" : ", ") + e;
  // Two 32-bit numbers take at most 11 characters each, so the longest head is 11 + 2 + 11 + 1 =
  // 25 characters plus the terminator, which fits.
  char head[32];
  std::snprintf(head, sizeof head, "%3d  %-6d ", step.year, step.line.plot != nullptr ? step.line.plot->ID() : 0);
  return head + step.line.text + step.line.attrText + (effects.empty() ? "" : "  | " + effects);
}

HeadlessPlayDriver::PlayedLife HeadlessPlayDriver::PlayLife(const LifeOptions& options) {
  PlayedLife played;
  auto driver = std::make_shared<HeadlessPlayDriver>();
  // Installed before the set-up, so changes reported during it are recorded too; they wait in
  // _effects and come out with the first shown line.
  driver->Install();
  driver->OnStep = options.onStep;
  if (!LifeRules::SetUpNewLife(options.chapter, options.difficulty)) {
    // This early return has to uninstall as well, or the plot listener registered by Install would
    // outlive the call.
    driver->Uninstall();
    played.outcome = Outcome::NoPlot;
    played.detail = "no chapter " + std::to_string(options.chapter);
    return played;
  }
  driver->Begin(false);
  PlotManager* plots = PlotManager::Instance();
  // Both limits are checked before a step, and the year limit first. With a limit of 3, the step
  // that moves the index from 2 to 3 is still played and shown, and the next pass stops. Begin has
  // already shown a line by then, so even a step limit of 0 can leave one step recorded.
  for (int steps = 0; !driver->IsOver(); ++steps) {
    if (options.yearLimit && plots->ContentIndex() >= *options.yearLimit) {
      driver->Stop(Outcome::YearLimit, "year index " + std::to_string(*options.yearLimit));
      break;
    }
    if (steps >= options.stepLimit) {
      driver->Stop(Outcome::StepLimit, std::to_string(options.stepLimit) + " steps");
      break;
    }
    driver->Next();
    if (options.afterStep) options.afterStep();
  }
  played.outcome = driver->GetOutcome();
  played.detail = driver->EndDetail();
  // After a plot kill this can differ from the years the goods are rated by, which MakeLifeGoods
  // takes from the plot's own index.
  played.years = UserDataManager::Instance()->globalUserData->LifeCurr();
  if (EndsTheLife(played.outcome)) played.goods = LifeRules::MakeLifeGoods(played.outcome == Outcome::PlotKill);
  driver->Uninstall();
  return played;
}

void HeadlessPlayDriver::Install() {
  // Needs a driver already owned by a shared_ptr; on a stack object this throws std::bad_weak_ptr.
  auto self = shared_from_this();
  Seams::PlayScreen::Set(self);
  Seams::Notices::Set(self);
  Seams::PlotEventScreens::Set(self);
  Seams::ScreenFlow::Set(self);
  Seams::BattleScreen::Set(self);
  // A second Install drops the earlier registration first, otherwise each plot change would be
  // heard twice and its line recorded twice.
  if (_plotChange) _plotChange->Unregister();
  _plotChange = PlotManager::Instance()->PlotChangeEvent.Register({this, &HeadlessPlayDriver::OnPlotChange});
}

// Undoes Begin's period registration as well as Install's work. The steps, the outcome and the
// detail stay, so they can still be read afterwards.
void HeadlessPlayDriver::Uninstall() {
  Seams::PlayScreen::ClearIf(this);
  Seams::Notices::ClearIf(this);
  Seams::PlotEventScreens::ClearIf(this);
  Seams::ScreenFlow::ClearIf(this);
  Seams::BattleScreen::ClearIf(this);
  if (_plotChange) _plotChange->Unregister();
  _plotChange.reset();
  if (_periodChange) _periodChange->Unregister();
  _periodChange.reset();
}

void HeadlessPlayDriver::Begin(bool isCache) {
  (void)isCache;
  PlotManager* plots = PlotManager::Instance();
  // Registered before Init, so a period change raised while the engine starts is reported. The
  // check keeps a repeated Begin from registering twice.
  if (!_periodChange) {
    _periodChange = UserDataManager::Instance()->globalUserData->PromotionCtrl().periodChangeEvent.Register(
        {this, &HeadlessPlayDriver::OnPeriodChange});
  }
  // The count tells whether Init raised a plot change itself, so the first plot is shown once in
  // either case.
  const std::size_t before = _steps.size();
  plots->Init();
  const PlotDefine* first = plots->GetBeginPlot();
  // The plot was current already: show it as the screen's first line.
  if (_steps.size() == before && first != nullptr) OnPlotChange(first);
}

void HeadlessPlayDriver::Next() {
  if (IsOver()) return;
  PlotManager* plots = PlotManager::Instance();
  const std::size_t before = _steps.size();
  // Taken before the step, so a stall message names the plot the step started from and not one
  // reached since.
  const PlotDefine* at = plots->CurPlotDefine();
  if (_pending) {
    // Moved out and cleared before it runs, because the answer may open another screen that stores
    // a new _pending. Clearing it afterwards would lose that new answer.
    auto answer = std::move(_pending);
    _pending = nullptr;
    answer();
  } else {
    plots->GetNextPlot();
  }
  // An ending, a new question or a new line counts as progress and restarts the stall count.
  if (IsOver() || _pending || _steps.size() != before) {
    _stalls = 0;
    return;
  }
  // With the limit at 2, the first silent step only raises the count to 1 and the life goes on; a
  // second one in a row ends it.
  if (++_stalls >= stallLimit) {
    End(Outcome::Stalled, "plot " + PlotIdText(at) + ": the step showed nothing and nothing answers it");
  }
}

void HeadlessPlayDriver::Stop(Outcome outcome, std::string detail) { End(outcome, std::move(detail)); }

void HeadlessPlayDriver::End(Outcome outcome, std::string detail) {
  // The first ending wins: a Stop that comes after a death changes neither the outcome nor the
  // detail.
  if (IsOver()) return;
  _outcome = outcome;
  _endDetail = std::move(detail);
  // Drops an unanswered question, so no answer reaches the engine after the life is over.
  _pending = nullptr;
}

void HeadlessPlayDriver::OnPlotChange(const PlotDefine* plot) {
  PlotManager* plots = PlotManager::Instance();
  Step step;
  // The year index is read before ShowPlot and the years lived after it, so lifeCurr includes any
  // change that ShowPlot makes.
  step.year = plots->ContentIndex();
  step.line = PlotShowing::ShowPlot(plot);
  step.lifeCurr = UserDataManager::Instance()->globalUserData->LifeCurr();
  // Taken after ShowPlot, so the changes this plot makes appear on its own line, together with
  // those recorded since the line before.
  step.effects = std::move(_effects);
  _effects.clear();
  _steps.push_back(std::move(step));
  // The reference points into _steps, and a later push_back may move the elements, so a callback
  // copies what it wants to keep.
  if (OnStep) OnStep(_steps.back());
}

void HeadlessPlayDriver::OnPeriodChange() {
  const auto* period = UserDataManager::Instance()->globalUserData->PromotionCtrl().CurPeriodDefine();
  // A missing period row leaves the name empty, and without a storage system the change is still
  // reported but not saved.
  Record("境界:" + (period != nullptr ? period->Name() : std::string()));
  if (auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) storage->SaveData();
}

void HeadlessPlayDriver::Record(std::string effect) { _effects.push_back(std::move(effect)); }

// ---- the play screen ----

void HeadlessPlayDriver::AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) {
  (void)lower;
  // to_string brings the minus sign itself, so only zero and gains get a plus: 100 gives "+100",
  // -5 gives "-5", 0 gives "+0".
  Record(label + (change < 0 ? "" : "+") + std::to_string(change));
}

void HeadlessPlayDriver::GetByPlotGains(std::int32_t itemId) {
  const auto* item = ItemHelper::GetItemCfg(itemId);
  // An item without a row is reported by its id and is still handed to PlaceItem.
  Record("获得" + (item != nullptr ? item->Name() : std::to_string(itemId)));
  if (PlaceItem) PlaceItem(itemId);
}

void HeadlessPlayDriver::ShowToast(const ZEL::Core::UI::UIToastParam& param) { Record("提示:" + param.content); }
// While installed, this driver is itself the current notices, so this call and the three below go
// to the default ones; asking the current ones would come straight back here.
void HeadlessPlayDriver::ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) {
  Seams::SeamDefault<Seams::INotices>::Get()->ShowAlert(std::move(param));
}
bool HeadlessPlayDriver::IsUiReady() { return Seams::SeamDefault<Seams::INotices>::Get()->IsUiReady(); }
void HeadlessPlayDriver::AskSelect(const std::string& content, const std::string& cancelText,
                                   std::function<void()> sure) {
  Seams::SeamDefault<Seams::INotices>::Get()->AskSelect(content, cancelText, std::move(sure));
}
void HeadlessPlayDriver::CloseWaiting() { Seams::SeamDefault<Seams::INotices>::Get()->CloseWaiting(); }

// ---- the event screens ----

void HeadlessPlayDriver::OpenSelectEvent(std::shared_ptr<View::SelectEventViewParam> param) {
  if (!param) return;
  // Options are tried in list order: with the first locked and the next two open, the second is
  // taken. When none is open, the life ends as Stalled.
  for (std::size_t i = 0; i < param->ListEvent.size(); ++i) {
    const std::int32_t id = param->ListEvent[i];
    if (!PlotLockManager::Instance().CheckPlotUnLock(id)) continue;
    // The texts may be fewer than the options; an option without one is reported by its id.
    Record("选择:" + (i < param->ListEventContent.size() ? param->ListEventContent[i] : std::to_string(id)));
    // Holds the id by value, since the parameter may be gone when Next runs this, and looks the
    // callback up only then.
    _pending = [id] {
      if (auto& answer = PlotManager::Instance()->CallBackSelectEvent) answer(id);
    };
    return;
  }
  End(Outcome::Stalled, "plot " + PlotIdText(param->plotDefine) + ": the choice has no open option");
}

void HeadlessPlayDriver::OpenBuyItem(std::shared_ptr<View::BuyItemViewParam> param) {
  // The second plot in the list is where leaving leads, so a shorter list gives no way on.
  if (!param || param->plots.size() < 2) {
    End(Outcome::Stalled, "a draw-card shop without the plot to go to when it is left");
    return;
  }
  Record("离开:" + param->title);
  const std::int32_t id = param->plots[1];
  _pending = [id] {
    if (auto& answer = PlotManager::Instance()->CallBackDrawCardGiveupEvent) answer(id);
  };
}

void HeadlessPlayDriver::OpenTimeLapse(std::shared_ptr<View::TimeLapseViewParam> param) {
  // Ends at once and stores no answer, so the engine is not stepped past the killing plot.
  End(Outcome::PlotKill, "plot " + PlotIdText(param ? param->PlotDefine : nullptr) + " killed the hero");
}

// ---- the battle display ----

void HeadlessPlayDriver::ShowBattleStartEffect(std::function<void()> callback) {
  // Run inside the call, unlike the answers of the event screens, so the battle goes on within the
  // same step.
  if (callback) callback();
}

void HeadlessPlayDriver::ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType kind, const BattleData& data,
                                              std::function<void()> callback) {
  (void)isDie;
  (void)isMulti;
  (void)kind;
  Record("伤害:" + std::to_string(data.realFinalHurt));
  if (callback) callback();
}

void HeadlessPlayDriver::OpenBattleView(std::shared_ptr<View::BattleViewParam> param) {
  if (!param) return;
  // Result 1 is a win and 2 a loss; any other value gets the third wording, a narrow loss.
  const char* word = param->result == 1 ? "战斗胜利" : param->result == 2 ? "战斗失败" : "战斗惜败";
  Record(std::string(word) + "(总伤害" + std::to_string(param->ultimatelyBattleData.realFinalHurt) + ")");
  // The battle finishes on the next call of Next; the battle system is looked up then, and nothing
  // happens if there is none.
  _pending = [] {
    if (auto* battle = PlotEventBattleSystem()) battle->BattleFinish();
  };
}

// ---- the screen flow ----

Engine::Task<bool> HeadlessPlayDriver::OpenMainView(std::shared_ptr<View::MainViewParam> param) {
  (void)param;
  // Reports success without opening anything, so a caller waiting on the task can go on.
  co_return true;
}

void HeadlessPlayDriver::OpenFinishView(std::shared_ptr<View::FinishViewParam> param) {
  PlotManager* plots = PlotManager::Instance();
  // Checked first, so a failure in the data ends as NoPlot whatever IsSucc says. A missing
  // parameter without such an error counts as a death.
  if (plots->PlotError()) {
    End(Outcome::NoPlot, "no plot to show at year index " + std::to_string(plots->ContentIndex()));
  } else if (param && param->IsSucc) {
    // As the end-of-life screen shows a success: the last plot is a reached ending.
    ReportReachedEnding(plots->CurPlotDefine());
    End(Outcome::Success, "plot " + PlotIdText(plots->CurPlotDefine()));
  } else {
    End(Outcome::Death, "plot " + PlotIdText(plots->CurPlotDefine()));
  }
}

}  // namespace App::Runtime
