#include <gtest/gtest.h>

#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/userdata/GlobalUserData.h"
#include "tests/game/systems/SystemsFixture.h"

namespace SystemsTest {
namespace {

using cfg::Role::AttrType;
namespace Key = App::Runtime::AttrSourceKey;

class FetterSystemTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
    recorder = std::make_unique<GameTest::EventRecorder<App::Runtime::FetterCountChange>>();
  }
  void TearDown() override {
    recorder.reset();
    SystemsFixture::TearDown();
  }
  std::vector<int> Counts() const {
    std::vector<int> out;
    for (const auto& e : recorder->Events()) out.push_back(e.count);
    return out;
  }
  // Made after the fixture's fresh world.
  std::unique_ptr<GameTest::EventRecorder<App::Runtime::FetterCountChange>> recorder;
};

TEST_F(FetterSystemTest, ASetIsActiveWhileEveryMemberIsHeld) {
  // Set 1: soul, paranormal item (the mirror) and medium; set 2: mirror and sword.
  Souls().AddSoulItem(kSoulA);
  Treasures().AddTreasure(kSword, 1);
  ZhenFa().AddZhenFa(kMediumA, 0);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(Life().listSoulFetter.empty());

  // The mirror completes both, in the order of its sets: one check and one event each.
  recorder->Clear();
  Treasures().AddTreasure(kMirror, 0);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Life().listSoulFetter, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::FetterAttr), 10);
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::FetterAttr), 5);
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrCtrl(AttrType::ZLP)->Attrs().Get(Key::FettrAttr), 20);

  // The soul added again while held: no second entry, no second activation.
  Souls().AddSoulItem(kSoulA);
  EXPECT_EQ(FetterModel().getCurListByFetterId(1).size(), 3u);
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::FetterAttr), 10);

  // One member leaves: both lists go back once.
  recorder->Clear();
  Souls().RemoveSoulItem(kSoulA, false);
  EXPECT_EQ(Counts(), (std::vector<int>{1}));
  EXPECT_EQ(Life().listSoulFetter, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::FetterAttr), 0);
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrCtrl(AttrType::ZLP)->Attrs().Get(Key::FettrAttr), 0);
}

TEST_F(FetterSystemTest, ASetWithoutMembersNeverActivates) {
  Fetters().checkFetterIsactivation(3);
  Fetters().RemoveFetter({3}, kMirror);
  EXPECT_TRUE(Life().listSoulFetter.empty());
  EXPECT_EQ(HeroUnder(AttrType::ZS, Key::FetterAttr), 0);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0}));
  // A set without a row: nothing at all.
  Fetters().checkFetterIsactivation(99);
  EXPECT_EQ(recorder->Count(), 2u);
}

TEST_F(FetterSystemTest, ANewLifeHoldsNoMembers) {
  Souls().AddSoulItem(kSoulS);  // set 4 complete
  ASSERT_EQ(Life().listSoulFetter, (std::vector<std::int32_t>{4}));
  Fetters().initEachGame();
  EXPECT_TRUE(FetterModel().fetterDict.empty());
  // The earlier life's active sets are the run state's to reset.
  EXPECT_EQ(Life().listSoulFetter, (std::vector<std::int32_t>{4}));
}

TEST_F(FetterSystemTest, TheMembersLine) {
  Treasures().AddTreasure(kMirror, 0);
  // Tab types: the soul 1, the item 2, the medium 3.
  EXPECT_EQ(Fetters().getStrByFetterId(1, {kSoulA, kMirror, kMediumA, 999}, false),
            "[2]<color=#A9B1BA>鬼新娘</color> [1]<color=#9C4BE5>青铜古镜</color> <color=#A9B1BA>灵媒甲</color> ");
  EXPECT_EQ(Fetters().getStrByFetterId(1, {kSoulA, kMediumA}, true),
            "[2]<color=#9C4BE5>鬼新娘</color> <color=#9C4BE5>灵媒甲</color> ");
  EXPECT_EQ(Fetters().getStrByFetterId(1, {}, true), "");
  EXPECT_EQ(Fetters().GetFettersCfgList({2, 99, 1}).size(), 2u);
}

TEST_F(FetterSystemTest, HeldListsTravelWithTheLifeAsCopies) {
  Treasures().AddTreasure(kMirror, 0);
  FetterModel().percentageDict[17] = 3;
  RunSave().SaveData();
  FetterModel().AddFetterDict(2, kSword);
  EXPECT_EQ(Records().global->fetterDict->at(2), (std::vector<std::int32_t>{kMirror}));
  FetterModel().UseData(*Records().global);
  EXPECT_EQ(FetterModel().getCurListByFetterId(2), (std::vector<std::int32_t>{kMirror}));
  EXPECT_EQ(FetterModel().GetPercentageDict().at(17), 3);
}

}  // namespace
}  // namespace SystemsTest
