#pragma once
// The play screen over a small chapter: plots 1..40 one a year (plot 1
// brings 100 gold), plot 100 a choice at year 41 between plot 101 and
// plot 102 (the first locked), then nothing: the story ends.
// The screen is opened with the project's templates and driven by taps on
// its buttons; frames step by 0.05 s.
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "game/views/play/MainView.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace PlayTest {

class PlayScreenFixture : public PlotEngineTest::EngineFixture {
 protected:
  static constexpr float kStep = 0.05f;
  static constexpr std::int32_t kLinearPlots = 40;
  static constexpr std::int32_t kChoicePlot = 100;
  static constexpr std::int32_t kLockedOption = 101;
  static constexpr std::int32_t kOpenOption = 102;

  void BuildPlots(GameTest::TestConfig& c) override;
  void SetUp() override;
  void TearDown() override;

  // A new chapter life set up as the run set-up screens do.
  void NewLife();
  // Opens the play screen and waits until its first line is shown.
  void OpenScreen(bool isCache = false);
  void CloseScreen();

  void Frames(int n, float dt = kStep) { Pump(n, dt); }
  // A tap on the story area.
  void Tap();
  // Taps once the area is unlocked, and waits for the line to unlock again.
  void Turn();
  bool Unlocked() const { return view != nullptr && view->isCanClick; }

  // The active lines, top first, as their texts.
  std::vector<std::string> Lines() const;
  App::Runtime::View::MainViewController& Elements() const { return *view->Elements(); }
  static ZEL::Core::UI::UIManager& Ui() { return *ZEL::Core::UI::UIManager::Instance(); }
  // The dialog on top, when it is the alert.
  bool PressAlert(bool confirm);

  std::shared_ptr<App::Runtime::View::MainView> view;
};

}  // namespace PlayTest
