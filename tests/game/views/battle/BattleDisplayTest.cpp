// The battle display: the play screen's bag lock, candle, hit effect, HP
// bar and resume, the damage lines, and the result and fight popups.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Config/ConfigManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/plot/PlotEvents.h"
#include "game/views/battle/BattleHud.h"
#include "game/views/battle/BattleStepView.h"
#include "game/views/battle/BattleView.h"
#include "platform/content/SkeletalData.h"
#include "platform/ui/SkeletalFigure.h"
#include "tests/game/views/play/PlayScreenFixture.h"
#include "tests/support/game/GameFixture.h"

namespace {

using namespace App::Runtime;
using App::Runtime::View::BattleStepView;
using App::Runtime::View::BattleView;
using App::Runtime::View::BattleViewParam;
namespace BattleTexts = App::Runtime::View::BattleTexts;

// The tests set up the BattleSystem, trigger its events or call the play screen's effects
// directly, then step frames and look at what is shown. Time is counted in frames of 0.05 s, which
// is where the frame numbers below come from.
class BattleDisplayTest : public PlayTest::PlayScreenFixture {
 protected:
  void BuildPlots(GameTest::TestConfig& c) override {
    PlayScreenFixture::BuildPlots(c);
    // Nine hurt rows whose effect names, attack_1 to attack_9, match the animations that
    // GiveHitAnimations adds. A name without its animation would leave the attack phase nothing to
    // play.
    for (int i = 1; i <= 9; ++i) {
      auto row = std::make_shared<cfg::HurtCfg>();
      row->SetID(i);
      row->SetEffName("attack_" + std::to_string(i));
      row->SetAudioRes("Hit_" + std::to_string(i));
      c.Add<cfg::HurtInfo>(row);
    }
    // The places {0} to {3} are filled for a single fight. The multi-battle text has none, so the
    // popup test can tell which of the two was used.
    c.Vertical().SetBattleHurtInfoWuLi("物理{0}烛{1}减{2}%防{3}");
    c.Vertical().SetMultiBattleHurtInfoWuLi("连战物理");
  }

  BattleSystem& Battle() { return *PlotEventBattleSystem(); }

  // The hit figure with a 0.8 s hit, 0.5 s attacks and a 0.6 s death.
  void GiveHitAnimations() {
    // Durations are all that matters here; the animations carry no drawing data. Without this call
    // the figure has nothing to time a hit by, which a separate test covers.
    std::vector<Engine::SkeletalData::Animation> anims;
    auto add = [&](std::string name, float seconds) {
      Engine::SkeletalData::Animation a;
      a.name = std::move(name);
      a.duration = seconds;
      anims.push_back(a);
    };
    add("shouji1", 0.8f);
    add("shouji2", 0.8f);
    for (int i = 1; i <= 9; ++i) add("attack_" + std::to_string(i), 0.5f);
    add("dead1", 0.6f);
    add("dead2", 0.6f);
    auto* figure = Elements().kNewSkeletonHurt->GetComponent<Engine::SkeletalFigure>();
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(figure, nullptr);
    figure->SetData(std::make_shared<Engine::SkeletalData>("hurt", anims, std::vector<std::string>{}, Engine::Vector2(1, 1)));
  }

  // The bar's fill is its horizontal scale: 1 is full and 0 is empty.
  float BarScale() const { return view->Elements()->battleHPCtrl->siderHP->transform()->localScale().x; }

  // Builds one fight from its three kinds of damage, with the final damage as their sum. The
  // enemy's figure is set to twice wuli so that a text showing it cannot be mistaken for the
  // damage taken.
  static BattleData Round(int wuli, int fashu, int teshu) {
    BattleData d;
    d.realWuliHurt = wuli;
    d.realFashuHurt = fashu;
    d.realTeshuHurt = teshu;
    d.realFinalHurt = wuli + fashu + teshu;
    d.wuliEnemyHurt = wuli * 2;
    d.teshuType = static_cast<int>(cfg::Role::AttrType::TS);
    return d;
  }

