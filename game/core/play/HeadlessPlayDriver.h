#pragma once
// A life played without any screen: the driver stands in for the play
// screen and for the screens the story opens, answers every event with a
// fixed policy, and reports each shown line with the changes it made.
// simlife plays a whole life with it; the game's automatic play can too.
//
//   auto driver = std::make_shared<HeadlessPlayDriver>();
//   driver->Install();                        // the play screen and the other screens
//   LifeRules::SetUpNewLife(1, std::nullopt);
//   driver->Begin(false);
//   while (!driver->IsOver()) driver->Next();
//   driver->Uninstall();
//
// or, the whole life from the hub to its goods in one call (simlife's):
//   auto played = HeadlessPlayDriver::PlayLife({.chapter = 1});
//
// What the play screen would do on each plot change goes through
// PlotShowing::ShowPlot (effects, seen lists, the run save). The policy:
// a choice takes its first open option (the first option when every one is
// locked), a draw-card shop is left without buying, the death-by-plot
// screen ends the life (no ad is watched), and the end-of-life screen ends
// it. Battles are fought by the battle rules, which answer the engine
// themselves.
//
// Answers of the screens are run by the next call of Next, never inside
// the engine's own step, so each call shows at most the lines one tap
// would.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "game/core/play/LifeRules.h"
#include "game/core/play/PlotShowing.h"
#include "game/core/seams/BattleSeams.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"

namespace App::Runtime {

class HeadlessPlayDriver : public std::enable_shared_from_this<HeadlessPlayDriver>,
                           public Seams::IPlayScreen,
                           public Seams::INotices,
                           public Seams::IPlotEventScreens,
                           public Seams::IScreenFlow,
                           public Seams::IBattleScreen {
 public:
  enum class Outcome {
    Running,
    Success,    // the story ended in success
    Death,      // the hero died
    PlotKill,   // killed by a plot (the death-by-plot screen)
    NoPlot,     // no plot qualified, or a plot id was missing: the life ended on the data
    Stalled,    // a step changed nothing and nothing answers it
    YearLimit,  // the year index reached the limit set
    StepLimit,  // the step limit ran out (a loop of plots)
  };

  // One shown line with the changes made while it was applied.
  struct Step {
    std::int32_t year = 0;      // the year index when it was shown
    std::int32_t lifeCurr = 0;  // the years lived
    ShownPlotLine line;
    std::vector<std::string> effects;
  };

  // What PlayLife plays and where it stops.
  struct LifeOptions {
    std::int32_t chapter = 1;
    std::optional<std::int32_t> difficulty;  // the chapter's when none is given
    // Stop (YearLimit) once the year index reaches it.
    std::optional<std::int32_t> yearLimit;
    // Stop (StepLimit) after this many steps.
    int stepLimit = 100000;
    // Called with each line as it is shown.
    std::function<void(const Step&)> onStep;
    // Called after each step (a test's world runs its frames there).
    std::function<void()> afterStep;
  };
  struct PlayedLife {
    Outcome outcome = Outcome::Running;
    std::string detail;        // EndDetail
    std::int32_t years = 0;    // the years lived
    std::vector<LifeGood> goods;  // as the end screen counts them; none when the life did not end
  };
  // One new life played headless from the hub to its end: a driver
  // installed, the set-up's default choices (LifeRules::SetUpNewLife), the
  // steps until the life is over or a limit is reached, the goods made
  // (LifeRules::MakeLifeGoods) when the life ended, the driver taken back.
  // The goods stay in the run state, as on the end screen, until the caller
  // records the ending and collects them. A chapter without a row ends as
  // NoPlot before anything changes.
  static PlayedLife PlayLife(const LifeOptions& options);

  // Sets the driver as the play screen, the toasts, the event screens and
  // the screen flow, and listens to the plot changes.
  void Install();
  // Takes it all back (only what still points at this driver).
  void Uninstall();

  // The play screen opens: from now on a period change is reported and
  // saves the run (as on the play screen); then Init, and the first plot (a
  // resumed life shows its saved plot again).
  void Begin(bool isCache);
  // One tap: a pending answer of a screen, or the engine's next step.
  void Next();

  bool IsOver() const { return _outcome != Outcome::Running; }
  Outcome GetOutcome() const { return _outcome; }
  static const char* OutcomeName(Outcome outcome);
  // The outcomes after which the end screen follows; a stall or a caller's
  // limit leaves the life unfinished.
  static bool EndsTheLife(Outcome outcome);

  // What ended the life, in a sentence (the missing plot, the stall).
  const std::string& EndDetail() const { return _endDetail; }
  // Ends the life from outside (a year or step limit of the caller).
  void Stop(Outcome outcome, std::string detail);

  // A shown line as one line of text: the year index, the plot id, the
  // line with its effect text, and after " | " the changes made
  // ("  3  10012  line（金币+100）  | 金币+100").
  static std::string LineText(const Step& step);

  // Every line shown so far.
  const std::vector<Step>& Steps() const { return _steps; }
  // Called with each line as it is shown.
  std::function<void(const Step&)> OnStep;
  // Places an item the story gives (the equipment systems); without one the
  // gain is only reported.
  std::function<void(std::int32_t itemId)> PlaceItem;
  // Steps without a new line before the life counts as stalled.
  int stallLimit = 2;

  // ---- the play screen ----
  void AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) override;
  void GetByPlotGains(std::int32_t itemId) override;
  void SetMask(bool isActive) override { masked = isActive; }
  void OnLeaveFuben() override {}
  bool masked = false;

  // ---- the notices: toasts are recorded as effects, the rest goes on to the
  // view manager's notices ----
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override;
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) override;
  bool IsUiReady() override;
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override;
  void CloseWaiting() override;

  // ---- the event screens ----
  void OpenSelectEvent(std::shared_ptr<View::SelectEventViewParam> param) override;
  void OpenBuyItem(std::shared_ptr<View::BuyItemViewParam> param) override;
  void OpenTimeLapse(std::shared_ptr<View::TimeLapseViewParam> param) override;

  // ---- the battle display: effects end at once, the popup closes on the
  // next tap with the outcome reported ----
  void ShowBattleStartEffect(std::function<void()> callback) override;
  void ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType kind, const BattleData& data,
                            std::function<void()> callback) override;
  void OpenBattleView(std::shared_ptr<View::BattleViewParam> param) override;

  // ---- the screen flow ----
  Engine::Task<bool> OpenMainView(std::shared_ptr<View::MainViewParam> param) override;
  bool CloseMainCityView() override { return true; }
  void OpenFinishView(std::shared_ptr<View::FinishViewParam> param) override;

 private:
  void OnPlotChange(const PlotDefine* plot);
  void OnPeriodChange();
  void Record(std::string effect);
  void End(Outcome outcome, std::string detail);

  std::shared_ptr<ZEL::Event::IUnregister> _plotChange;
  std::shared_ptr<ZEL::Event::IUnregister> _periodChange;
  std::function<void()> _pending;
  std::vector<std::string> _effects;
  std::vector<Step> _steps;
  Outcome _outcome = Outcome::Running;
  std::string _endDetail;
  int _stalls = 0;
};

}  // namespace App::Runtime
