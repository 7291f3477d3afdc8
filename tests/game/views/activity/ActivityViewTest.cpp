// The ad-count activity screen over the sample activity (10000: stages
// needing 2, 4, ... boxes opened today) from the real game start: the
// bottom line by state, one claim per stage while the shop screen is open,
// the advance to the next stage, the last stage, and what a showing leaves
// behind when it closes.
#include <gtest/gtest.h>

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/common/ViewKit.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"
#include "tests/support/game/ScreenFixture.h"
#include "game/views/shop/ShopView.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Boxes opened today, as the ad-box shop would count them.
class FakeBoxes : public Seams::IAdBoxCounts {
 public:
  // The two counts differ by opened, whatever the total: with opened = 2 they read 20 and 18.
  std::int32_t GetAllBoxCount() override { return 20; }
  std::int32_t GetAllBoxCurWatchADResidueCount() override { return 20 - opened; }
  std::int32_t opened = 0;
};

// Each test drives the screen through boxes->opened and reads results from the model, the rows,
// the toasts and the two counters. The counters are bumped by the callbacks that Open() puts in
// the view's parameter.
class ActivityViewTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    // The fake has to be in place before the refresh below, so that a test's box count comes from
    // it and not from what the start installed.
    Seams::AdBoxCounts::Set(boxes);
    // Registers the shop screen only when the registry has no entry for it, so an earlier
    // registration is left as it is.
    if (ZEL::Core::UI::UIViewRegistry::Find<ShopView>() == nullptr) ShopView::Register();
    // Puts the activity back to stage 0 with IsDone false, so a test does not depend on earlier
    // claims. The last test uses the same call as its new day.
    Model().RefreshAdTimes(true);
  }
  static ActivityModel& Model() { return *QXArchitecture::Interface().GetModel<ActivityModel>(); }
  std::shared_ptr<ActivityView> Open() {
    auto param = std::make_shared<ActivityParam>();
    // Both callbacks write into the fixture, so the counts add up over every Open() of one test
    // instead of starting at zero for each showing.
    param->SetShowText = [this] { ++showTexts; };
    param->RefreshActiveInfo = [this] { ++activeInfos; };
    auto view = OpenAndWait<ActivityView>(param);
    Pump(3);
    return view;
  }
  static ActivityViewController& Of(const ActivityView& v) { return *v.ControllerAs<ActivityViewController>(); }
  // The one bottom object shown.
  static std::string Bottom(const ActivityView& v) {
    // Names of active objects are joined with "+". Two at once would give, say,
    // "NotQualified+GetReward", so comparing with a single name also proves that the others are
    // hidden.
    std::string shown;
    const auto& c = Of(v);
    for (const auto& [name, o] : {std::pair{"NotQualified", c.NotQualified}, std::pair{"NotSelected", c.NotSelected},
                                  std::pair{"GetReward", c.GetReward}, std::pair{"Received", c.Received}})
      if (o->activeSelf()) shown += (shown.empty() ? "" : "+") + std::string(name);
    return shown;
  }
  int Dialogs() const {
    // GetViews gives null when there is no list for the type, which counts as no dialog.
    const auto* d = UI()->GetViews<GainsDialogView>();
    return d == nullptr ? 0 : static_cast<int>(d->size());
  }
  static bool Grey(ActivityItem* row) {
    return Engine::UIMaterial::Of(row->GetBtn->sceneObject()->GetComponent<Engine::Image>()) == Engine::Material::Grey();
  }

  // Shared with the seam from SetUp, so setting boxes->opened in a test needs no second Set.
  std::shared_ptr<FakeBoxes> boxes = std::make_shared<FakeBoxes>();
  int showTexts = 0;
  int activeInfos = 0;
};

TEST_F(ActivityViewTest, BelowTheConditionNothingCanBeClaimed) {
  // One box is under the first stage's need of 2. It is set before Open() so that the first
  // drawing already sees it.
  boxes->opened = 1;
  auto view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Of(*view).title->text(), "开箱有礼");
  EXPECT_EQ(Bottom(*view), "NotQualified");
  ASSERT_EQ(view->Items().size(), 3u);
  EXPECT_TRUE(Grey(view->Items()[0]));
  // The shop has to be open here, because a claim without it does nothing at all and the toast
  // below would not show the condition being refused.
  ViewKit::Open<ShopView>();
  Pump(3);
  Tap(view->Items()[0]->GetBtn);
  EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "条件未达成"), Toasts().end());
  EXPECT_EQ(Dialogs(), 0);
  // The map holds the index of the current stage, so 0 means the ladder did not move.
  EXPECT_EQ(Model().Activity.at(10000), 0);
}

