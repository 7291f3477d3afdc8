#pragma once
// The screens the game core opens, as small interfaces that the screens fill
// in when they are built or opened (ScreenFlow::Set etc., Seam.h). The game
// core and the systems never include a screen: the play screen, the hub, the
// end-of-life screen, the skip-ad question, the rewards dialog, the event
// screens, the immortal offer and the screens the mall and the go-to rows
// open are reached here. Notices (toasts, alerts, questions) go through
// Notices.h.
//
// Without an implementation set, a caller logs a warning and does what it
// would do had the screen not opened (each caller says
// which). Tests and headless tools set doubles that run the continuations at
// once (HeadlessScreens in tests/support/game/RunDoubles.h).
//
// Main thread only. FrameDriver::Reset forgets every implementation (tests).
// game/core/seams/README.md lists every slot.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/seams/Seam.h"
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
// plot events, the battle and character growth call on it. The screen sets
// itself when it opens and clears itself when it closes; callers do nothing
// without one.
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
  // Redraws the immortal pet from the stage reached.
  virtual void ShowPetAnimation() {}
  // False while the screen is set but not open (growth then does what it
  // does without a play screen).
  virtual bool IsOpen() { return true; }

  // The places of the life's equipment, as the detail screens ask for a
  // free one. Without places shown every finder answers "none".
  // The first paranormal item place that holds nothing; -1 when all are taken.
  virtual std::int32_t GetTreasureEmptyPlace() { return -1; }
  // For mediums (kind 3) the first free medium place, -1 when all are
  // taken; for spirit candles (4) the first free candle place, 0 when all
  // are taken; -1 for any other kind.
  virtual std::int32_t GetEmptyPlace(std::int32_t itemKind) {
    (void)itemKind;
    return -1;
  }
  // The first soul place that is unlocked and holds no soul; -1 for none.
  virtual std::int32_t getSoulEmptyPlace() { return -1; }  // (sic)
  // Shows the piece `itemId` in place `place` of its kind (`cache`: keep
  // the loaded sprite).
  virtual void setPropItem(std::int32_t itemId, std::int32_t place, bool cache) {  // (sic)
    (void)itemId, (void)place, (void)cache;
  }
};

// The immortal path's offer screen (ImmortalSelectTalentView).
class IImmortalOfferScreen {
 public:
  virtual ~IImmortalOfferScreen() = default;
  // Opens (or shows again) the offer with this parameter.
  virtual void Open(std::shared_ptr<View::ImmortalSelectTalentViewParam> param) = 0;
  virtual void Close() = 0;
};

// The screens the mall opens: the settings screen, where a visitor account
// is bound. By default through the view manager.
class IMallScreens {
 public:
  virtual ~IMallScreens() = default;
  virtual void OpenSettingView() = 0;
};

// The screens the strengthen screen's go-to rows lead to.
enum class GoToScreen { GeneralSoulBag, WeaponsBag, TalentTree, Partner };

// How the go-to rows reach the screens (the views layer sets it; without
// one the go-tos do nothing).
class IUserScreens {
 public:
  virtual ~IUserScreens() = default;
  virtual void CloseStrengthenView() = 0;
  virtual void Open(GoToScreen screen) = 0;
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

// What the screens ask of the tutorial: whether one of its groups is on
// screen (a screen then keeps what the tutorial put there, as the souls it
// offers, and holds back its own automatic steps). Unset: no tutorial.
class ITutorial {
 public:
  virtual ~ITutorial() = default;
  virtual bool IsGuideShowing() const = 0;
};

// The view manager's settings screen.
template <>
struct SeamDefault<IMallScreens> {
  static IMallScreens* Get();
};

// The slots (Seam.h).
using ScreenFlow = Seam<IScreenFlow>;
using UseItemDialog = Seam<IUseItemDialog>;
using GainsDialog = Seam<IGainsDialog>;
// The open play screen, or none.
using PlayScreen = Seam<IPlayScreen>;
using PlotEventScreens = Seam<IPlotEventScreens>;
using ImmortalOfferScreen = Seam<IImmortalOfferScreen>;
using MallScreens = Seam<IMallScreens>;
using UserScreens = Seam<IUserScreens>;
using Tutorial = Seam<ITutorial>;

// True while a tutorial group is on screen.
inline bool IsGuideShowing() {
  const ITutorial* tutorial = Tutorial::Get();
  return tutorial != nullptr && tutorial->IsGuideShowing();
}

// The play screen when one is set and open, else none.
inline IPlayScreen* OpenPlayScreen() {
  IPlayScreen* screen = PlayScreen::Get();
  return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

}  // namespace App::Runtime::Seams
