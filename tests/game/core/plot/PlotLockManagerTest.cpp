// Locks of choice options.
#include <gtest/gtest.h>

#include "game/core/plot/PlotLockManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;
using App::Runtime::PlotLockManager;

std::shared_ptr<cfg::PlotLockType> Weapon(std::int32_t id) {
  auto e = std::make_shared<cfg::PlotLockWeaponType>();
  e->SetWeaponId(id);
  return e;
}
std::shared_ptr<cfg::PlotLockType> Passed(std::int32_t id) {
  auto e = std::make_shared<cfg::PlotLockPassPlotType>();
  e->SetPlotId(id);
  return e;
}
// An entry kind the manager does not evaluate; it must not keep an option shut.
std::shared_ptr<cfg::PlotLockType> AttrLock() {
  auto e = std::make_shared<cfg::PlotLockAttrPlotType>();
  e->SetType(AttrType::ZL);
  e->SetValue(5);
  return e;
}

class PlotLockManagerTest : public EngineFixture {
 protected:
  void BuildPlots(GameTest::TestConfig& c) override {
    auto lock = [&](std::int32_t id, std::vector<std::shared_ptr<cfg::PlotLockType>> entries, std::string tip) {
      auto row = std::make_shared<cfg::PlotLockCfg>();
      row->SetID(id);
      row->SetType(std::move(entries));
      row->SetLockDesc(std::move(tip));
      c.Add<cfg::PlotLock>(row);
    };
    lock(10, {Weapon(3)}, "需要引魂铃");
    // Rows 11 and 12 hold the same entries in opposite order, so a check that lets one entry
    // decide alone fails on one of them.
    lock(11, {Weapon(3), Passed(55)}, "");
    lock(12, {Passed(55), Weapon(3)}, "");
    lock(13, {AttrLock()}, "");
    lock(14, {}, "");
  }
  bool Open(std::int32_t id) { return PlotLockManager::Instance().CheckPlotUnLock(id); }
  // Writes straight into the list the passed-plot entry is checked against.
  void See(std::int32_t plotId) {
    App::Runtime::UserDataManager::Instance()->plotUserData->EachGamePlots.push_back(plotId);
  }
};

TEST_F(PlotLockManagerTest, OptionsWithoutLockOrWithUnevaluatedEntriesAreOpen) {
  // 99 has no lock row at all, while 14 has a row with an empty entry list.
  EXPECT_TRUE(Open(99));
  EXPECT_TRUE(Open(13));
  EXPECT_TRUE(Open(14));
}

TEST_F(PlotLockManagerTest, AWeaponLockOpensWithTheUnlock) {
  EXPECT_FALSE(Open(10));
  equipment->unlocked = {3};
  EXPECT_TRUE(Open(10));
}

TEST_F(PlotLockManagerTest, EveryEntryMustHoldWhateverTheirOrder) {
  equipment->unlocked = {3};
  // The weapon is there but plot 55 has not been seen.
  EXPECT_FALSE(Open(11));
  EXPECT_FALSE(Open(12));
  See(55);
  EXPECT_TRUE(Open(11));
  EXPECT_TRUE(Open(12));
  // Now the reverse: plot 55 stays seen and the weapon is gone.
  equipment->unlocked.clear();
  EXPECT_FALSE(Open(11));
  EXPECT_FALSE(Open(12));
}

TEST_F(PlotLockManagerTest, TipsAreToastedForALockedOption) {
  PlotLockManager::Instance().ShowTips(10);
  PlotLockManager::Instance().ShowTips(11);
  // An empty tip is still toasted; only a missing lock row suppresses the toast, with a warning
  // instead.
  EXPECT_EQ(toasts->toasts, (std::vector<std::string>{"需要引魂铃", ""}));
  Engine::LogCapture log;
  PlotLockManager::Instance().ShowTips(99);
  EXPECT_EQ(toasts->toasts.size(), 2u);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "plot 99 has no lock"));
}

}  // namespace