TEST_F(ActivityViewTest, OneItemPerStageWhileTheShopIsOpenThenTheNextStage) {
  // Exactly the first stage's need, so this also checks that reaching the number is enough.
  boxes->opened = 2;
  auto view = Open();
  EXPECT_EQ(Bottom(*view), "NotSelected");
  ASSERT_EQ(view->Items().size(), 3u);
  EXPECT_FALSE(Grey(view->Items()[0]));
  EXPECT_EQ(Model().NowResName, "Activity/Figure_SuWanQing");

  // Without the shop screen a claim does nothing.
  Tap(view->Items()[1]->GetBtn);
  EXPECT_EQ(Dialogs(), 0);
  EXPECT_FALSE(Model().ConfirmGetRewardByActivityID(10000));

  ViewKit::Open<ShopView>();
  Pump(3);
  // Read after the shop is open, so the later comparison covers the claim and not the opening of
  // the shop.
  const int saves = Model().SaveCount();
  Tap(view->Items()[1]->GetBtn, 5);
  ASSERT_EQ(Dialogs(), 1);
  auto dialog = std::dynamic_pointer_cast<GainsDialogView>(UI()->GetViews<GainsDialogView>()->back());
  ASSERT_TRUE(dialog->Rows() && !dialog->Rows()->empty());
  EXPECT_EQ(dialog->Rows()->front().itemID, 4005003);
  EXPECT_EQ(dialog->Rows()->front().itemCount, 100);
  EXPECT_EQ(Model().Activity.at(10000), 1) << "the next stage";
  // Claimed flags are kept per stage: index 0 is the stage just taken, while Activity has already
  // moved on to 1.
  EXPECT_TRUE(Model().ActivityRewardDatas.at(10000)[0]);
  EXPECT_GT(Model().SaveCount(), saves);
  EXPECT_GE(showTexts, 1);
  EXPECT_EQ(activeInfos, 1);
  Pump(30);
  EXPECT_FALSE(IsOpen<ActivityView>()) << "a claim closes the screen";
  // The local shared_ptr keeps the closed view alive, which is what allows its rows to be read
  // here.
  EXPECT_TRUE(view->Items().empty()) << "the rows go with the showing";
  EXPECT_FALSE(ZEL::Manager::ResManager::IsLoaded("Activity/Figure_SuWanQing"));

  // The second stage needs 4: the reused screen shows its rows, not qualified.
  view = Open();
  // opened is still 2, so the stage that was just reached starts out unqualified.
  EXPECT_EQ(Model().GetCurActivityRewardCfgByActivityID(10000)->ID(), 10002);
  EXPECT_EQ(Bottom(*view), "NotQualified");
  ASSERT_EQ(view->Items().size(), 3u);
  EXPECT_EQ(view->Items()[1]->itemID, 600101);
}

TEST_F(ActivityViewTest, AfterTheLastStageTheDayIsDoneAndTheStageReadsAsReceived) {
  ViewKit::Open<ShopView>();
  Pump(3);
  // The fake's whole total, enough for each stage in turn, as the check inside the loop confirms.
  boxes->opened = 20;
  const auto stages = Model().ActivityRewardDatas.at(10000).size();
  // Each pass claims one stage. The long pump lets the claimed screen close before the next pass
  // opens it for the following stage.
  for (std::size_t k = 0; k < stages; ++k) {
    auto view = Open();
    ASSERT_EQ(Bottom(*view), "NotSelected") << k;
    Tap(view->Items()[0]->GetBtn, 5);
    Pump(30);
  }
  EXPECT_TRUE(Model().IsDone);
  EXPECT_TRUE(Model().ConfirmGetRewardByActivityID(10000)) << "clamped to the last stage";
  auto view = Open();
  EXPECT_EQ(Bottom(*view), "Received");
  EXPECT_TRUE(view->IsGetReward());
  EXPECT_TRUE(Grey(view->Items()[0]));
  // Dialogs from the earlier claims may still be open, so the refused tap is judged against this
  // count and not against zero.
  const int dialogs = Dialogs();
  Tap(view->Items()[0]->GetBtn);
  EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "已经领取过"), Toasts().end());
  EXPECT_EQ(Dialogs(), dialogs);

  // A new day starts the ladder again.
  Model().RefreshAdTimes(true);
  EXPECT_FALSE(Model().IsDone);
  EXPECT_EQ(Model().Activity.at(10000), 0);
}

}  // namespace
}  // namespace LifeScreensTest
