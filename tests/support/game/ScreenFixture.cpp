/*
 * Runs the game's real screens and systems in a test, with a double for the play screen and one
 * for the ad service. SetUp prepares the config, data folder and registrations; Start then runs
 * the start-up until it completes. From the hub, SetUpLifeFromHub taps through the set-up screens,
 * PlayLife drives the life without the play screen, and ConfirmGains leads back to the hub.
 * Progress comes from pumping frames, so the helpers wait by a limited number of pumps.
 */
#include "tests/support/game/ScreenFixture.h"

#include <algorithm>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "framework/services/IAd.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/systems/SystemsRegistration.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/growth/GrowthRegistration.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/systems/user/UserSystem.h"
#include "game/views/GameViews.h"
#include "game/views/play/PlayViews.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/storage/StorageManager.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "platform/ui/UIText.h"
#include "tests/support/game/GameBoot.h"
#include "tests/support/game/StorageTestSupport.h"

namespace GameTest {

using namespace App::Runtime;
using ZEL::App::Storage::StorageManager;
using ZEL::Core::UI::UIViewInfoAttribute;
using ZEL::Core::UI::UIViewRegistry;

// One list serves every opening in the process, so it outlives a test; SetUp clears it to keep an
// earlier test's openings out.
std::vector<std::shared_ptr<View::MainViewParam>>& MainViewDouble::Openings() {
  static std::vector<std::shared_ptr<View::MainViewParam>> openings;
  return openings;
}

// Keeps the opening's parameter, from which PlayLife later reads whether the life was resumed.
void MainViewDouble::OnShow() { Openings().push_back(ParamAs<View::MainViewParam>()); }

void ScreenFixture::SetUp() {
  GameFixture::SetUp();
  EnableUi();
  GameBoot::LoadSampleConfig();
  GameBoot::UseDataFolder(dir.Path(), StorageTest::TestPassword());
  ::App::Runtime::Seams::StorageNotices::Set(std::make_shared<StorageTest::RecordingNotices>());
  // The game's systems and screens, as the program registers them.
  for (auto registerAll : {&RegisterGameSystems, &RegisterGrowth, &RegisterMystery, &RegisterUser, &RegisterActivity,
                           &RegisterLucky, &RegisterAchieve, &RegisterRedDot, &RegisterMall, &View::RegisterGameViews})
    registerAll();
  // The play screen's stand-in, on a template of its own kind.
  UIViewInfoAttribute attribute("MainView");
  attribute.SetPath("UseItemView");  // a plain template without animations
  // Has to follow the registrations above, so that the name ends up with the double and not with a
  // screen registered later.
  UIViewRegistry::RegisterStandIn<View::MainView, MainViewDouble>(attribute);
  MainViewDouble::Openings().clear();
  // A fresh FakeAd is in Reward mode, so ads are rewarded at once unless the test changes
  // ad->mode.
  ad = std::make_shared<FakeAd>();
  ZEL::App::Services::IAd::SetCurrent(ad);
}

// The writes are settled while frames can still be pumped; only then are the frame driver and the
// base fixture taken down. EXPECT rather than ASSERT lets the rest of the teardown run even if
// that fails.
void ScreenFixture::TearDown() {
  // The real play screen takes its name back.
  View::RegisterPlayViews();
  // No write may run on into the next test's folder.
  EXPECT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
  Engine::FrameDriver::Reset();
  GameFixture::TearDown();
}

// Set enableGuide before calling this, as it is copied into the start here. A failed ASSERT
// returns from this helper only, so the calling test goes on unless it checks for the failure.
void ScreenFixture::Start() {
  auto services = std::make_shared<GameBoot::InstantStartServices>();
  services->openHub = [] { return View::LifeScreenFlow::OpenHubAtStart(); };
  // Names the step that stopped, which the checks below could not tell.
  services->failed = [](const std::string& step, const std::string& error) {
    ADD_FAILURE() << "the start-up stopped at " << step << ": " << error;
  };
  start = std::make_shared<GameStart>(services);
  start->enableGuide = enableGuide;
  auto task = start->Startup();
  ASSERT_TRUE(ZelTest::WaitUntil("the game's start-up", [&] { return task.IsCompleted(); }, [this] { Pump(); }));
  // A completed task may still have ended in failure, so the result is checked separately.
  ASSERT_TRUE(start->IsStarted());
  Pump(3);
}

// The frames after the press give the screens time to react before the test looks at them.
void ScreenFixture::Tap(const Engine::Ref<Engine::Button>& button, int frames) {
  ASSERT_TRUE(button) << "no such button";
  button->Press();
  Pump(frames);
}

// Tells the offer from other alerts by how its text begins (find returns 0 only for a match at the
// start). An alert that is closing can still be in the list, so it does not count.
bool ScreenFixture::ContinueOfferOpen() const {
  const auto* alerts = UI()->GetViews<ZEL::App::Views::AlertView>();
  if (alerts == nullptr) return false;
  return std::any_of(alerts->begin(), alerts->end(), [](const auto& a) {
    auto* c = a->template ControllerAs<ZEL::App::Views::AlertViewController>();
    return !a->IsClosing() && c != nullptr && c->txtContent && c->txtContent->text().find("有上次行动数据") == 0;
  });
}

bool ScreenFixture::AlertOpen() const {
  const auto* alerts = UI()->GetViews<ZEL::App::Views::AlertView>();
  if (alerts == nullptr) return false;
  return std::any_of(alerts->begin(), alerts->end(), [](const auto& a) { return !a->IsClosing(); });
}

// Allows up to 30 pumps for the offer to appear. The assertion guarantees that the loop below
// finds at least one match, so c is set when it is used; with several matches the last one wins.
void ScreenFixture::AnswerAlert(bool confirm) {
  for (int i = 0; i < 30 && !ContinueOfferOpen(); ++i) Pump();
  ASSERT_TRUE(ContinueOfferOpen());
  ZEL::App::Views::AlertViewController* c = nullptr;
  for (const auto& a : *UI()->GetViews<ZEL::App::Views::AlertView>()) {
    auto* ac = a->ControllerAs<ZEL::App::Views::AlertViewController>();
    if (ac != nullptr && ac->txtContent && ac->txtContent->text().find("有上次行动数据") == 0) c = ac;
  }
  Pump(40);  // the open animation
  Tap(confirm ? c->btnConfirm : c->btnCancel, 40);
}

// Plays until the life is over, the finish screen opens or the steps run out; in the last case the
// outcome is simply what the driver has so far. The real flow is installed after the driver so
// that it receives the end of the life, while the plot events are pointed at the driver.
HeadlessPlayDriver::Outcome ScreenFixture::PlayLife(int steps) {
  auto driver = std::make_shared<HeadlessPlayDriver>();
  driver->Install();
  // The end of the life goes to the real end screens.
  View::LifeScreenFlow::Install();
  Seams::PlotEventScreens::Set(driver);
  // The last recorded opening tells a resumed life from a new one; with no opening the life counts
  // as new.
  const bool resumed = !MainViewDouble::Openings().empty() && MainViewDouble::Openings().back() &&
                       MainViewDouble::Openings().back()->IsCache;
  driver->Begin(resumed);
  for (int i = 0; i < steps && !driver->IsOver() && !IsOpen<View::FinishView>(); ++i) {
    driver->Next();
    Pump();
  }
  const auto outcome = driver->GetOutcome();
  // The outcome is read before the driver is removed, and the real flow is installed again
  // afterwards for the screens that follow.
  driver->Uninstall();
  View::LifeScreenFlow::Install();
  return outcome;
}

// Presses the sure button of the last rewards dialog once per round, which also gets through
// several dialogs in a row. It stops when the hub opens or after 60 rounds, without failing, so
// the test must check for the hub itself.
void ScreenFixture::ConfirmGains() {
  for (int i = 0; i < 60 && !IsOpen<View::MainCityView>(); ++i) {
    if (const auto* dialogs = UI()->GetViews<View::GainsDialogView>(); dialogs != nullptr && !dialogs->empty())
      if (auto* c = dialogs->back()->ControllerAs<View::GainsDialogViewController>(); c != nullptr && c->sureButton)
        c->sureButton->Press();
    Pump();
  }
}

// Expects the hub to be open or about to open. Each screen is awaited before its button is tapped,
// because the next one exists only after that tap; a missing screen ends the helper at that point.
void ScreenFixture::SetUpLifeFromHub() {
  auto hub = WaitFor<View::MainCityView>();
  ASSERT_NE(hub, nullptr);
  Tap(hub->ControllerAs<View::MainCityViewController>()->Btn[7]);
  auto chapters = WaitFor<View::ChapterSelectView>();
  ASSERT_NE(chapters, nullptr);
  auto cells = chapters->ControllerAs<View::ChapterSelectViewController>()->Adapter->Cells();
  ASSERT_FALSE(cells.empty());
  Tap(cells[0]->EntryButton);
  auto immortal = WaitFor<View::ImmortalSelectView>();
  ASSERT_NE(immortal, nullptr);
  Tap(immortal->ControllerAs<View::ImmortalSelectViewController>()->button1);
  auto heroine = WaitFor<View::HeroineSelectView>();
  ASSERT_NE(heroine, nullptr);
  Tap(heroine->ControllerAs<View::HeroineSelectViewController>()->gonextButtonn);
  auto assign = WaitFor<View::AssignAttrView>();
  ASSERT_NE(assign, nullptr);
  auto* c = assign->ControllerAs<View::AssignAttrViewController>();
  // The points are assigned and a soul is picked before entering, so the life starts with both
  // choices made.
  Tap(c->buttonRandomAssign);
  ASSERT_FALSE(assign->SoulItemList().empty());
  assign->SoulItemList()[0]->sceneObject()->GetComponent<Engine::Button>()->Press();
  Pump();
  Tap(c->buttonEnter, 10);
  // Waits only while no opening is recorded. A test that starts a second life must clear Openings
  // first, or this loop ends at once on the earlier entry.
  for (int i = 0; i < 60 && MainViewDouble::Openings().empty(); ++i) Pump();
  Pump(5);
}

}  // namespace GameTest
