// A life left in the middle and taken up again from the hub's continue
// offer, played to its end and back to the hub with the account saved; and
// the immortal offer's refresh limit and mask.

#include "game/core/plot/PlotManager.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/ViewTaps.h"
#include "tests/support/game/StorageTestSupport.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Storage::StorageManager;
using Outcome = HeadlessPlayDriver::Outcome;

class LifeRoadTest : public GameTest::ScreenFixture {
 protected:
  // Lets the archive writes finish.
  void SettleSaves() { ASSERT_TRUE(StorageTest::SettleWrites([this] { Pump(); })); }
  // Ends the life on its end screen with the ×1 collect and returns to the hub.
  void CollectAndReturn(Outcome outcome) {
    if (outcome == Outcome::PlotKill) {
      auto param = std::make_shared<TimeLapseViewParam>();
      param->PlotDefine = PlotManager::Instance()->CurPlotDefine();
      auto lapse = OpenAndWait<TimeLapseView>(param);
      auto* c = lapse->ControllerAs<TimeLapseViewController>();
      Tap(c->EndButton);
      Tap(c->SingleButton, 10);
    } else {
      auto finish = WaitFor<FinishView>();
      ASSERT_NE(finish, nullptr) << HeadlessPlayDriver::OutcomeName(outcome);
      Tap(finish->ControllerAs<FinishViewController>()->buttonOnce, 10);
    }
    ConfirmGains();
  }
};

TEST_F(LifeRoadTest, ALifeLeftInTheMiddleIsTakenUpFromTheHubAndPlayedToItsEndAndSaved) {
  Start();
  SetUpLifeFromHub();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 1u);
  PlayLife(6);
  ASSERT_TRUE(RunSave().IsHasData());
  const std::int32_t year = RunState().LifeCurr();
  SettleSaves();

  // The player leaves: the play screen goes and the life's state in memory
  // with it; only the run save is left.
  UI()->CloseView(std::type_index(typeid(View::MainView)));
  RunState().ResetValue();
  PlotManager::Instance()->ResetValue();
  Pump(5);
  ASSERT_NE(RunState().LifeCurr(), year);

  OpenAndWait<MainCityView>();
  AnswerAlert(true);
  for (int i = 0; i < 60 && GameTest::MainViewDouble::Openings().size() < 2; ++i) Pump();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 2u);
  EXPECT_TRUE(GameTest::MainViewDouble::Openings()[1]->IsCache);
  EXPECT_EQ(RunState().LifeCurr(), year) << "the life goes on where it was left";

  const int progress = StorageManager::Progress();
  const auto outcome = PlayLife();
  CollectAndReturn(outcome);
  EXPECT_NE(WaitFor<MainCityView>(), nullptr);
  EXPECT_FALSE(RunSave().IsHasData());
  SettleSaves();
  EXPECT_GT(StorageManager::ProgressOnDisk(), progress) << "the collected life is on disk";
  EXPECT_EQ(StorageManager::ProgressOnDisk(), StorageManager::Progress());
  Pump(10);
  EXPECT_FALSE(ContinueOfferOpen());
}

TEST_F(LifeRoadTest, TheOfferRefreshesOnceByAdOnceFreeThenToastsAndItsMaskDoesNotDismissIt) {
  Start();
  SetUpLifeFromHub();
  auto& a = QXArchitecture::Interface();
  auto* immortal = a.GetSystem<ImmortalSystem>();
  auto* model = a.GetModel<ImmortalModel>();
  RunState().SetLifeCurr(immortal->NextImmortalDefine()->Years());
  immortal->JudgeUpStage();
  auto offer = WaitFor<ImmortalSelectTalentView>();
  ASSERT_NE(offer, nullptr);
  auto* c = offer->ControllerAs<ImmortalSelectTalentViewController>();
  Pump(40);  // the opening

  // A tap on the mask around the offer leaves it open.
  const auto tap = ZelTest::TapCorner();
  EXPECT_TRUE(tap.hit) << "the mask is there";
  EXPECT_EQ(tap.hitPath.find("ImmortalSelectTalentView"), std::string::npos) << tap.hitPath;
  Pump(30);
  EXPECT_TRUE(IsOpen<ImmortalSelectTalentView>());

  Tap(c->refreshButton, 10);  // the first of the life: by ad
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(model->isWatchAD, 1);
  Tap(c->refreshButton, 10);  // then one free
  EXPECT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(model->isWatchAD, 2);
  Tap(c->refreshButton, 10);  // then the limit
  EXPECT_EQ(model->isWatchAD, 2);
  EXPECT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(Toasts().back(), ImmortalSystem::kRefreshLimit);

  // The pick opens the next stage's one free refresh.
  Tap(c->selectTalentButton, 10);
  EXPECT_FALSE(IsOpen<ImmortalSelectTalentView>());
  RunState().SetLifeCurr(immortal->NextImmortalDefine()->Years());
  immortal->JudgeUpStage();
  offer = WaitFor<ImmortalSelectTalentView>();
  ASSERT_NE(offer, nullptr);
  c = offer->ControllerAs<ImmortalSelectTalentViewController>();
  EXPECT_FALSE(c->ADimage->sceneObject()->activeSelf());
  Tap(c->refreshButton, 10);
  EXPECT_EQ(model->isWatchAD, 3);
  EXPECT_EQ(ad->requests.size(), 1u);
}

}  // namespace
}  // namespace LifeScreensTest
