#pragma once
// The screens the game core opens, as small interfaces that the screens fill
// in when they are built (at start-up, GameScreens::SetFlow etc.). The game
// core never includes a screen: the play screen, the hub, the end-of-life
// screen, the skip-ad question and the rewards dialog are reached here.
//
// Without an implementation set, a caller logs a warning and does what it
// would do had the screen not opened (each caller says
// which). Tests and headless tools set doubles that run the continuations at
// once (HeadlessScreens in tests/support/game/RunDoubles.h).
//
// Main thread only. FrameDriver::Reset forgets every implementation (tests).
#include <memory>

#include "game/core/seams/ViewParams.h"
#include "platform/tasks/Task.h"

namespace App::Runtime::Seams {

// Moving between the screens of a life.
class IScreenFlow {
 public:
  virtual ~IScreenFlow() = default;
  // Opens the play screen (MainView); completes once it is shown, false
  // when it could not be opened.
  virtual Engine::Task<bool> OpenMainView(std::shared_ptr<View::MainViewParam> param) = 0;
  // Closes the hub (MainCityView); false when it was not open.
  virtual bool CloseMainCityView() = 0;
  // Opens the end-of-life screen (FinishView); not awaited.
  virtual void OpenFinishView(std::shared_ptr<View::FinishViewParam> param) = 0;
};

// The question whether to spend an item (UseItemView).
class IUseItemDialog {
 public:
  virtual ~IUseItemDialog() = default;
  // Opens the question; its confirm runs ActionSure, its close ActionCancel.
  virtual void Show(std::shared_ptr<View::UseItemViewParam> param) = 0;
};

// The rewards dialog (GainsDialogView).
class IGainsDialog {
 public:
  virtual ~IGainsDialog() = default;
  virtual void Show(std::shared_ptr<View::GainsDialogViewParam> param) = 0;
};

class GameScreens {
 public:
  GameScreens() = delete;

  static void SetFlow(std::shared_ptr<IScreenFlow> flow);
  static IScreenFlow* Flow();
  static void SetUseItemDialog(std::shared_ptr<IUseItemDialog> dialog);
  static IUseItemDialog* UseItemDialog();
  static void SetGainsDialog(std::shared_ptr<IGainsDialog> dialog);
  static IGainsDialog* GainsDialog();
};

}  // namespace App::Runtime::Seams
