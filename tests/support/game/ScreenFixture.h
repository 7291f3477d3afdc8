#pragma once
// The screens' test support of the game, one header for a single screen and
// for a life's way round them.
//
// One screen at a time, on the game fixture's headless seams (GameFixture.h):
// the view manager over the project's templates (content/ui, the framework's
// dialogs and the systems' views) and atlases, with the large pictures
// "Da_<id>" the item tips ask for; the toasts shown; and ZelTest's frames,
// open views and taps by path (ViewTaps.h).
//
//   EnableScreens({100101});                    // in SetUp, after the fixture's
//   auto view = Await(UIManager::Instance()->OpenView<IconTipsView>(param));
//   ZelTest::TapIn(*view, "CloseBtn");
//   ZelTest::StepUntil([&] { return !view->ViewObject()->activeSelf(); }, 20);
//
// A life's way round the screens (ScreenFixture, library
// game_screen_test_support): the game scene as the program starts it (the
// sample configuration, the real save store in a temporary folder, every
// system wired in) with the view manager over the project's templates, the
// hub opened by the start, the life's screens behind the game core's screen
// flow, a recording ad service, and a stand-in for the play screen
// ("MainView": it only records how it was opened; PlayLife then plays the
// life headless on it; the real play screen gets its name back at the end
// of each test).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIToast.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/start/GameStart.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/play/MainView.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "platform/content/Content.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewTaps.h"
#include "tests/support/game/GameFixture.h"

namespace GameTest {

inline void EnableScreens(const std::vector<int>& largePictures = {}) {
  ZelTest::UseProjectViews();
  App::Runtime::View::RegisterSystemViews();
  for (int id : largePictures)
    Engine::ContentLoader::AddEntry(
        {"Da_" + std::to_string(id), "sprite", "", "content", {}, {{"width", 64}, {"height", 64}}});
}

inline void DisableScreens() { ZelTest::ResetViewContent(); }

inline std::string SpriteName(const Engine::Ref<Engine::Image>& image) {
  return image && image->sprite() ? image->sprite()->name() : "<none>";
}

// The texts of the toasts shown so far (their objects are pooled: a toast
// shown twice appears once per object).
inline std::vector<std::string> ToastTexts() {
  std::vector<std::string> out;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr || ui->UIToastRoot() == nullptr) return out;
  for (const auto& c : ui->UIToastRoot()->children())
    if (auto* t = c->GetComponentInChildren<Engine::Text>()) out.push_back(t->text());
  return out;
}

// The play screen's stand-in: every opening's parameter is kept.
class MainViewDouble : public ZEL::Core::UI::UIView {
 public:
  static std::vector<std::shared_ptr<App::Runtime::View::MainViewParam>>& Openings();

 protected:
  void OnShow() override;
};

class ScreenFixture : public GameFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The game start, which ends with the hub open.
  void Start();
  // Runs frames until the view of T is open and shown (or `limit` frames).
  template <class T>
  std::shared_ptr<T> WaitFor(int limit = 60) {
    for (int i = 0; i < limit; ++i) {
      if (auto view = UI()->GetSingletonView<T>();
          view != nullptr && view->ViewObject() != nullptr && view->ViewObject()->activeInHierarchy() && !view->IsClosing())
      {
        Pump(2);  // its showing runs a frame after it is built
        return view;
      }
      Pump();
    }
    ADD_FAILURE() << "the screen did not open";
    return nullptr;
  }
  // Opens the screen of T and waits until it is shown.
  template <class T>
  std::shared_ptr<T> OpenAndWait(std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr) {
    auto view = Await(UI()->OpenView<T>(std::move(param)));
    Pump(2);
    return view;
  }
  template <class T>
  bool IsOpen() const {
    return UI()->GetSingletonView<T>() != nullptr;
  }
  // Presses the button and lets the frames run.
  void Tap(const Engine::Ref<Engine::Button>& button, int frames = 3);
  // The last alert's confirm or cancel.
  void AnswerAlert(bool confirm);
  bool AlertOpen() const;
  // The continue question is open.
  bool ContinueOfferOpen() const;
  // The texts of the toasts shown so far.
  std::vector<std::string> Toasts() const { return ToastTexts(); }

  // Plays the life of the open play screen to its end (or `steps` taps)
  // with the headless driver; the end screen then opens through the
  // screen flow. Returns the driver's outcome.
  App::Runtime::HeadlessPlayDriver::Outcome PlayLife(int steps = 100000);

  // Presses the rewards dialog's confirm until the hub is back.
  void ConfirmGains();
  // The whole set-up from the hub: chapter 1, immortal type 1, the stored
  // heroine, a random split, the first soul, Enter.
  void SetUpLifeFromHub();

  static ZEL::Core::UI::UIManager* UI() { return ZEL::Core::UI::UIManager::Instance(); }
  static App::Runtime::GlobalUserData& RunState() { return *App::Runtime::UserDataManager::Instance()->globalUserData; }
  static App::Runtime::GameStorageSystem& RunSave() {
    return *App::Runtime::QXArchitecture::Interface().GetSystem<App::Runtime::GameStorageSystem>();
  }

  std::shared_ptr<FakeAd> ad;
  ZelTest::TempDir dir{"lifescreens"};
  std::shared_ptr<App::Runtime::GameStart> start;
  // The game start brings the tutorial up (GameStart::enableGuide).
  bool enableGuide = false;
};

}  // namespace GameTest
