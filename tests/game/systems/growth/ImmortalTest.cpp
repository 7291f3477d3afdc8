/*
 * Follows a path of stages through one life, from choosing it to the last talent taken.
 * ConfirmImmortalType picks the path, JudgeUpStage opens an offer on the fake screen when the
 * life's progress reaches the next stage, and SelectTalent takes the offered talent and moves on
 * to the stage after. RefreshOffer swaps the talent of an open offer in place. The path's state is
 * split between ImmortalModel, with type, gains and refresh counts, and ImmortalSystem, with next
 * index and last year, and both halves must survive a save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "tests/game/systems/growth/GrowthFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::GameStorageSystem;
using App::Runtime::ImmortalModel;
using App::Runtime::ImmortalSystem;
using GameTest::FakeAd;

// Path 1: stages at years 5, 10 and 10; path 2: storeys 2 and 4.
class ImmortalTest : public GrowthTest::GrowthFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    struct Stage {
      int id, type, years, storey;
      const char* name;
      const char* stage;
      std::vector<int> talents;
    };
    // Stages 2 and 3 share year 10 on purpose, to show that one year passes only one stage. Path 2
    // leaves the years at 0 and is driven by storey.
    const Stage stages[] = {
        {1, 1, 5, 0, "白狐", "一阶", {101, 102, 103}}, {2, 1, 10, 0, "白狐", "二阶", {104, 105}},
        {3, 1, 10, 0, "白狐", "三阶", {106}},          {10, 2, 0, 2, "青龙", "初阶", {101}},
        {12, 2, 0, 4, "青龙", "高阶", {102}},
    };
    for (const Stage& s : stages) {
      auto row = std::make_shared<cfg::Immortal::ImmortalCfg>();
      row->SetID(s.id);
      row->SetImmortalType(s.type);
      row->SetYears(s.years);
      row->SetStorey(s.storey);
      row->SetName(s.name);
      row->SetStage(s.stage);
      row->SetAddTal(s.talents);
      config.Add<cfg::Immortal::Immortals>(row);
    }
    // Quality steers the refresh: stage 1 has two S talents to switch between, stage 2 only one.
    const struct {
      int id;
      cfg::TypeQuality quality;
    } talents[] = {{101, cfg::TypeQuality::B}, {102, cfg::TypeQuality::S}, {103, cfg::TypeQuality::S},
                   {104, cfg::TypeQuality::S}, {105, cfg::TypeQuality::A}, {106, cfg::TypeQuality::SS}};
    for (const auto& t : talents) {
      auto row = GameTest::TalentRow(t.id);
      row->SetQuality(t.quality);
      row->SetAttrDesc("效果" + std::to_string(t.id));
      config.Add<cfg::Talent>(row);
    }
  }
  // Plot type 1 makes the stages go by year. It is set before the life is first touched.
  void SetUp() override {
    GrowthFixture::SetUp();
    Systems().plotType = 1;
    Life();
  }
  ImmortalSystem& Path() { return System<ImmortalSystem>(); }
  ImmortalModel& State() { return Model<ImmortalModel>(); }
  // The year changes to `year` and the play screen asks for a stage.
  void YearIs(int year) {
    Life().SetLifeCurr(year);
    Path().JudgeUpStage();
  }
  // Takes the offer opened last and returns its talent, since the draw is random and a test cannot
  // know it beforehand.
  int PickOffered() {
    auto param = Offer().opened.back();
    EXPECT_TRUE(Path().SelectTalent(param));
    return param->talentID;
  }
};

TEST_F(ImmortalTest, StagesAreOfferedOncePassedOnePerYear) {
  ImmortalSystem& path = Path();
  path.ConfirmImmortalType(1);
  YearIs(3);
  EXPECT_TRUE(Offer().opened.empty());
  YearIs(7);  // year 5 was jumped over
  ASSERT_EQ(Offer().opened.size(), 1u);
  // Keeps the offer object itself, to prove later that the second showing is the same one and that
  // it cannot be taken twice.
  const auto offer = Offer().opened[0];
  EXPECT_EQ(offer->immortalCfg->ID(), 1);
  const std::vector<int> stage1 = {101, 102, 103};
  EXPECT_NE(std::find(stage1.begin(), stage1.end(), offer->talentID), stage1.end());
  path.JudgeUpStage();  // shown again as it was, not drawn again
  ASSERT_EQ(Offer().opened.size(), 2u);
  EXPECT_EQ(Offer().opened[1], offer);

  const int first = PickOffered();
  EXPECT_EQ(State().gains, std::vector<int>{first});
  EXPECT_EQ(Life().listTalent, std::vector<int>{first});
  // The year of the choice is remembered, not the stage's own year 5. It is what blocks a second
  // stage in the same year.
  EXPECT_EQ(path.years, 7);
  EXPECT_EQ(path.nextIndex, 1);
  EXPECT_EQ(Offer().closes, 1);
  EXPECT_EQ(Play().petAnimations, 1);
  EXPECT_FALSE(path.SelectTalent(offer));  // taken already

  // Still year 7, and stage 2 waits for year 10, so nothing opens.
  path.JudgeUpStage();
  EXPECT_EQ(Offer().opened.size(), 2u);
  YearIs(12);
  ASSERT_EQ(Offer().opened.size(), 3u);
  EXPECT_EQ(Offer().opened.back()->immortalCfg->ID(), 2);
  PickOffered();
  YearIs(12);  // the third stage shares the point: not in the same year
  EXPECT_EQ(Offer().opened.size(), 3u);
  // Stage 3 has been due since year 10 and needs only a year other than 12, in which stage 2 was
  // taken.
  YearIs(13);
  ASSERT_EQ(Offer().opened.size(), 4u);
  EXPECT_EQ(Offer().opened.back()->immortalCfg->ID(), 3);
  EXPECT_EQ(Offer().opened.back()->talentID, 106);
  PickOffered();
  // Past the last stage there is no next one, so even year 40 opens nothing.
  EXPECT_EQ(path.NextImmortalDefine(), nullptr);
  YearIs(40);
  EXPECT_EQ(Offer().opened.size(), 4u);
}

TEST_F(ImmortalTest, TheMysteryModeGoesByStorey) {
  Systems().plotType = 2;
  Path().ConfirmImmortalType(2);
  YearIs(1);
  EXPECT_TRUE(Offer().opened.empty());
  // The same life counter is now measured against the storey: 1 is short of storey 2, and 2
  // reaches it.
  YearIs(2);
  ASSERT_EQ(Offer().opened.size(), 1u);
  EXPECT_EQ(Offer().opened[0]->immortalCfg->ID(), 10);
  Systems().plotType = 0;  // neither mode: no stage point
  PickOffered();
  // 9 is well past storey 4 of the next stage, but with plot type 0 it is not compared. The open
  // offer could still be taken.
  YearIs(9);
  EXPECT_EQ(Offer().opened.size(), 1u);
}

TEST_F(ImmortalTest, TheFirstRefreshTakesAnAdThenOneFreePerOffer) {
  EnableUi();
  auto ad = std::make_shared<FakeAd>();
  ZEL::App::Services::IAd::SetCurrent(ad);
  ImmortalSystem& path = Path();
  path.ConfirmImmortalType(1);
  YearIs(5);
  auto offer = Offer().opened.back();
  std::vector<bool> results;
  const auto done = [&](bool changed) { results.push_back(changed); };

  // A refused ad reports false through the callback and costs nothing: the talent stays and no
  // refresh is counted.
  ad->mode = FakeAd::Mode::Refuse;
  const int before = offer->talentID;
  path.RefreshOffer(offer, done);
  // The ad answers later, so the frames are pumped before the results are read.
  Pump(5);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(State().isWatchAD, 0);
  EXPECT_EQ(offer->talentID, before);

  ad->mode = FakeAd::Mode::Reward;
  const int saves = Records().saveRequests;
  path.RefreshOffer(offer, done);
  Pump(5);
  // Two requests by now, the refused one and this one. The count staying at 2 below proves that
  // the later refreshes are free.
  ASSERT_EQ(ad->requests.size(), 2u);
  EXPECT_EQ(ad->requests.back().adName, "广告点9");
  EXPECT_EQ(results.back(), true);
  EXPECT_EQ(State().isWatchAD, 1);
  EXPECT_GT(Records().saveRequests, saves);
  // The first draw may be any of the three, but a refresh gives an S talent, so 101 is ruled out.
  EXPECT_TRUE(offer->talentID == 102 || offer->talentID == 103);
  const int afterAd = offer->talentID;

  path.RefreshOffer(offer, done);  // free, no ad
  EXPECT_EQ(ad->requests.size(), 2u);
  EXPECT_EQ(results.back(), true);
  EXPECT_EQ(offer->talentID, afterAd == 102 ? 103 : 102);  // another S talent
  EXPECT_EQ(State().isRefreTalent, 0);
  // The free refresh of this offer is spent, so this one fails with a toast and without asking for
  // an ad.
  path.RefreshOffer(offer, done);
  EXPECT_EQ(results.back(), false);
  EXPECT_EQ(Notices().ToastTexts(), std::vector<std::string>{"刷新次数已达上限"});

  PickOffered();
  // Taking the talent gives the free refresh back for the next offer, which is why stage 2 needs
  // no ad.
  EXPECT_EQ(State().isRefreTalent, 1);
  YearIs(10);
  offer = Offer().opened.back();
  path.RefreshOffer(offer, done);
  EXPECT_EQ(results.back(), true);
  EXPECT_EQ(ad->requests.size(), 2u);
  // Stage 2 has one S talent: a refresh from it falls back to the stage's first.
  EXPECT_EQ(path.AdvenceUpStageGetTalentID(104), 104);
  path.RefreshOffer(offer, done);
  EXPECT_EQ(results.back(), false);
  // One refresh by ad and one free on stage 1, one free on stage 2. The two that were turned down
  // and the refused ad are not in it.
  EXPECT_EQ(State().isWatchAD, 3);  // every refresh of the life counts
}

TEST_F(ImmortalTest, ThePathIsSavedWithTheRunAndContinued) {
  ImmortalSystem& path = Path();
  auto& storage = System<GameStorageSystem>();
  path.ConfirmImmortalType(1);
  YearIs(6);
  const int first = PickOffered();
  storage.SaveData();
  const auto& record = *Records().global;
  EXPECT_EQ(record.ImmortalType, 1);
  EXPECT_EQ(*record.Gains, std::vector<int>{first});
  EXPECT_EQ(record.NextIndex, 1);
  EXPECT_EQ(record.Years, 6);
  EXPECT_EQ(record.ADWatchTimes, 0);
  EXPECT_EQ(record.isRefreshAD, 1);

  // Clears both halves of the state, so what is found after loading can only come from the record.
  Life().ResetValue();  // the end of the life clears the path
  EXPECT_EQ(State().immortalType, 0);
  EXPECT_TRUE(State().gains.empty());
  EXPECT_EQ(path.nextIndex, -1);
  EXPECT_EQ(path.years, -1);

  storage.LoadData();  // continuing the stored life
  EXPECT_EQ(State().immortalType, 1);
  EXPECT_EQ(State().gains, std::vector<int>{first});
  ASSERT_NE(path.NextImmortalDefine(), nullptr);
  // The stored next index 1 leads to the second stage of the path, ID 2.
  EXPECT_EQ(path.NextImmortalDefine()->ID(), 2);
  YearIs(6);  // the stage taken in this year is not offered again
  EXPECT_EQ(Offer().opened.size(), 1u);
}

TEST_F(ImmortalTest, OverviewLevelAndShownStage) {
  ImmortalSystem& path = Path();
  path.ConfirmImmortalType(1);
  EXPECT_EQ(path.GetGainsString(),
            "<color=#A9B1BA>一阶：随机天赋</color>\n<color=#A9B1BA>二阶：随机天赋</color>\n"
            "<color=#A9B1BA>三阶：随机天赋</color>");
  EXPECT_EQ(path.GetImmortalName(), "白狐");
  ASSERT_NE(path.GetOfferShowCfg(), nullptr);
  EXPECT_EQ(path.GetOfferShowCfg()->ID(), 1);
  // Set by hand to show that gains are matched to stages by position: 106 belongs to stage 3 but
  // is listed under the second. The colour follows the quality of the talent, here B, SS and A.
  State().gains = {101, 106, 105};
  EXPECT_EQ(path.GetGainsString(),
            "一阶：<color=#459DD0>效果101</color>\n二阶：<color=#FF4343>效果106</color>\n"
            "三阶：<color=#9C4BE5>效果105</color>\n");

  const auto& stages = path.immortalCfgs.at(1);
  EXPECT_EQ(ImmortalSystem::GetLevelText(*stages[2]), "Lv.3");
  // The level comes from the ID, not from the place in the list: ID 12 is second on its path and
  // still reads Lv.3.
  EXPECT_EQ(ImmortalSystem::GetLevelText(*path.immortalCfgs.at(2)[1]), "Lv.3");  // ID 12

  // The shown stage follows the type of the current life.
  path.ResetImmortalData();
  path.ConfirmImmortalType(2);
  EXPECT_EQ(path.GetOfferShowCfg()->ID(), 10);
  EXPECT_EQ(path.GetImmortalName(), "青龙");
}

}  // namespace
