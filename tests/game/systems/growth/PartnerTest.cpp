/*
 * Raises partners' favorability with gifts and checks the stages, attribute gains, events and
 * saved records that follow. The fixture builds two partners and three gifts, and each test reads
 * them through a model, which holds favorability and gains, and a system, which works on the
 * currently chosen partner. Stored favorability is one running total per partner, and the stage
 * comes from taking the stage thresholds off it in order. A test that needs a stored state writes
 * it into the growth records before it first asks for the model.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/PartnerSystem.h"
#include "tests/game/systems/growth/GrowthFixture.h"

namespace {

using App::Runtime::GainOf;
using App::Runtime::ItemHelper;
using App::Runtime::PartnerFavorabilityChangeEvent;
using App::Runtime::PartnerModel;
using App::Runtime::PartnerStageUpEvent;
using App::Runtime::PartnerSystem;
using cfg::Role::AttrType;
using GameTest::Attr;
using GameTest::EventRecorder;
using ZEL::App::Config::ConfigManager;

constexpr std::int32_t kHeroine = 1001;
constexpr std::int32_t kGiftA = 610103;   // 60, a favourite of stage 0
constexpr std::int32_t kGiftS = 610104;   // 10
constexpr std::int32_t kGiftB = 610105;   // 400, a favourite of stage 0

// Heroine 1001: thresholds 100, 200 and 0; her stage-1 row promises plot
// gains once plot 5001 was seen; her last row has no effect text but its
// pack flags are set. Heroine 1002: one stage.
class PartnerTest : public GrowthTest::GrowthFixture {
 protected:
  // A threshold is the amount needed to leave its own stage, not a total since the start. Heroine
  // 1001 therefore reaches stage 1 at 100 and stage 2 at 100 + 200 = 300. The threshold of 0 on a
  // last row means there is nothing further to reach.
  void BuildConfig(GameTest::TestConfig& config) override {
    using Rows = cfg::Partners::Partner;
    auto row = [](int id, int heroine, int stage, int threshold, std::string desc) {
      auto r = std::make_shared<cfg::Partners::PartnerDefine>();
      r->SetID(id);
      r->SetPartnerID(heroine);
      r->SetName("女主" + std::to_string(heroine));
      r->SetStage(stage);
      r->SetStageName("阶段" + std::to_string(stage));
      r->SetPredicateFavorability(threshold);
      r->SetFavorabilityAttrDescription(std::move(desc));
      r->SetIconImageResources("icon" + std::to_string(heroine));
      return r;
    };
    auto r1 = row(1, kHeroine, 0, 100, "一");
    r1->SetFavorabilityGains({Attr(AttrType::ZL, 1)});
    // Listed with kGiftB first, while FavouriteGiftsComeFirst expects kGiftA first, so the order
    // of this list does not decide the display order.
    r1->SetGifts({kGiftB, kGiftA});
    config.Add<Rows>(r1);
    auto r2 = row(2, kHeroine, 1, 200, "二");
    r2->SetFavorabilityGains({Attr(AttrType::ZL, 2)});
    r2->SetPlotAddAttr({Attr(AttrType::WL, 3)});
    r2->SetToFabaoAddAttr({Attr(AttrType::LY, 4)});
    // The WL and LY gains above depend on this plot. They stay out of the sums until 5001 is in
    // the player's plot list.
    r2->SetPredicatePlot({5001});
    config.Add<Rows>(r2);
    auto r3 = row(3, kHeroine, 2, 0, "");
    r3->SetFavorabilityGains({Attr(AttrType::ZL, 4)});
    // If the pack flags below were taken at face value, heroine 1001 would gain this WL 100.
    // ConditionFlagsAreKeptBesideTheRows expects WL 0 at stage 0 and WL 3 at stage 1.
    r3->SetPlotAddAttr({Attr(AttrType::WL, 100)});
    r3->SetIsShowFirstPredicationDescription(true);
    r3->SetIsShowSecondPredicationDescription(true);
    config.Add<Rows>(r3);
    auto r4 = row(4, 1002, 0, 0, "四");
    r4->SetFavorabilityGains({Attr(AttrType::WL, 1)});
    config.Add<Rows>(r4);

    const struct {
      int id;
      cfg::TypeQuality quality;
      int favour;
    } gifts[] = {{kGiftA, cfg::TypeQuality::A, 60}, {kGiftS, cfg::TypeQuality::S, 10}, {kGiftB, cfg::TypeQuality::B, 400}};
    for (const auto& g : gifts) {
      // kGiftA gets no item row from this loop, only the gift row below.
      if (g.id != kGiftA) {
        auto item = GameTest::ItemRow(g.id, "礼物" + std::to_string(g.id), 6, 1);
        item->SetJumpType(cfg::item::JumpType::JumpToFriend);
        item->SetQuality(g.quality);
        config.Add<cfg::item::Item>(item);
      }
      cfg::item::ItemGiftCfg gift;
      // Gift row and item share one id, so the same constant serves for AddItem and for
      // AddFavorability.
      gift.SetID(g.id);
      gift.SetItemID(g.id);
      gift.SetAddFavorability(g.favour);
      config.Add<cfg::item::Gift>(gift);
    }
  }
  PartnerModel& Heroines() { return Model<PartnerModel>(); }
  PartnerSystem& Rules() { return System<PartnerSystem>(); }
};

TEST_F(PartnerTest, ANewAccountStartsEveryHeroineAtStageZero) {
  PartnerModel& m = Heroines();
  EXPECT_EQ(m.PartnerIds(), (std::vector<std::int32_t>{kHeroine, 1002}));
  EXPECT_EQ(m.GetCurPartnerStageByPartnerID(kHeroine), 0);
  EXPECT_EQ(m.GetCurPartnerStageByPartnerID(1002), 0);
  EXPECT_EQ(m.totalGains.size(), 25u);
  // Stage 0 already pays its own row: ZL 1 comes from heroine 1001 and WL 1 from heroine 1002,
  // summed into one list.
  EXPECT_EQ(GainOf(m.totalGains, AttrType::ZL), 1);
  EXPECT_EQ(GainOf(m.totalGains, AttrType::WL), 1);
  // The pair is the progress inside the current stage and that stage's threshold.
  EXPECT_EQ(Rules().GetFavorabilityByID(kHeroine), (std::pair<std::int64_t, std::int32_t>{0, 100}));
  // An id without rows gives null for the define and an empty string for the resource, so callers
  // can test the result.
  EXPECT_EQ(m.GetCurPartnerDefineByPartnerID(4242), nullptr);
  EXPECT_EQ(m.GetCurPartnerResByPartnerID(4242), "");
}

TEST_F(PartnerTest, GiftsRaiseStagesAndTheirGainsOnce) {
  GrowthRecords().partners->partnerFavorability = {{kHeroine, 90}, {2001, 7}};  // 2001: gone from the table
  PartnerModel& m = Heroines();
  PartnerSystem& rules = Rules();
  EventRecorder<PartnerStageUpEvent> stageUps;
  EventRecorder<PartnerFavorabilityChangeEvent> changes;
  std::vector<int> refreshed;
  m.RefreshFavorability.Register([&](std::int32_t id) { refreshed.push_back(id); });

  // The system's AddFavorability takes no partner id and works on the one chosen here. The model's
  // method of the same name takes the id itself.
  rules.SetCurPartner(kHeroine);
  rules.AddFavorability(kGiftA, false);  // 90 + 60
  EXPECT_EQ(m.partnerFavorability.at(kHeroine), 150);
  // 150 passes the first threshold of 100 and leaves 50 towards the 200 of stage 1.
  EXPECT_EQ(m.GetCurPartnerStageByPartnerID(kHeroine), 1);
  ASSERT_EQ(stageUps.Count(), 1u);
  EXPECT_EQ(stageUps.Last().newStage, 1);
  EXPECT_EQ(changes.Count(), 1u);
  EXPECT_EQ(refreshed, std::vector<int>{kHeroine});
  // Gains of passed stages stay: ZL 1 from stage 0 plus 2 from stage 1.
  EXPECT_EQ(GainOf(m.totalGains, AttrType::ZL), 3);
  EXPECT_EQ(GrowthRecords().partners->partnerFavorability.at(kHeroine), 150);
  EXPECT_EQ(GrowthRecords().partners->partnerFavorability.at(2001), 7);  // kept

  rules.AddFavorability(kGiftA, true);  // a favourite counts double
  // 150 + 2 × 60 = 270, still short of 300, so the stage-up count below stays at 1.
  EXPECT_EQ(m.partnerFavorability.at(kHeroine), 270);
  EXPECT_EQ(stageUps.Count(), 1u);
  EXPECT_FALSE(rules.IsFavorabilityFull());
  rules.AddFavorability(kGiftA, false);  // 330: past every threshold
  EXPECT_TRUE(rules.IsFavorabilityFull());
  // Stage 2 adds its ZL 4 to the 1 + 2 already gained.
  EXPECT_EQ(GainOf(m.totalGains, AttrType::ZL), 7);
  // 330 less the 300 used by the first two stages leaves 30, and the last stage's threshold is 0.
  EXPECT_EQ(Rules().GetFavorabilityByID(kHeroine), (std::pair<std::int64_t, std::int32_t>{30, 0}));

  // A fresh load of the same record sums to the same gains.
  const auto before = m.totalGains;
  // The rows are sorted by partner before the favorability is worked out from them. Both calls run
  // on a model that is already filled, so a load that added to the old sums would give ZL 14
  // instead of 7.
  m.DistinguishPartnerDefineByPartnerID();
  m.InitPartnerFavorability();
  EXPECT_EQ(m.totalGains, before);
  EXPECT_EQ(m.GetCurPartnerStageByPartnerID(kHeroine), 2);
}

TEST_F(PartnerTest, OneGiftOverTwoThresholdsAddsBothStages) {
  PartnerModel& m = Heroines();
  EventRecorder<PartnerStageUpEvent> stageUps;
  m.AddFavorability(kHeroine, kGiftB, false);  // 0 + 400
  // Two stages passed by one gift make a single event that spans both, from 0 to 2. A listener
  // must not assume that newStage is oldStage + 1.
  ASSERT_EQ(stageUps.Count(), 1u);
  EXPECT_EQ(stageUps.Last().oldStage, 0);
  EXPECT_EQ(stageUps.Last().newStage, 2);
  EXPECT_EQ(GainOf(m.totalGains, AttrType::ZL), 1 + 2 + 4);
  // One entry for each stage reached: 0, 1 and 2.
  EXPECT_EQ(m._partnerGains.at(kHeroine).size(), 3u);
}

TEST_F(PartnerTest, FavouriteGiftsComeFirst) {
  // The items are added in the reverse of the wanted order as far as kGiftS is concerned: it goes
  // in first and must come out last, because it is no favourite.
  for (int id : {kGiftS, kGiftB, kGiftA}) ItemHelper::AddItem(id, 2, false);
  PartnerSystem& rules = Rules();
  rules.SetCurPartner(kHeroine);
  std::vector<std::int32_t> order;
  for (const auto& g : rules.GetCurPartnerGifts()) order.push_back(g.giftID);
  EXPECT_EQ(order, (std::vector<std::int32_t>{kGiftA, kGiftB, kGiftS}));
  // Favourites and other gifts are held in two lists: kGiftA and kGiftB here, kGiftS in
  // commonGiftDatas.
  ASSERT_EQ(rules.doubleGiftDatas.size(), 2u);
  EXPECT_TRUE(rules.doubleGiftDatas[0].isDouble);
  EXPECT_EQ(rules.doubleGiftDatas[0].giftCount, 2);
  EXPECT_EQ(rules.commonGiftDatas[0].quality, cfg::TypeQuality::S);
}

TEST_F(PartnerTest, ConditionFlagsAreKeptBesideTheRows) {
  PartnerModel& m = Heroines();
  const auto& rows = m.partnerDefines.at(kHeroine);
  const auto effects = m.SetPartnerEfffectDesByPartnerID(kHeroine);
  // A row is listed for having an effect text, not for being reached: the stage-1 row is here
  // although the heroine is at stage 0, and the last row, with no text, is left out.
  EXPECT_EQ(effects, (std::vector<const cfg::Partners::PartnerDefine*>{rows[0], rows[1]}));
  // The last row's pack flags count for nothing: stage 0 gives its own gains only.
  auto role = m.UpdatePartnerRoleGains(kHeroine);
  EXPECT_EQ(GainOf(role, AttrType::ZL), 1);
  EXPECT_EQ(GainOf(role, AttrType::WL), 0);
  EXPECT_EQ(role.size(), 23u);
  // The configuration rows are never written.
  EXPECT_TRUE(rows[2]->IsShowFirstPredicationDescription());
  EXPECT_FALSE(rows[0]->IsShowFirstPredicationDescription());

  m.AddFavorability(kHeroine, kGiftA, true);  // 120: stage 1
  App::Runtime::UserDataManager::Instance()->plotUserData->plots.push_back(5001);
  // The plot id was pushed straight into the user data, so the flags are worked out again by this
  // call before they are read.
  m.SetPartnerEfffectDesByPartnerID(kHeroine);
  EXPECT_TRUE(m.GetConditionFlags(*rows[1]).IsShowSecondPredicationDescription);
  // The computed flag is false although the same flag on the configuration row is true, so gains
  // must be decided by GetConditionFlags and not by the row.
  EXPECT_FALSE(m.GetConditionFlags(*rows[2]).IsShowFirstPredicationDescription);
  role = m.UpdatePartnerRoleGains(kHeroine);
  EXPECT_EQ(GainOf(role, AttrType::ZL), 3);
  // WL 3 is the plot gain of the stage-1 row. The WL 1 of heroine 1002 is not in it, because these
  // gains are worked out for one partner.
  EXPECT_EQ(GainOf(role, AttrType::WL), 3);
  EXPECT_EQ(GainOf(m.UpdatePartnerFabaoGains(kHeroine), AttrType::LY), 4);
}

TEST_F(PartnerTest, ALifeStartsWithEveryHeroinesGains) {
  // Creates the life first, so that its attribute store exists when the system writes the gains
  // into it.
  Life();
  PartnerSystem& rules = Rules();
  rules.AddPartnerAttrToUserdataManager();
  auto* zl = Life().AllAttrsCtrl.GetAttrCtrl(AttrType::ZL);
  EXPECT_EQ(zl->Attrs().Get(App::Runtime::AttrSourceKey::Partner), 1);
  // The literal names the same entry as AttrSourceKey::Partner, which pins the key's text.
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrCtrl(AttrType::WL)->Attrs().Get("Partner"), 1);

  const auto list = rules.GetPartnersList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].partnerName, "女主1001");
  EXPECT_EQ(list[0].curStageName, "阶段0");
  EXPECT_EQ(list[0].nextStageName, "阶段1");
  EXPECT_EQ(list[0].curStageNeedFavorability, 100);
  EXPECT_EQ(list[1].nextStageName, "阶段0");  // a last stage names itself
  Heroines().starSelectedIdex = 1002;
  // The selection is changed on the model alone; SaveData carries it into the stored record.
  Heroines().SaveData();
  EXPECT_EQ(GrowthRecords().partners->selectedID, 1002);
}

}  // namespace
