#pragma once
// The fixture of the systems' tests: the shared game fixture with a
// configuration of souls, paranormal items, mediums, candles, elixirs and
// sets, the account records in memory, the systems registered in the
// game's architecture and the run state initialised.
//
// Souls (SoulBase, item kind 1, bag 2): 100101 鬼新娘 A [ZL 10, LY 15] set 1,
// pieces 110101, sale 100/200/300 by star, talents 9001-9003 at stars 1-3
// (level bracket 1) and 9005 at star 1 (bracket 5); 100102 青衣 B [WL 8];
// 100103 白骨 S [ZS 20] set 4; 100104 无面 SS [LY 30].
// Paranormal items (Treasure, kind 2): 200101 青铜古镜 A [ZL 10] to-soul
// [ZLP 10] sets 1, 2, price 60; 200102 桃木剑 B [WL 7] sets 2, price 120;
// 200103 锁魂链 S [LY 100] locked, price 30.
// Mediums (ZhenFa, kind 3): 300101 灵媒甲 A [LY 20] to-soul [WLP 2] set 1,
// price 80; 300102 灵媒乙 B [ZS 5], price 40.
// Candles (ItemFuLu, kind 4): 400101 红烛 A [TS 20] to-soul [ZSP 10];
// 400102 白烛 B [TS 10, ZL 3].
// Elixirs (Consumable, kind 5): 500101 安神丹 B [LY 5]; 500102 B [WL 1];
// 500103 S [ZL 2]; 500104 S; 500105 S; 500106 S; 500107 S (no attributes).
// Sets: 1 {100101, 200101, 300101} hero [LY 10] souls [ZLP 20];
// 2 {200101, 200102} hero [WL 5]; 3 no members; 4 {100103} hero [ZS 1].
// Constants: growth 0.1 for both, WeaponsMaxLevel 5, MaxSoulLevel 5, star
// factors 1.2, 1.5, 1.8, 2.0, refresh 100 + 10 per year.
// Own stores: items [ZLP, WLP, SuperAddP], mediums [ZLP, WLP], candles
// [TS, ZLP, SuperAddP], elixirs [ItemDiscount, SuperAddP, ZLP].
// SoulUpLevel: levels 1 to 6 need 10, 20, 30, 40, 50, 60 pieces.
// GoldByAD: plot type 1 from years 0, 10, 20 allow 1, 1, 2; type 2 from 0 allows 5.
#include <cstdint>
#include <memory>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/records/AccountRecords.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "tests/support/game/GameFixture.h"

namespace SystemsTest {

// The account records in memory, with the save requests counted.
class FakeAccountRecords : public App::Runtime::AccountRecords {
 public:
  std::shared_ptr<App::Runtime::WeaponsData> GetWeaponsData() override { return weapons; }
  std::shared_ptr<App::Runtime::GeneralSoulData> GetGeneralSoulData() override { return souls; }
  void SaveData(bool) override { ++saveRequests; }

  std::shared_ptr<App::Runtime::WeaponsData> weapons = std::make_shared<App::Runtime::WeaponsData>();
  std::shared_ptr<App::Runtime::GeneralSoulData> souls = std::make_shared<App::Runtime::GeneralSoulData>();
  int saveRequests = 0;
};

enum Ids : std::int32_t {
  kSoulA = 100101,
  kSoulB = 100102,
  kSoulS = 100103,
  kSoulSS = 100104,
  kPiece = 110101,
  kMirror = 200101,
  kSword = 200102,
  kChain = 200103,
  kMediumA = 300101,
  kMediumB = 300102,
  kCandleRed = 400101,
  kCandleWhite = 400102,
  kPill = 500101,
};

class SystemsFixture : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override;
  void SetUp() override;
  void TearDown() override;

  // Brings the architecture up (once per test unless the world is reset).
  void StartArchitecture();

  App::Runtime::GeneralSoulModel& SoulModel() { return *Get<App::Runtime::GeneralSoulModel>(); }
  App::Runtime::GeneralSoulSystem& Souls() { return *Get<App::Runtime::GeneralSoulSystem>(); }
  App::Runtime::TreasureModel& TreasureModel() { return *Get<App::Runtime::TreasureModel>(); }
  App::Runtime::TreasureSystem& Treasures() { return *Get<App::Runtime::TreasureSystem>(); }
  App::Runtime::FetterModel& FetterModel() { return *Get<App::Runtime::FetterModel>(); }
  App::Runtime::FetterSystem& Fetters() { return *Get<App::Runtime::FetterSystem>(); }
  App::Runtime::ZhenFaModel& ZhenFaModel() { return *Get<App::Runtime::ZhenFaModel>(); }
  App::Runtime::ZhenFaSystem& ZhenFa() { return *Get<App::Runtime::ZhenFaSystem>(); }
  App::Runtime::FuLuModel& FuLuModel() { return *Get<App::Runtime::FuLuModel>(); }
  App::Runtime::FuLuSystem& FuLu() { return *Get<App::Runtime::FuLuSystem>(); }
  App::Runtime::ConsumableModel& ConsumableModel() { return *Get<App::Runtime::ConsumableModel>(); }
  App::Runtime::ConsumableSystem& Consumables() { return *Get<App::Runtime::ConsumableSystem>(); }
  App::Runtime::ItemBagSystem& Bag() { return *Get<App::Runtime::ItemBagSystem>(); }

  // A new start of the application: a fresh world and architecture over the
  // same configuration, account records and save store.
  void Restart();
  // The per-run save hub, with the run state (the hero's store) among its
  // participants.
  App::Runtime::GameStorageSystem& RunSave();

  // Every equipment kind's start of a life, in the set-up screen's order.
  void StartLife(std::int32_t soul = kSoulA);

  App::Runtime::AllAttrsCtrl& Hero();
  // The hero's contribution under a key.
  std::int32_t HeroUnder(cfg::Role::AttrType type, std::string_view key);

  FakeAccountRecords& Accounts() { return *_accounts; }

 private:
  template <class T>
  T* Get() {
    StartArchitecture();
    auto& a = App::Runtime::QXArchitecture::Interface();
    if constexpr (std::is_base_of_v<ZEL::Architecture::IModel, T>) {
      T* m = a.GetModel<T>();
      EXPECT_NE(m, nullptr);
      return m;
    } else {
      T* s = a.GetSystem<T>();
      EXPECT_NE(s, nullptr);
      return s;
    }
  }

  std::shared_ptr<FakeAccountRecords> _accounts;
};

}  // namespace SystemsTest
