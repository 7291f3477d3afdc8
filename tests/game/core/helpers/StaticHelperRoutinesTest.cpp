/*
 * Exercises the StaticHelper routines that reach into the running game: pausing, death, resuming a
 * stored life, waiting for the network, quitting, account data and timers. The typical test calls
 * a routine, pumps frames so that an alert can open, finds it through the fixture and presses a
 * button, then checks the recorded screens, the storage or the log. The helper's state is static,
 * so several tests put back what they changed before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertView.h"
#include "framework/ui/widgets/TimeCountDownComponent.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/controls/Button.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::AuthSource;
using App::Runtime::GameStorageSystem;
using App::Runtime::QXArchitecture;
using App::Runtime::StaticHelper;
using App::Runtime::UserDataManager;
using ZEL::App::Views::AlertView;
using ZEL::App::Views::AlertViewController;
using ZEL::App::Views::AlertViewParam;
using ZEL::Core::UI::UIManager;

class StaticHelperRoutinesTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EnableUi();
    Life();
    storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
    storage->Register(GameStorageSystem::kUserDataManager, *UserDataManager::Instance());
  }

  // The open alerts, newest last.
  std::vector<std::shared_ptr<AlertView>> Alerts() {
    // Views already closing are left out, so an alert that was just pressed does not count even if
    // the manager still lists it. The manager's list may be null, which gives an empty result.
    std::vector<std::shared_ptr<AlertView>> out;
    if (const auto* list = UIManager::Instance()->GetViews<AlertView>())
      for (const auto& v : *list)
        if (!v->IsClosing()) out.push_back(std::dynamic_pointer_cast<AlertView>(v));
    return out;
  }
  static std::shared_ptr<AlertViewParam> ParamOf(const AlertView& v) { return v.ParamAs<AlertViewParam>(); }
  static void Press(const AlertView& v, bool confirm) {
    // Goes through the controller's own buttons, so the handlers bound to the alert run as they
    // would for a player.
    auto* c = v.ControllerAs<AlertViewController>();
    (confirm ? c->btnConfirm : c->btnCancel)->Press();
  }

  GameStorageSystem* storage = nullptr;
};

// SetPause counts instead of toggling: two pauses give 2, the first resume leaves 1 with the scale
// still 0, and the second reaches 0 and restores the scale to 1.
TEST_F(StaticHelperRoutinesTest, PauseCounterDrivesTheTimeScale) {
  Engine::LogCapture log;
  StaticHelper::SetPause(true);
  StaticHelper::SetPause(true);
  EXPECT_TRUE(StaticHelper::Paused());
  StaticHelper::SetPause(false);
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);  // one pause still outstanding
  StaticHelper::SetPause(false);
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  // Checked before the surplus resume, because the capture holds everything logged since the test
  // began.
  EXPECT_FALSE(log.Contains(Engine::LogType::Error, "pause: "));
  StaticHelper::SetPause(false);  // one resume too many
  EXPECT_EQ(StaticHelper::bPause, -1);
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "pause: pause False, bPause :  -1, timeScale :  1"));
  EXPECT_TRUE(log.Contains(Engine::LogType::Log, "pause: pause True, bPause :  1"));
  StaticHelper::SetPause(true);  // back to 0: not paused, the scale stays 1
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(StaticHelperRoutinesTest, DeathMarksTheLifeAndOpensTheEndScreen) {
  // For (true, false) the end screen must report a natural death, with neither success nor tips.
  StaticHelper::DeadAction(true, false);
  EXPECT_TRUE(Life().IsDead);
  ASSERT_EQ(Screens().finishViews.size(), 1u);
  EXPECT_FALSE(Screens().finishViews[0]->IsSucc);
  EXPECT_TRUE(Screens().finishViews[0]->IsDeadNatual);
  EXPECT_FALSE(Screens().finishViews[0]->IsShowTips);
}

TEST_F(StaticHelperRoutinesTest, ContinueOffersAStoredLifeOnly) {
  StaticHelper::ContinueGame();
  // The frames give an alert its chance to appear; without them an empty list would prove nothing.
  Pump(20);
  EXPECT_TRUE(Alerts().empty());

  Life().SetStone(77);
  storage->SaveData();
  // The reset wipes the 77 from memory, so the value seen after confirming must come from the
  // store.
  Life().ResetValue();
  StaticHelper::ContinueGame();
  Pump(20);
  auto alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  auto param = ParamOf(*alerts[0]);
  EXPECT_EQ(param->title, "提示");
  EXPECT_EQ(param->content, "有上次行动数据，是否继续，取消会清除上次数据");
  EXPECT_EQ(param->btnConfirmText, "确定");
  EXPECT_EQ(param->btnCancelText, "取消");

  Press(*alerts[0], true);
  Pump(20);
  EXPECT_EQ(Life().stone(), 77);  // every participant took its part back
  ASSERT_EQ(Screens().mainViews.size(), 1u);
  EXPECT_TRUE(Screens().mainViews[0]->IsCache);
  EXPECT_EQ(Screens().hubCloses, 1);
  // Resuming does not use up the stored life, whereas declining the offer discards it.
  EXPECT_TRUE(storage->IsHasData());
}

TEST_F(StaticHelperRoutinesTest, DecliningDiscardsTheStoredLife) {
  storage->SaveData();
  // Taken after SaveData, so that the comparison below counts just the one save that declining
  // asks for.
  const int saves = Records().saveRequests;
  StaticHelper::ContinueGame();
  Pump(20);
  auto alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  Press(*alerts[0], false);
  Pump(20);
  EXPECT_FALSE(storage->IsHasData());
  EXPECT_EQ(Records().saveRequests, saves + 1);
  EXPECT_TRUE(Screens().mainViews.empty());
}

TEST_F(StaticHelperRoutinesTest, TheHubStaysWhenThePlayScreenCannotOpen) {
  storage->SaveData();
  // The attempt to open is still recorded, but it fails. The hub may close only after the play
  // screen is up, or the player would be left with neither.
  Screens().mainViewOpens = false;
  StaticHelper::ContinueGame();
  Pump(20);
  ASSERT_EQ(Alerts().size(), 1u);
  Engine::LogCapture log;
  Press(*Alerts()[0], true);
  Pump(20);
  EXPECT_EQ(Screens().mainViews.size(), 1u);
  EXPECT_EQ(Screens().hubCloses, 0);
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "did not open"));
}

TEST_F(StaticHelperRoutinesTest, WaitingForTheNetwork) {
  auto atOnce = StaticHelper::checkNetCan();
  EXPECT_TRUE(atOnce.IsCompleted());
  Pump(20);
  EXPECT_TRUE(Alerts().empty());

  bool reachable = false;
  // The probe is asked again while the wait lasts, so changing the variable ends the wait without
  // a press on the alert.
  StaticHelper::SetNetworkReachability([&] { return reachable; });
  auto waiting = StaticHelper::checkNetCan();
  Pump(30);
  EXPECT_FALSE(waiting.IsCompleted());
  auto alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(ParamOf(*alerts[0])->content, "网络不可用，请检查后重试");
  EXPECT_TRUE(ParamOf(*alerts[0])->onlyOneButton);
  reachable = true;
  Pump(2);
  EXPECT_TRUE(waiting.IsCompleted());
}

TEST_F(StaticHelperRoutinesTest, QuitAlertAndToasts) {
  int quits = 0;
  // Stands in for the real exit, which lets the test count the request. The press calls it
  // directly, with no frames pumped in between.
  StaticHelper::quitGameAction = [&] { ++quits; };
  StaticHelper::quitGameByCheck("账号异常");
  Pump(20);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(ParamOf(*Alerts()[0])->btnConfirmText, "退出游戏");
  Press(*Alerts()[0], true);
  EXPECT_EQ(quits, 1);
  // The action refers to a local counter and the member is static, so it must not outlive this
  // test.
  StaticHelper::quitGameAction = nullptr;
  // These three have no result to compare; they only have to run through a few frames.
  StaticHelper::ShowAdFailMsg();
  StaticHelper::ToastLanguageTextWithCountent("已复制");
  StaticHelper::PlayClickSound();
  Pump(5);
}

TEST_F(StaticHelperRoutinesTest, AccountCharactersTimersAndSmallRoutines) {
  StaticHelper::SetUserInfo(12345, "tap-1", static_cast<AuthSource>(2));
  EXPECT_EQ(StaticHelper::uid, "12345");
  EXPECT_EQ(StaticHelper::authId, "tap-1");
  EXPECT_NE(StaticHelper::authSource, AuthSource::AuthSource_Visitor);
  StaticHelper::SetUserInfo(1, "", AuthSource::AuthSource_Visitor);

  EXPECT_FALSE(StaticHelper::IsMo());
  // IsMo compares the chosen character with ruleCharacterID, so setting that id is enough to turn
  // it true.
  UserDataManager::Instance()->idCharacter = StaticHelper::ruleCharacterID;
  EXPECT_TRUE(StaticHelper::IsMo());
  EXPECT_EQ(StaticHelper::CombineCharacterPath("Role_1"), "Role_1");
  StaticHelper::UnLoadRoleSprite("");

  float lastReport = -1.0f;
  Engine::SceneObject* done = nullptr;
  // The 150 frames pumped below outlast the two seconds, after which the first callback receives
  // the timer's own scene object.
  auto* timer = StaticHelper::CreateTimer(2.0f, false, [&](Engine::SceneObject* o) { done = o; },
                                          [&](float left) { lastReport = left; }, "试炼");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->sceneObject()->name(), "Temp Timer-试炼");
  EXPECT_FLOAT_EQ(lastReport, 2.0f);  // reported at once
  Pump(150);
  EXPECT_EQ(done, timer->sceneObject());

  // Decoding is its own inverse: a second pass with the same key brings the text back.
  EXPECT_EQ(StaticHelper::Decode(StaticHelper::Decode("ghost-17", U'\x21'), U'\x21'), "ghost-17");
  EXPECT_EQ(StaticHelper::Decode("鬼新娘", U'\x100'), "鬼新娘");  // the low byte is 0
  // The decoded byte does not form valid UTF-8, so the result is the replacement character U+FFFD,
  // whose bytes are EF BF BD.
  EXPECT_EQ(StaticHelper::Decode("\x41", U'\x80'), "\xEF\xBF\xBD");  // no UTF-8 any more
  EXPECT_EQ(StaticHelper::GetLockCfg(42), nullptr);
}

}  // namespace
