/*
 * Builds the small game world the systems' tests run in: configuration rows, account records held
 * in memory, registered systems and a run state. The configuration comes in through the overridden
 * BuildConfig hook, while SetUp and TearDown install and remove the global records around each
 * test. The accessors bring the architecture up on demand, so a test can ask for a system without
 * starting it first. Restart rebuilds the world but leaves the account records object alone, which
 * lets tests see what outlives an application start.
 */
#include "tests/game/systems/SystemsFixture.h"

#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIRegistration.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/FrameDriver.h"
#include "game/systems/SystemsRegistration.h"
#include "tests/support/game/RunRows.h"

namespace SystemsTest {

using cfg::Role::AttrType;
using cfg::TypeQuality;
using GameTest::Attr;
using GameTest::ItemRow;

namespace {

// Kinds 1 to 4 use their own number as the tab, and a higher kind shares tab 4, so an elixir of
// kind 5 lands on 4. The price is a stack of item 4005001, and is 0 unless the caller gives one.
std::shared_ptr<cfg::item::ItemCfg> Item(std::int32_t id, std::string name, std::int32_t kind, TypeQuality quality,
                                         std::int32_t price = 0) {
  auto row = ItemRow(id, std::move(name), kind, 2);
  row->SetTabType(kind <= 4 ? kind : 4);
  row->SetQuality(quality);
  row->SetBuyPrice(GameTest::Stack(4005001, price));
  return row;
}

}  // namespace

// An equipment piece needs two rows under one id: a general item row for name, kind, quality and
// price, and a row in its kind's own table for attributes and sets. Adding a piece means adding
// both.
void SystemsFixture::BuildConfig(GameTest::TestConfig& config) {
  using Attrs = cfg::Role::Attr;
  for (auto [id, type] : std::initializer_list<std::pair<int, AttrType>>{{7, AttrType::WgtLow},
                                                                        {8, AttrType::WgtNor},
                                                                        {9, AttrType::WgtHigh},
                                                                        {10, AttrType::WgtSuper},
                                                                        {34, AttrType::WgtLowByDY},
                                                                        {35, AttrType::WgtNorByDY},
                                                                        {36, AttrType::WgtHighByDY},
                                                                        {37, AttrType::WgtSuperByDY}})
    config.Add<Attrs>(GameTest::AttrRow(id, "权重" + std::to_string(id), type));

  using Items = cfg::item::Item;
  // Drops the item rows already present, so the tests see exactly the items added below.
  config.Clear<Items>();
  for (auto& row : std::vector<std::shared_ptr<cfg::item::ItemCfg>>{
           ItemRow(4005001, "金币", 6, 0, "money"), ItemRow(4005002, "元神精华", 6, 0, "soul"),
           ItemRow(4005003, "功勋积分", 6, 0, "JiFen"), ItemRow(4005004, "灵玉", 6, 0, "LingYu"),
           ItemRow(4005006, "灵异物品天赋经验", 6, 0, "treeGFExp"), ItemRow(4005011, "声望", 6, 0, "Prestige")})
    config.Add<Items>(row);
  // Built without the Item helper, so it gets no quality or price here, and its fourth argument is
  // 1 where the equipment rows pass 2.
  auto piece = ItemRow(kPiece, "鬼新娘碎片", 1, 1);
  piece->SetTabType(1);
  config.Add<Items>(piece);
  config.Add<Items>(Item(kSoulA, "鬼新娘", 1, TypeQuality::A));
  config.Add<Items>(Item(kSoulB, "青衣", 1, TypeQuality::B));
  config.Add<Items>(Item(kSoulS, "白骨", 1, TypeQuality::S));
  config.Add<Items>(Item(kSoulSS, "无面", 1, TypeQuality::SS));
  config.Add<Items>(Item(kMirror, "青铜古镜", 2, TypeQuality::A, 60));
  config.Add<Items>(Item(kSword, "桃木剑", 2, TypeQuality::B, 120));
  config.Add<Items>(Item(kChain, "锁魂链", 2, TypeQuality::S, 30));
  config.Add<Items>(Item(kMediumA, "灵媒甲", 3, TypeQuality::A, 80));
  config.Add<Items>(Item(kMediumB, "灵媒乙", 3, TypeQuality::B, 40));
  config.Add<Items>(Item(kCandleRed, "红烛", 4, TypeQuality::A));
  config.Add<Items>(Item(kCandleWhite, "白烛", 4, TypeQuality::B));
  config.Add<Items>(Item(kPill, "安神丹", 5, TypeQuality::B, 30));
  config.Add<Items>(Item(500102, "定魂丹", 5, TypeQuality::B));
  // Five filler elixirs, 500103 to 500107, which share quality S and differ in id and name.
  for (int id = 500103; id <= 500107; ++id) config.Add<Items>(Item(id, "灵丹" + std::to_string(id), 5, TypeQuality::S));

  // Id and item id are the same number, which ties the soul to its item row. The sale and purchase
  // lists are equal for all souls, so a test's expected price depends on the position in the list,
  // not on the soul.
  auto soul = [&](std::int32_t id, std::vector<cfg::Role::AddAttr> base, std::vector<std::int32_t> sets,
                  std::int32_t piece) {
    auto row = std::make_shared<cfg::GeneralSoul::SoulBaseCfg>();
    row->SetID(id);
    row->SetItemID(id);
    row->SetBaseEffect(std::move(base));
    row->SetFettersID(std::move(sets));
    row->SetSellPriceList({100, 200, 300});
    row->SetBuyPriceList({50, 60, 70, 80, 90});
    row->SetPieceID(piece);
    config.Add<cfg::GeneralSoul::SoulBase>(row);
  };
  soul(kSoulA, {Attr(AttrType::ZL, 10), Attr(AttrType::LY, 15)}, {1}, kPiece);
  // Of the four piece ids, only kPiece has an item row; 110102 to 110104 are bare references.
  soul(kSoulB, {Attr(AttrType::WL, 8)}, {}, 110102);
  soul(kSoulS, {Attr(AttrType::ZS, 20)}, {4}, 110103);
  soul(kSoulSS, {Attr(AttrType::LY, 30)}, {}, 110104);

  for (int level = 1; level <= 6; ++level) {
    auto row = std::make_shared<cfg::SoulUpLevelCfg>();
    row->SetLevel(level);
    // Level 1 needs 10 and level 6 needs 60. The table reaches 6 although MaxSoulLevel is set to 5
    // below.
    row->SetNeedSoul(level * 10);
    config.Add<cfg::SoulUpLevel>(row);
  }
  // The talents all belong to kSoulA and are told apart by star and level bracket: s1 and s5 share
  // star 1 but have brackets 1 and 5.
  auto talent = [&](std::string id, std::int32_t star, std::int32_t bracket, std::int32_t talentId) {
    auto row = std::make_shared<cfg::GeneralSoul::SoulTalentCfg>();
    row->SetSTalentID(std::move(id));
    row->SetSoulID(kSoulA);
    row->SetStar(star);
    row->SetLevel(bracket);
    row->SetTalentID(talentId);
    config.Add<cfg::GeneralSoul::SoulTalent>(row);
  };
  talent("s1", 1, 1, 9001);
  talent("s2", 2, 1, 9002);
  talent("s3", 3, 1, 9003);
  talent("s5", 1, 5, 9005);
  // Each talent id named above also gets its own row in the talent table.
  for (int id : {9001, 9002, 9003, 9005}) config.Add<cfg::Talent>(GameTest::TalentRow(id));

  auto treasure = [&](std::int32_t id, std::vector<cfg::Role::AddAttr> attrs, std::vector<cfg::Role::AddAttr> toSoul,
                      std::vector<std::int32_t> sets, std::int32_t lockStatus) {
    auto row = std::make_shared<cfg::item::ItemTreasureCfg>();
    row->SetID(id);
    row->SetItemID(id);
    row->SetAddAttr(std::move(attrs));
    row->SetToFabaoAttr(std::move(toSoul));
    row->SetFetterIdList(std::move(sets));
    row->SetLockStatus(lockStatus);
    config.Add<cfg::item::Treasure>(row);
  };
  // The mirror is the one item with both a to-soul effect and two sets, so it exercises the paths
  // that feed souls and sets together.
  treasure(kMirror, {Attr(AttrType::ZL, 10)}, {Attr(AttrType::ZLP, 10)}, {1, 2}, 1);
  treasure(kSword, {Attr(AttrType::WL, 7)}, {}, {2}, 1);
  // LY 100 is far above the other values, so a contribution from this locked item would stand out
  // in a total.
  treasure(kChain, {Attr(AttrType::LY, 100)}, {}, {}, 0);

  auto medium = [&](std::int32_t id, std::vector<cfg::Role::AddAttr> attrs, std::vector<cfg::Role::AddAttr> toSoul,
                    std::vector<std::int32_t> sets) {
    auto row = std::make_shared<cfg::item::ItemZhenFaCfg>();
    row->SetID(id);
    row->SetItemID(id);
    row->SetAddAttr(std::move(attrs));
    row->SetToFabaoAttr(std::move(toSoul));
    row->SetFetterIdList(std::move(sets));
    config.Add<cfg::item::ZhenFa>(row);
  };
  medium(kMediumA, {Attr(AttrType::LY, 20)}, {Attr(AttrType::WLP, 2)}, {1});
  medium(kMediumB, {Attr(AttrType::ZS, 5)}, {}, {});

  auto candle = [&](std::int32_t id, std::vector<cfg::Role::AddAttr> attrs, std::vector<cfg::Role::AddAttr> toSoul) {
    auto row = std::make_shared<cfg::item::ItemFuLuCfg>();
    row->SetID(id);
    row->SetItemID(id);
    row->SetAddAttr(std::move(attrs));
    row->SetToFabaoAttr(std::move(toSoul));
    config.Add<cfg::item::ItemFuLu>(row);
  };
  candle(kCandleRed, {Attr(AttrType::TS, 20)}, {Attr(AttrType::ZSP, 10)});
  candle(kCandleWhite, {Attr(AttrType::TS, 10), Attr(AttrType::ZL, 3)}, {});

  auto elixir = [&](std::int32_t id, std::vector<cfg::Role::AddAttr> attrs) {
    auto row = std::make_shared<cfg::item::ItemConsumableCfg>();
    row->SetID(id);
    row->SetItemID(id);
    row->SetAddAttr(std::move(attrs));
    config.Add<cfg::item::Consumable>(row);
  };
  elixir(kPill, {Attr(AttrType::LY, 5)});
  elixir(500102, {Attr(AttrType::WL, 1)});
  elixir(500103, {Attr(AttrType::ZL, 2)});
  // These elixirs carry no attributes, so tests can use up or stock elixirs without shifting the
  // hero's values.
  for (int id = 500104; id <= 500107; ++id) elixir(id, {});

  // The first attribute list goes to the hero and the second to the souls. Set 3 has no members
  // but a ZS of 99, so treating an empty set as complete would show at once; set 4 is complete
  // with a single soul.
  auto set = [&](std::int32_t id, std::vector<std::int32_t> members, std::vector<cfg::Role::AddAttr> hero,
                 std::vector<cfg::Role::AddAttr> souls) {
    auto row = std::make_shared<cfg::FettersCfg>();
    row->SetID(id);
    row->SetName("套装" + std::to_string(id));
    row->SetFetters(std::move(members));
    row->SetFetterEffect(std::move(hero));
    row->SetToFabaoAttr(std::move(souls));
    config.Add<cfg::Fetters>(row);
  };
  set(1, {kSoulA, kMirror, kMediumA}, {Attr(AttrType::LY, 10)}, {Attr(AttrType::ZLP, 20)});
  set(2, {kMirror, kSword}, {Attr(AttrType::WL, 5)}, {});
  set(3, {}, {Attr(AttrType::ZS, 99)}, {});
  set(4, {kSoulS}, {Attr(AttrType::ZS, 1)}, {});

  // Life is the starting year of a row and views the allowance. Type 1 has three rows, type 2 only
  // one, so a lookup has to match the type as well as the year.
  auto gold = [&](std::int32_t id, std::int32_t type, std::int32_t life, std::int32_t views) {
    auto row = std::make_shared<cfg::GoldByAdCfg>();
    row->SetID(id);
    row->SetType(type);
    row->SetLife(life);
    row->SetADNum(views);
    config.Add<cfg::GoldByAD>(row);
  };
  gold(1, 1, 0, 1);
  gold(2, 1, 10, 1);
  gold(3, 1, 20, 2);
  gold(4, 2, 0, 5);

  auto& v = config.Vertical();
  v.SetGFAttrList({AttrType::ZLP, AttrType::WLP, AttrType::SuperAddP});
  v.SetZFAttrList({AttrType::ZLP, AttrType::WLP});
  v.SetFLAttrList({AttrType::TS, AttrType::ZLP, AttrType::SuperAddP});
  v.SetDYAttrList({AttrType::ItemDiscount, AttrType::SuperAddP, AttrType::ZLP});
  v.SetWeaponsAttrPercentage(0.1f);
  v.SetWeaponsMaxLevel(5);
  v.SetMaxSoulLevel(5);
  v.SetSoulBaseAttrPercentage(0.1f);
  v.SetAttrStar2(1.2f);
  v.SetAttrStar3(1.5f);
  v.SetAttrStar4(1.8f);
  v.SetAttrStar5(2.0f);
  v.SetCommonRefreshStone(100);
  v.SetSoulBuyRefreshStone(10);
}

void SystemsFixture::SetUp() {
  GameFixture::SetUp();
  // Toasts build their template.
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  _accounts = std::make_shared<FakeAccountRecords>();
  // Made current before the systems are registered, so models that come up later find these
  // records.
  App::Runtime::AccountRecords::SetCurrent(_accounts);
  App::Runtime::RegisterGameSystems();
  // Called for its effect: it makes sure the run state is initialised before the test body.
  Life();
}

void SystemsFixture::TearDown() {
  // Loads that toasts started complete before the world goes.
  Pump(2);
  // Clears the global pointer, so the next test cannot pick up this test's records.
  App::Runtime::AccountRecords::SetCurrent(nullptr);
  GameFixture::TearDown();
}

// Get calls this on each access, so it has to stay harmless when repeated. The run state is
// touched first so that it exists when the models and systems come up.
void SystemsFixture::StartArchitecture() {
  Life();
  App::Runtime::QXArchitecture::Interface();
}

// Registration is repeated because the reset gives a fresh world. The account records are not
// replaced, so levels and unlocks stored in them carry over.
void SystemsFixture::Restart() {
  Engine::FrameDriver::Reset();
  App::Runtime::RegisterGameSystems();
  StartArchitecture();
}

// Participants are compared by address, not by name, and the run state is added only when absent.
// Repeated calls therefore leave one entry, and a call after Restart adds it to the new hub.
App::Runtime::GameStorageSystem& SystemsFixture::RunSave() {
  auto& storage = *Get<App::Runtime::GameStorageSystem>();
  auto* manager = App::Runtime::UserDataManager::Instance();
  bool registered = false;
  for (const auto& [name, participant] : storage.Participants())
    if (participant == manager) registered = true;
  if (!registered) storage.Register(App::Runtime::GameStorageSystem::kUserDataManager, *manager);
  return storage;
}

// Only the souls' start takes an argument, the id of the chosen soul. The bag comes last, after
// the equipment kinds have started.
void SystemsFixture::StartLife(std::int32_t soul) {
  Treasures().initEachGame();
  Fetters().initEachGame();
  ZhenFa().initEachGame();
  FuLu().initEachGame();
  Consumables().initEachGame();
  Souls().initEachGame(soul);
  Bag().initEachGame();
}

App::Runtime::AllAttrsCtrl& SystemsFixture::Hero() { return Life().AllAttrsCtrl; }

// An attribute without a controller reads as 0, so a result of 0 does not tell whether the store
// exists.
std::int32_t SystemsFixture::HeroUnder(AttrType type, std::string_view key) {
  const auto* ctrl = Hero().GetAttrCtrl(type);
  return ctrl == nullptr ? 0 : ctrl->Attrs().Get(key);
}

}  // namespace SystemsTest
