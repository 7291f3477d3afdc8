// Every toast and alert of the game core, the systems and the save store goes
// through the one notices seam: with a headless double set, each route's
// notice reaches the double and nothing reaches the view manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/helpers/StaticHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/storage/StorageNotices.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/common/RunState.h"
#include "game/systems/mall/MallSystem.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::StaticHelper;

// A new fixture object is built for each test, so the double starts with empty lists. The test
// keeps its own shared pointer to it and reads back what the routes delivered after the seam has
// been pointed at the same object.
class NoticesRoutesTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Set after the base set-up, so this double is the one in place when the test body runs.
    App::Runtime::Seams::Notices::Set(notices);
  }
  std::shared_ptr<GameTest::RecordingNotices> notices = std::make_shared<GameTest::RecordingNotices>();
};

TEST_F(NoticesRoutesTest, EachRoutesToastOrAlertReachesTheDouble) {
  struct Case {
    const char* route;
    std::function<void()> act;
    std::string toast;  // or, when empty, the alert's text
    std::string alert;
  };
  const std::vector<Case> cases = {
      {"game core toast", [] { StaticHelper::ShowAdFailMsg(); }, "观影恶灵未就位，请稍后再试", ""},
      {"game core alert", [] { StaticHelper::quitGameByCheck("存档异常"); }, "", "存档异常"},
      {"systems' run state", [] { App::Runtime::RunState::Toast("使用物品失败"); }, "使用物品失败", ""},
      {"activities", [] { App::Runtime::ActivityModel().GetCurActivityRewardCfgByActivityID(-1); }, "活动暂未开启",
       ""},
      {"mall", [] { App::Runtime::MallSystem().OnPurchaseStatusEvent({App::Runtime::kTransactionComplete}); },
       "支付完成", ""},
      {"toast at a point (growth)", [] { App::Runtime::Seams::Notices::ToastAt("天赋发动", 0.5f, 0.3f); }, "天赋发动",
       ""},
      {"save store (its slot's default)",
       [] { App::Runtime::Seams::StorageNotices::Get()->ShowSaveFailedAlert(); }, "",
       ZEL::App::Storage::kSaveFailedAlertContent},
  };
  // The double is shared by the cases, so both lists are cleared first; a toast left from one
  // route would break the exact comparison of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    notices->toasts.clear();
    notices->alerts.clear();
    c.act();
    // An empty toast text selects the alert branch: the quitGameByCheck case expects one alert
    // reading 存档异常 and no toast at all.
    if (!c.toast.empty()) {
      EXPECT_EQ(notices->ToastTexts(), std::vector<std::string>{c.toast});
      EXPECT_TRUE(notices->alerts.empty());
    } else {
      // Asserted rather than expected, because the next line indexes the first alert.
      ASSERT_EQ(notices->alerts.size(), 1u);
      EXPECT_EQ(notices->alerts[0]->content, c.alert);
      EXPECT_TRUE(notices->toasts.empty());
    }
  }
  // This counter is not cleared between cases, so it covers the whole run of the table.
  EXPECT_EQ(notices->spinnerCloses, 1) << "the mall's paid order closes the spinner through the notices";
}

}  // namespace
