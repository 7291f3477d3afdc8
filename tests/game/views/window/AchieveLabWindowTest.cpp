// The achievement, lab and activity screens in a real window (under a
// virtual X server; skipped with a message where none can start). With
// QX_SCREENS set each screen's picture is written into that folder as
// <ViewClass>.png, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/views/achieve/AchievementClueView.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/achieve/ActiveAchieveView.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/mystery/WatchAdToTimeView.h"
#include "platform/render/Display.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/TempDir.h"
#include "game/views/shop/ShopView.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Each test prepares its data, opens a screen in a real 540 by 1080 window and saves a picture,
// which must succeed with at least one draw call made. The data goes in before the view opens:
// unlocked achievements, lab times and counts, or the fixed box counts that stand in for the ad
// box source of the activity screen. The fixture opens the window ahead of the game start and
// remembers whether that worked, which decides between running and skipping.
class Boxes : public Seams::IAdBoxCounts {
 public:
  std::int32_t GetAllBoxCount() override { return 20; }
  std::int32_t GetAllBoxCurWatchADResidueCount() override { return 17; }
};

class AchieveLabWindowTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "achievements and lab";
    opened = Engine::Display::Open(options, &error);
    // The skip returns from SetUp, so Start() is not reached and the test body does not run.
    // GoogleTest still calls TearDown, which is why the result is kept in a member.
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
    Start();
  }
  void TearDown() override {
    // Close runs only for a window that was opened, and before the base fixture takes down the
    // rest.
    if (opened) Engine::Display::Close();
    GameTest::ScreenFixture::TearDown();
  }
  void Shot(const std::string& name) {
    Pump(40);
    std::string why;
    // A failed assertion here returns from Shot only; the calling test goes on to its next screen.
    ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / (name + ".png"), &why)) << why;
    // The extra copy is a convenience: its result is ignored, so an unwritable folder does not
    // fail the test.
    if (const char* folder = std::getenv("QX_SCREENS")) Engine::Display::SaveScreenshot(std::string(folder) + "/" + name + ".png", &why);
    EXPECT_GT(Engine::Display::stats().drawCalls, 0);
  }
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir{"achieve-window"};
};

TEST_F(AchieveLabWindowTest, TheAchievementScreensDraw) {
  // Unlocked quietly (no unlock alerts over the pictures).
  auto* system = QXArchitecture::Interface().GetSystem<AchievementSystem>();
  for (std::int32_t id : {3, 5, 7}) {
    // The list and the dictionary are filled together for each id, and the statuses are refreshed
    // once after the loop, before the first view opens.
    system->Model().listArchive.push_back(id);
    system->Model().AchieveDict[id] = Clock().Now();
  }
  system->RefreshStauts();
  auto main = OpenAndWait<AchievementMainView>();
  main->onTabClick(2);
  Shot("AchievementMainView");
  OpenAndWait<AchievementView>(std::make_shared<AchievementViewParam>(1));
  Shot("AchievementView");
  UI()->CloseView<AchievementView>();
  Pump(30);
  auto clue = std::make_shared<AchievementClueViewParam>();
  // Id 5 is among those unlocked above, so the clue screen is drawn for an unlocked achievement.
  clue->achievementCfg = ZEL::App::Config::ConfigManager::Tables().Achievement().GetOrDefault(5);
  OpenAndWait<AchievementClueView>(clue);
  Shot("AchievementClueView");
  UI()->CloseView<AchievementClueView>();
  Pump(30);
  auto popup = std::make_shared<ActiveAchieveParam>();
  popup->achieveID = 7;
  OpenAndWait<ActiveAchieveView>(popup);
  Shot("ActiveAchieveView");
}

TEST_F(AchieveLabWindowTest, TheLabScreensDraw) {
  auto& lab = *QXArchitecture::Interface().GetModel<MysteryModel>();
  // The start is set 3600 seconds back, so the lab opens with one hour already elapsed.
  lab.OnHookUnixTime = Clock().Now() - 3600.0;
  lab.WatchAdCount = 1;
  OpenAndWait<MysteryView>();
  Shot("MysteryView");
  OpenAndWait<WatchAdToTimeView>();
  Shot("WatchAdToTimeView");
}

TEST_F(AchieveLabWindowTest, TheActivityScreenDraws) {
  // The counts have to be in place before the activity view opens.
  Seams::AdBoxCounts::Set(std::make_shared<Boxes>());
  // The lookup keeps ShopView from being registered a second time when it is already known.
  if (ZEL::Core::UI::UIViewRegistry::Find<ShopView>() == nullptr) ShopView::Register();
  OpenAndWait<ActivityView>(std::make_shared<ActivityParam>());
  Shot("ActivityView");
}

}  // namespace
}  // namespace LifeScreensTest
