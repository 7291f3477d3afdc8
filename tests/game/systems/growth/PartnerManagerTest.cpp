/*
 * Drives the partner manager from configuration rows to stages, gains and the chosen partner. Init
 * groups the rows by partner and derives each stage from the favour in the persistent record.
 * Adding favour updates that record and the stage, while gains change only when UpdatePartnerGains
 * is called. The manager is a single shared instance, so Init is also what brings it in line with
 * this test's rows.
 */
#include <gtest/gtest.h>

#include "App/Config/Gen/Tables.h"
#include "game/systems/growth/PartnerManager.h"
#include "tests/game/systems/growth/GrowthFixture.h"

namespace {

using App::Runtime::PartnerManager;
using App::Runtime::Data::Model::FavorabilityStage;
using cfg::Role::AttrType;

// Heroine 2002 (listed first): thresholds 0, 50 and 120 of her whole favour.
class PartnerManagerTest : public GrowthTest::GrowthFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    const int thresholds[] = {0, 50, 120};
    for (int i = 0; i < 3; ++i) {
      auto r = std::make_shared<cfg::Partners::PartnerDefine>();
      r->SetID(10 + i);
      r->SetPartnerID(2002);
      r->SetStage(i);
      r->SetName("阿绣");
      r->SetPredicateFavorability(thresholds[i]);
      r->SetFavorabilityGains({GameTest::Attr(AttrType::ZL, i + 1)});
      config.Add<cfg::Partners::Partner>(r);
    }
    // Its only threshold is 10, so with no favour it meets none and still has to show the first
    // stage.
    auto other = std::make_shared<cfg::Partners::PartnerDefine>();
    other->SetID(20);
    other->SetPartnerID(1001);
    other->SetPredicateFavorability(10);
    config.Add<cfg::Partners::Partner>(other);
  }
};

TEST_F(PartnerManagerTest, StagesByAbsoluteThresholdsAndASecondInitRebuilds) {
  PartnerManager& m = PartnerManager::Instance();
  m.Init();
  // Run twice to show that nothing doubles: two partners, three rows and a gain of 1 remain.
  m.Init();
  EXPECT_EQ(m.PartnerIdlList, (std::vector<std::int32_t>{2002, 1001}));
  EXPECT_EQ(m.partnerDefines.at(2002).size(), 3u);
  auto& p = m.partnerInfos.at(2002);
  EXPECT_EQ(p.partnerName, "阿绣");
  EXPECT_EQ(p.favorabilityStage, FavorabilityStage::Unfamiliar);
  // One flag per threshold: favour 0 meets 0 but neither 50 nor 120.
  EXPECT_EQ(*p.isRealizeFirstConditions, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(m.partnerInfos.at(1001).favorabilityStage, FavorabilityStage::Unfamiliar);
  EXPECT_EQ(*m.partnerInfos.at(1001).isRealizeFirstConditions, std::vector<bool>{false});  // below every threshold
  EXPECT_EQ(p.favorabilityGains->roleGains.at(AttrType::ZL), 1);  // built once

  int raised = 0;
  m.RefreshFavorabilityChange = [&] { ++raised; };
  m.AddFavorabilityToOnePartnerByID(2002, 50.0f);  // equal to a threshold meets it
  EXPECT_EQ(p.favorabilityStage, FavorabilityStage::Cognitive);
  EXPECT_FLOAT_EQ(m.PersistData()->partnerFavorability.at(2002), 50.0f);
  EXPECT_EQ(raised, 1);
  // Adds to the favour already there: 50 + 80 = 130, past the threshold of 120.
  m.UpdatePartnerPersistDataByAd(1700000000, 2002, 80.0f);
  EXPECT_EQ(m.GetLastWatchADTime(), 1700000000);
  EXPECT_EQ(p.favorabilityStage, FavorabilityStage::Familiar);

  m.UpdatePartnerGains(2002);
  EXPECT_EQ(p.favorabilityGains->roleGains.at(AttrType::ZL), 1 + 1 + 2 + 3);  // not cleared first
  m.ConfirmCurrPatrner(2002);
  EXPECT_EQ(m.curPartnerID, 2002);
  // Confirming takes the gains over as they stand, without adding the stages again.
  EXPECT_EQ(m.currPartner.favorabilityGains->roleGains.at(AttrType::ZL), 7);
  EXPECT_EQ(m.currPartner.isRealizeFirstConditions, p.isRealizeFirstConditions);  // shared
  EXPECT_TRUE(m.currPartner.des.empty());

  m.Init();  // favour lives on in the memory record
  // Looked up afresh instead of through p, because Init rebuilds the entries. The stage is derived
  // again from the recorded 130.
  EXPECT_EQ(m.partnerInfos.at(2002).favorabilityStage, FavorabilityStage::Familiar);
}

}  // namespace