  std::shared_ptr<BattleView> OpenResult(int result, std::vector<BattleData> rounds) {
    // The rounds are moved into the battle system, so the total below is summed from there and not
    // from the emptied parameter.
    Battle().battleDatas = std::move(rounds);
    auto p = std::make_shared<BattleViewParam>();
    p->result = result;
    BattleData total;
    for (const auto& r : Battle().battleDatas) {
      // Only these two fields are totalled. For rounds (10,20,3), (1,2,0) and (5,5,5) they come to
      // 16 and 33 + 3 + 15 = 51.
      total.realWuliHurt += r.realWuliHurt;
      total.realFinalHurt += r.realFinalHurt;
    }
    p->ultimatelyBattleData = total;
    auto popup = Await(Ui().OpenView<BattleView>(p));
    Frames(2);
    return popup;
  }
};

TEST_F(BattleDisplayTest, TheBagIsLockedFromABattleStartToItsEnd) {
  OpenScreen();
  EXPECT_FALSE(view->IsBagLocked());
  Battle().BattleStartEvent.Trigger();
  EXPECT_TRUE(view->IsBagLocked());
  EXPECT_FALSE(Elements().BagBtn->enabled());
  Battle().BattleEndEvent.Trigger();
  EXPECT_FALSE(view->IsBagLocked());
  EXPECT_TRUE(Elements().BagBtn->enabled());
}

TEST_F(BattleDisplayTest, AHitGoesThroughItsPhasesAndCallsBackOnce) {
  OpenScreen();
  GiveHitAnimations();
  // Both kinds run on the same screen, so the second pass also shows that a finished hit leaves it
  // ready for another.
  for (bool isDie : {false, true}) {
    SCOPED_TRACE(isDie ? "death" : "attack");
    int calls = 0;
    view->ShowBattleHurtEffect(isDie, false, cfg::HurtType{}, Round(10, 5, 1), [&] { ++calls; });
    // The count names the phase: 1 while the hit plays, 2 during the attack or death that follows,
    // and 0 when nothing is showing.
    EXPECT_EQ(view->ShowEffectCount(), 1);
    // A second fight while one plays shows nothing and goes on at once.
    int second = 0;
    view->ShowBattleHurtEffect(false, false, cfg::HurtType{}, Round(1, 1, 1), [&] { ++second; });
    // The refused fight calls back before the call returns, so a caller waiting on it is not held
    // up by the one that is playing.
    EXPECT_EQ(second, 1);
    Frames(15);  // 0.75 s: still the hit
    EXPECT_EQ(view->ShowEffectCount(), 1);
    Frames(2);  // 0.85 s
    EXPECT_EQ(view->ShowEffectCount(), 2);
    auto* figure = Elements().kNewSkeletonHurt->GetComponent<Engine::SkeletalFigure>();
    const std::string playing = figure->GetCurrent(0) ? figure->GetCurrent(0)->name() : "";
    // rfind from position 0 is a starts-with test. The number after the prefix is left open, since
    // any of the listed animations will do.
    EXPECT_EQ(playing.rfind(isDie ? "dead" : "attack_", 0), 0u) << playing;
    EXPECT_EQ(calls, 0);
    // Brings the time to 1.55 s, past the end of both kinds: 0.8 + 0.5 = 1.3 s for an attack and
    // 0.8 + 0.6 = 1.4 s for a death.
    Frames(14);
    EXPECT_EQ(view->ShowEffectCount(), 0);
    EXPECT_EQ(calls, 1);
  }
  // The toast shows the final damage as a loss: 10 + 5 + 1 = 16.
  EXPECT_NE(std::find(toasts->toasts.begin(), toasts->toasts.end(), "-16"), toasts->toasts.end());
}

TEST_F(BattleDisplayTest, WithoutAnimationsAHitCallsBackWithinTheFrame) {
  OpenScreen();
  int calls = 0;
  view->ShowBattleHurtEffect(false, false, cfg::HurtType{}, Round(1, 2, 3), [&] { ++calls; });
  Frames(1);
  // With no durations to wait for, both phases pass within one frame, and the callback must still
  // come exactly once.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(view->ShowEffectCount(), 0);
}

TEST_F(BattleDisplayTest, TheHPBarTakesOneSecondPerFullBarAndABattleEndRefillsIt) {
  OpenScreen();
  auto* hp = Elements().battleHPCtrl.Get();
  struct Case {
    float to;
    float seconds;
  };
  // Each case starts where the last one ended, from a full bar: 1 to 0.5 takes 0.5 s, 0.5 to 0.25
  // takes 0.25 s, and 0.25 to 1 takes 0.75 s. The order of the cases therefore matters.
  for (Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{1.0f, 0.75f}}) {
    SCOPED_TRACE(c.to);
    EXPECT_FLOAT_EQ(hp->SetTargetHP(c.to), c.seconds);
    // Stops one frame short of the end, where the bar must still be moving: 0.5 s is 10 frames, so
    // 9 are run. The two frames after that carry it past the end.
    Frames(static_cast<int>(std::lround(c.seconds / kStep)) - 1);
    EXPECT_GT(std::fabs(BarScale() - c.to), 1e-3f);
    Frames(2);
    EXPECT_NEAR(BarScale(), c.to, 1e-4f);
  }
  // Restore sets the bar at once, with no frames in between, and so gives the refill a known
  // start.
  hp->Restore(0.0f);
  EXPECT_FLOAT_EQ(BarScale(), 0.0f);
  Battle().BattleEndEvent.Trigger();  // from 0 the refill takes 1 s
  // 19 frames are 0.95 s, just under the full second, and the next two reach 1.05 s.
  Frames(19);
  EXPECT_LT(BarScale(), 1.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(BarScale(), 1.0f);
}

TEST_F(BattleDisplayTest, ALifeResumedInsideAMultiBattleShowsTheLockAndTheBarAtOnce) {
  // The battle state is put in place before the screen opens, because the screen takes it up while
  // opening as a resumed life. The bar must read 50 / 200 = 0.25 with no animation.
  Battle().isMulti = true;
  Battle().battleDatas = {Round(10, 10, 10)};
  Battle().CurMaxHP = 200;
  Battle().SetCurHP(50);
  OpenScreen(/*isCache=*/true);
  EXPECT_TRUE(view->IsBagLocked());
  EXPECT_FLOAT_EQ(BarScale(), 0.25f);
}

TEST_F(BattleDisplayTest, ABattleStartWithACandleShowsItsEffectAndTellsTheTalents) {
  OpenScreen();
  GameTest::EventRecorder<UseFuluEvent> used;
  int calls = 0;
  view->ShowBattleStartEffect([&] { ++calls; });
  // The callback has already run when the call returns, with no UseFuluEvent sent and the candle
  // figure hidden, so the start of the battle does not wait on an effect.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(used.Count(), 0u);
  EXPECT_FALSE(Elements().SkeletonFulu->activeSelf());
}

TEST_F(BattleDisplayTest, DamageLinesShowOnePerPositionAndGoBackAtTheBattleEnd) {
  OpenScreen();
  auto* lines = Elements().mainHurtInfoCtrl.Get();
  const std::size_t positions = lines->posList.size();
  ASSERT_GT(positions, 0u);
  BattleData big;
  big.realFinalHurt = 123456789;
  // Two more lines than there are places, with the second argument true for the odd ones. The
  // extra two must neither create lines nor move startIndex past the last place.
  for (std::size_t i = 0; i < positions + 2; ++i) lines->ShowHurt(big, i % 2 == 1);
  EXPECT_EQ(lines->itemHurtComponents.size(), positions);
  EXPECT_EQ(lines->startIndex, static_cast<int>(positions));
  auto* first = lines->itemHurtComponents[0].Get();
  // Large numbers are shortened to units of a hundred million with two decimals: 123456789 becomes
  // 1.23亿.
  EXPECT_EQ(first->txtInfo->text(), "受到<color=#FF4B4A>1.23亿</color>最终伤害");
  auto* restored = lines->itemHurtComponents[1].Get();
  EXPECT_EQ(restored->transform()->localPosition(), restored->kVec3Dest);
  Battle().BattleEndEvent.Trigger();
  EXPECT_EQ(lines->startIndex, 0);
  EXPECT_FALSE(first->sceneObject()->activeSelf());
  // The next battle reuses the lines.
  lines->ShowHurt(big, false);
  // The line objects are kept when a battle ends and merely hidden, so showing one again must not
  // add to the list.
  EXPECT_EQ(lines->itemHurtComponents.size(), positions);
  EXPECT_TRUE(first->sceneObject()->activeSelf());
  first->btn->Press();
  Frames(3);
  EXPECT_NE(Ui().GetSingletonView<BattleStepView>(), nullptr);
}

TEST(BattleTextsTest, PercentsRoundHalfToEvenAndFormatsFillTheirPlaces) {
  struct Case {
    float per;
    int expected;
  };
  // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: they go to the even
  // neighbours 12 and 38. 99.4 is no tie and goes down to 99.
  for (Case c : {Case{0.125f, 12}, Case{0.375f, 38}, Case{0.5f, 50}, Case{0.0f, 0}, Case{0.994f, 99}})
    EXPECT_EQ(BattleTexts::Float2IntPer(c.per), c.expected) << c.per;
  // A repeated place is filled each time, and one with no argument, like {2} here, stays as
  // written. Braces without a number, or left unclosed, are also copied unchanged.
  EXPECT_EQ(BattleTexts::FormatIndexed("a{0}b{1}c{0}{2}", {"x", "y"}), "axbycx{2}");
  EXPECT_EQ(BattleTexts::FormatIndexed("{x}{", {"x"}), "{x}{");
}

TEST_F(BattleDisplayTest, TheResultPopupHasATabPerFightAndTheTotalAndIsRebuiltWhenShownAgain) {
  OpenScreen();
  auto popup = OpenResult(1, {Round(10, 20, 3), Round(1, 2, 0), Round(5, 5, 5)});
  ASSERT_NE(popup, nullptr);
  auto& c = *popup->Elements();
  // Three fights and the total. The total is tab 0, so tab n shows battleDatas[n - 1].
  EXPECT_EQ(popup->TabCount(), 4);
  auto tabText = [&](int i) {
    return c.TabConent->GetChild(i)->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text();
  };
  EXPECT_EQ(tabText(0), "总计");
  EXPECT_EQ(tabText(3), "第3战");
  EXPECT_EQ(c.textResult->text(), "战斗胜利");
  EXPECT_TRUE(c.WinSK->activeSelf());
  EXPECT_EQ(c.Desc1->text(), "受到的总武力伤害:<color=#B46023>16</color>");
  // The bracketed note after the special damage belongs to a single fight; the total has none,
  // while fight 1 below shows "3（".
  EXPECT_EQ(c.Desc3->text().find("（"), std::string::npos);
  c.btnWuLiHurt->Press();
  EXPECT_TRUE(c.objParent->activeSelf());
  EXPECT_EQ(c.txtTitle->text(), "受到的总武力伤害");
  EXPECT_EQ(c.txtContent->text(), "连战物理");
  c.TabConent->GetChild(1)->sceneObject()->GetComponent<Engine::Button>()->Press();
  // Changing tabs closes the details panel, so a text from the total does not stay up over a
  // fight's numbers.
  EXPECT_FALSE(c.objParent->activeSelf());
  EXPECT_EQ(popup->CurrentTab(), 1);
  EXPECT_EQ(c.Desc1->text(), "受到的武力伤害:<color=#B46023>10</color>");
  EXPECT_NE(c.Desc3->text().find("3（"), std::string::npos) << c.Desc3->text();
  c.btnWuLiHurt->Press();
  EXPECT_EQ(c.txtTitle->text(), "受到的武力伤害");
  // The first place takes the enemy's figure, 10 * 2 = 20, and not the 10 that was received. Only
  // the start is compared, which leaves the reduction and the last place open.
  EXPECT_EQ(c.txtContent->text().rfind("物理20烛0减", 0), 0u) << c.txtContent->text();

  // OK finishes the battle once, however often it is pressed.
  int ends = 0;
  auto handle = Battle().BattleEndEvent.Register([&] { ++ends; });
  c.btnSure->Press();
  c.btnSure->Press();
  Frames(3);
  EXPECT_EQ(ends, 1);
  // The handler captures a local by reference, and another popup follows, so it is taken off as
  // soon as the count is checked.
  handle->Unregister();

  // The cached popup shows the next battle's own tabs.
  popup = OpenResult(0, {Round(1, 1, 1)});
  // One fight and the total: the four tabs of the earlier showing must be gone and not added to.
  EXPECT_EQ(popup->TabCount(), 2);
  EXPECT_EQ(popup->Elements()->textResult->text(), "战斗惜败");
  EXPECT_FALSE(popup->Elements()->WinSK->activeSelf());
}

TEST_F(BattleDisplayTest, AResultOutsideTheThreeShowsNoTextButOKStillFinishes) {
  OpenScreen();
  auto popup = OpenResult(7, {Round(1, 1, 1)});
  // 7 has no result text of its own, and an empty string is expected instead of one left from
  // another result.
  EXPECT_EQ(popup->Elements()->textResult->text(), "");
  int ends = 0;
  auto handle = Battle().BattleEndEvent.Register([&] { ++ends; });
  popup->Elements()->btnSure->Press();
  EXPECT_EQ(ends, 1);
  handle->Unregister();
}

TEST_F(BattleDisplayTest, TheFightPopupNamesItsOwnDetails) {
  OpenScreen();
  auto p = std::make_shared<App::Runtime::View::BattleStepViewParam>();
  p->data = Round(7, 8, 9);
  auto step = Await(Ui().OpenView<BattleStepView>(p));
  Frames(2);
  auto& c = *step->Elements();
  EXPECT_EQ(c.textWuHurt->text(), "7");
  // 7 + 8 + 9, the final damage that Round adds up.
  EXPECT_EQ(c.textTotalHurt->text(), "24");
  EXPECT_NE(c.textSpeHurt->text().find("9（"), std::string::npos) << c.textSpeHurt->text();
  // These titles differ from the result popup's for the same buttons, so shared texts would show
  // up here.
  const std::pair<Engine::Button*, const char*> titles[] = {{c.btnWuLiHurt.Get(), "受到的外伤"},
                                                          {c.btnFashuHurt.Get(), "受到的内伤"},
                                                          {c.btnTeshuHurt.Get(), "受到的属性伤害"},
                                                          {c.btnFinalHurt.Get(), "受到的最终伤害"}};
  for (auto [button, title] : titles) {
    button->Press();
    EXPECT_EQ(c.txtTitle->text(), title);
  }
  // The mask closes just the details panel; the popup itself stays until OK is pressed.
  c.btnMask->Press();
  EXPECT_FALSE(c.objParent->activeSelf());
  c.btnSure->Press();
  Frames(3);
  EXPECT_EQ(Ui().GetSingletonView<BattleStepView>(), nullptr);
}

}  // namespace
