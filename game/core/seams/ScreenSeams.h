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
#include <cstdint>
#include <memory>
#include <string>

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

// The play screen (MainView) while it is open: what the plot effects, the
// plot events and the battle call on it. The screen sets itself when it
// opens and clears itself when it closes; callers do nothing without one.
class IPlayScreen {
 public:
  virtual ~IPlayScreen() = default;
  // Queues one floating change text: the label, the signed change, and
  // whether it shows lower on the screen.
  virtual void AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) = 0;
  // Places one gained item by its kind (a slot of its kind or the bag);
  // the id has an Item row.
  virtual void GetByPlotGains(std::int32_t itemId) = 0;
  // Shows or hides the mask that blocks every tap on the screen.
  virtual void SetMask(bool isActive) = 0;
  // Redraws the normal background after a dungeon is left.
  virtual void OnLeaveFuben() = 0;
};

// Short messages over every screen (the view manager's toasts).
class IToasts {
 public:
  virtual ~IToasts() = default;
  virtual void ShowToast(const std::string& content) = 0;
};

// The screens the plot events open. None of them is awaited: each answers
// the plot engine later through its answer callbacks.
class IPlotEventScreens {
 public:
  virtual ~IPlotEventScreens() = default;
  // The choice popup (SelectEventView).
  virtual void OpenSelectEvent(std::shared_ptr<View::SelectEventViewParam> param) = 0;
  // The draw-card shop (BuyItemView).
  virtual void OpenBuyItem(std::shared_ptr<View::BuyItemViewParam> param) = 0;
  // The death-by-plot screen (TimeLapseView).
  virtual void OpenTimeLapse(std::shared_ptr<View::TimeLapseViewParam> param) = 0;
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
  // The open play screen, or none.
  static void SetPlayScreen(std::shared_ptr<IPlayScreen> screen);
  static IPlayScreen* PlayScreen();
  // Without toasts set, ShowToast goes to the view manager.
  static void SetToasts(std::shared_ptr<IToasts> toasts);
  static IToasts* Toasts();
  static void ShowToast(const std::string& content);
  static void SetPlotEventScreens(std::shared_ptr<IPlotEventScreens> screens);
  static IPlotEventScreens* PlotEventScreens();
};

}  // namespace App::Runtime::Seams
