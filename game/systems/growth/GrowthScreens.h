#pragma once
// What character growth asks of the screens built above it, as small
// interfaces the screens fill in at start-up (GrowthScreens::SetPlayScreen
// etc.), and the player-facing notices (toasts and alerts).
//
// Without a play screen or an immortal offer screen set, the callers log a
// warning and do what they would had the screen not been open (each says
// which). Notices go to the view manager unless a test or tool sets another
// sink (SetNotices).
//
// Main thread only. A world reset (FrameDriver::Reset) forgets every
// implementation.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIToastParam.h"
#include "framework/ui/dialogs/AlertViewParam.h"

namespace App::Runtime {

class ImmortalSelectTalentViewParam;

// The play screen of a life (MainView) as growth reaches it.
class IGrowthPlayScreen {
 public:
  virtual ~IGrowthPlayScreen() = default;
  // True while the play screen is open.
  virtual bool IsOpen() = 0;
  // Places an item gained during the life (by its row's Type).
  virtual void GetByPlotGains(std::int32_t itemId) = 0;
  // Redraws the immortal pet from the stage reached.
  virtual void ShowPetAnimation() = 0;
};

// The immortal path's offer screen (ImmortalSelectTalentView).
class IImmortalOfferScreen {
 public:
  virtual ~IImmortalOfferScreen() = default;
  // Opens (or shows again) the offer with this parameter.
  virtual void Open(std::shared_ptr<ImmortalSelectTalentViewParam> param) = 0;
  virtual void Close() = 0;
};

// Where toasts and alerts go.
class IGrowthNotices {
 public:
  virtual ~IGrowthNotices() = default;
  virtual void ShowToast(const ZEL::Core::UI::UIToastParam& param) = 0;
  virtual void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) = 0;
  // The screens can take an alert (the game's UI is up).
  virtual bool IsUiReady() = 0;
};

class GrowthScreens {
 public:
  GrowthScreens() = delete;

  static void SetPlayScreen(std::shared_ptr<IGrowthPlayScreen> screen);
  // The play screen when one is set and open, else none.
  static IGrowthPlayScreen* OpenPlayScreen();
  static void SetImmortalOfferScreen(std::shared_ptr<IImmortalOfferScreen> screen);
  static IImmortalOfferScreen* ImmortalOfferScreen();

  // None goes back to the view manager.
  static void SetNotices(std::shared_ptr<IGrowthNotices> notices);
  static IGrowthNotices& Notices();

  // A toast with the default look at the centre of the screen.
  static void Toast(const std::string& text);
  // A toast at a point given as fractions of the screen's width and height.
  static void ToastAt(const std::string& text, float widthFraction, float heightFraction);
  // An alert now.
  static void Alert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param);
  // An alert once the UI is up: at once when it is, else at the first frame
  // in which it is (checked from the next frame on).
  static void AlertWhenReady(std::shared_ptr<ZEL::App::Views::AlertViewParam> param);
  // "提示" with one button "确定" and the given text.
  static std::shared_ptr<ZEL::App::Views::AlertViewParam> Notice(std::string content, bool maskInteractable);
};

}  // namespace App::Runtime
