// The tester's rows of the achievement, lab and activity screens: opened
// from the hub (and the activity from the ad-box shop), each screen is used
// and left through its own rows, every tap going through the event system,
// until the hub's state runs again.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/guide/AutoTest.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/mystery/WatchAdToTimeView.h"
#include "platform/core/FrameDriver.h"
#include "tests/support/game/ScreenFixture.h"
#include "game/views/shop/ShopView.h"

namespace {

using namespace App::Runtime;
using ZEL::Core::UI::UIViewRegistry;

class Boxes : public Seams::IAdBoxCounts {
 public:
  std::int32_t GetAllBoxCount() override { return 20; }
  std::int32_t GetAllBoxCurWatchADResidueCount() override { return 0; }
};

// The tester names its screens; a view of that name is open.
bool IsOpenNamed(std::string_view name) {
  const auto* info = UIViewRegistry::FindByName(name);
  const auto* views = info == nullptr ? nullptr : ZEL::Core::UI::UIManager::Instance()->GetViews(info->type);
  return views != nullptr && !views->empty();
}

class AchieveLabTourTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    hub = WaitFor<View::MainCityView>();
    ASSERT_NE(hub, nullptr);
  }
  // Runs the tester (branch draws in the order given, then 100s) until the
  // hub's state runs again; the screens seen on the way.
  std::set<std::string> Tour(std::deque<int> draws) {
    AutoTest tester(std::make_shared<SceneSurface>(), 7);
    tester.SetDraw([&draws] {
      if (draws.empty()) return 100;
      const int d = draws.front();
      draws.pop_front();
      return d;
    });
    tester.Start();
    std::set<std::string> seen;
    for (int frame = 0; frame < 6000; ++frame) {
      Pump();
      tester.Tick(Engine::Time::deltaTime());
      bool mine = false;
      for (const char* name : {"AchievementMainView", "AchievementView", "MysteryView", "WatchAdToTimeView", "ActivityView",
                               "GainsDialogView"})
        if (IsOpenNamed(name)) {
          seen.insert(name);
          mine = true;
        }
      if (tester.RunningState() == 1 && !mine && !seen.empty()) return seen;
      EXPECT_LT(tester.IdleFrames(), 600) << "no screen of the scripts is open";
      if (tester.IdleFrames() >= 600) return seen;
    }
    ADD_FAILURE() << "the hub's state never came back; running " << tester.RunningState();
    return seen;
  }
  std::shared_ptr<View::MainCityView> hub;
};

TEST_F(AchieveLabTourTest, TheAchievementScreenIsUsedWithItsTitlePickerAndLeft) {
  Tap(hub->ControllerAs<View::MainCityViewController>()->Btn[0], 5);
  // First showing: tab 2 and the titles; second: tab 3 and back.
  const auto seen = Tour({80, 20});
  EXPECT_TRUE(seen.contains("AchievementMainView"));
  EXPECT_TRUE(seen.contains("AchievementView"));
  EXPECT_FALSE(IsOpen<View::AchievementMainView>());
  EXPECT_FALSE(IsOpen<View::AchievementView>());
}

TEST_F(AchieveLabTourTest, TheLabIsUsedWithItsAddTimeScreenAndLeftWithAClaim) {
  auto& lab = *QXArchitecture::Interface().GetModel<MysteryModel>();
  lab.OnHookUnixTime = Clock().Now() - 600.0;
  Tap(hub->ControllerAs<View::MainCityViewController>()->Btn[11], 5);
  const int ads = lab.WatchAdAllCount;
  const auto seen = Tour({80, 20});
  EXPECT_TRUE(seen.contains("WatchAdToTimeView"));
  EXPECT_TRUE(seen.contains("GainsDialogView")) << "ten minutes were claimed";
  EXPECT_EQ(lab.WatchAdAllCount, ads + 1) << "one add-time ad";
  EXPECT_FALSE(IsOpen<View::MysteryView>());
}

TEST_F(AchieveLabTourTest, TheActivityIsClaimedAndLeft) {
  Seams::AdBoxCounts::Set(std::make_shared<Boxes>());
  if (UIViewRegistry::Find<View::ShopView>() == nullptr) View::ShopView::Register();
  View::ViewKit::Open<View::ShopView>();
  Pump(3);
  View::ViewKit::Open<View::ActivityView>(std::make_shared<View::ActivityParam>());
  Pump(5);
  auto& activity = *QXArchitecture::Interface().GetModel<ActivityModel>();
  const auto stage = activity.Activity.at(10000);
  const auto seen = Tour({});
  EXPECT_TRUE(seen.contains("ActivityView"));
  EXPECT_EQ(activity.Activity.at(10000), stage + 1);
}

}  // namespace
