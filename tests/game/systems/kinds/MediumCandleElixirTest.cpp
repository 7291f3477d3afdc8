/*
 * Covers mediums, candles and elixirs, and the seams through which other systems reach the
 * equipment. A medium writes attributes to the hero and the soul when equipped and takes them back
 * when removed. A candle keeps its values in its own model, apart from those meant for the soul,
 * and an elixir is counted and adds to the hero. Attributes are filed under a source key, so one
 * source can be withdrawn without touching another. Elixir offers are drawn by quality weight, and
 * a continued life brings all three kinds back.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/GlobalUserData.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::ItemHelper;
using cfg::Role::AttrType;
namespace Key = App::Runtime::AttrSourceKey;

class MediumCandleElixirTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
  }
  // Replaces the four draw weights, in the order B, A, S, SS; a later call overrides an earlier
  // one because both set the same Origin source.
  void DyWeights(int b, int a, int s, int ss) {
    for (auto [type, w] : {std::pair{AttrType::WgtLowByDY, b}, {AttrType::WgtNorByDY, a},
                           {AttrType::WgtHighByDY, s}, {AttrType::WgtSuperByDY, ss}})
      Hero().SetValue(type, w, Key::Origin, true);
  }
  static cfg::TypeQuality QualityOf(int id) { return ItemHelper::GetItemCfg(id)->Quality(); }
};

TEST_F(MediumCandleElixirTest, TheMediumIsSoldThroughTheBag) {
  ZhenFa().AddZhenFa(kMediumB, 3);  // no such slot
  EXPECT_FALSE(ZhenFa().checkHasZhenFa(kMediumB));
  ZhenFa().AddZhenFa(kMediumA, 0);
  // Equipping reaches three places at once: the hero's LY, the soul's WLP and the list of fetter
  // 1. The removal below has to undo each of them.
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::ZhenFaBaseAttr), 20);
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrCtrl(AttrType::WLP)->Attrs().Get(Key::ZhenFaAttr), 2);
  EXPECT_EQ(FetterModel().getCurListByFetterId(1), (std::vector<std::int32_t>{kMediumA}));

  // Equipped already: into the bag, the slot keeps it.
  ZhenFa().AddZhenFa(kMediumA, 0);
  EXPECT_EQ(Bag().GetItemBagNumById(kMediumA), 1);
  EXPECT_EQ(ZhenFaModel().CharacterZhenFaDict.Get(0), kMediumA);

  // Emptied first, so the balance after the removal is the sale price alone.
  Life().SetStone(0);
  ZhenFa().RemoveZhenFa(kMediumA);
  EXPECT_EQ(Life().stone(), 80);
  EXPECT_EQ(ZhenFaModel().CharacterZhenFaDict.Get(0), -1);
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::ZhenFaBaseAttr), 0);
  EXPECT_TRUE(FetterModel().getCurListByFetterId(1).empty());
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrValue(AttrType::WLP), 0);
  Pump(2);
  const auto toasts = GameTest::ToastTexts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "灵媒已放入背包"), toasts.end());
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "出售<color=#9C4BE5>灵媒甲</color>道具获得80金币"), toasts.end());
}

TEST_F(MediumCandleElixirTest, TheCandleStaysInTheModelForTheBattle) {
  // Held so that the later counts can show that neither equipping nor removing uses up a candle.
  // AddFuLu itself does not ask for a held one, as the continued life test shows.
  ItemHelper::AddItem(kCandleRed, 1, false);
  ItemHelper::AddItem(kCandleWhite, 1, false);
  FuLuModel().AttrsCtrl.AddValue(AttrType::ZLP, 50, "TT_3", true);
  EXPECT_FALSE(FuLuModel().IsHasFuLu());
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::TS), 0);

  FuLu().AddFuLu(kCandleRed, 0);
  EXPECT_TRUE(FuLuModel().IsHasFuLu());
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::TS), 20);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::TS), 0);  // the hero is untouched
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrValue(AttrType::ZSP), 10);

  // Replacing: red's to-soul attributes go, white's values are read; both stay in the bag.
  FuLu().AddFuLu(kCandleWhite, 0);
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::TS), 10);
  // 3 raised by half is 4.5, which is read as 4.
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::ZL), 4);  // 3 raised by 50 %
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::LY), 0);
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrValue(AttrType::ZSP), 0);
  EXPECT_EQ(Bag().GetItemBagNumById(kCandleRed), 1);
  EXPECT_EQ(Bag().GetItemBagNumById(kCandleWhite), 1);

  FuLu().RemoveFuLu(kCandleWhite);
  EXPECT_FALSE(FuLuModel().IsHasFuLu());
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::TS), 0);
  EXPECT_EQ(Bag().GetItemBagNumById(kCandleWhite), 1);
}

TEST_F(MediumCandleElixirTest, ElixirsCountAndOnlyTheirOwnAttributeGrows) {
  // Each pill adds 5 LY under the same source key, so three make 15.
  for (int i = 0; i < 3; ++i) Consumables().AddConsumable(kPill);
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::DanYaoBaseAttr), 15);
  Consumables().AddConsumable(500102);
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::DanYaoBaseAttr), 15);
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::DanYaoBaseAttr), 1);
  EXPECT_EQ(ConsumableModel().CharacterDanYaoDict.Get(kPill), 3);

  // A new life clears the counts and the gathered attributes together, or old sums would carry
  // over.
  Consumables().initEachGame();
  EXPECT_TRUE(ConsumableModel().CharacterDanYaoDict.empty());
  EXPECT_TRUE(ConsumableModel().tempBaseAttrsDict.empty());
}

TEST_F(MediumCandleElixirTest, ElixirWeightsAndChances) {
  DyWeights(10, 10, 10, 10);
  auto values = [&] {
    std::vector<int> v;
    for (const auto& w : Consumables().GetWeightList()) v.push_back(w.Value());
    return v;
  };
  EXPECT_EQ(values(), (std::vector<int>{10, 10, 10, 10}));
  ConsumableModel().AttrsCtrl.AddValue(AttrType::SuperAddP, 100, "TT_4", true);
  // The SS share doubles from a quarter to a half, 500; the other three split the remaining 500,
  // and each 166.67 comes out as 167.
  EXPECT_EQ(values(), (std::vector<int>{167, 167, 167, 500}));
  const auto chances = Consumables().getProbability();
  ASSERT_EQ(chances.size(), 4u);
  // The divisor is the sum of the rounded weights, 3 * 167 + 500 = 1001, not 1000.
  EXPECT_FLOAT_EQ(chances[3], 500.0f / 1001.0f);
  EXPECT_FLOAT_EQ(chances[0], 167.0f / 1001.0f);

  // An SS weight of 0 leaves the weights as they are.
  DyWeights(5, 0, 5, 0);
  // The bonus of 100 is still active here, so it is the SS weight of 0 that keeps the weights
  // unchanged.
  EXPECT_EQ(values(), (std::vector<int>{5, 0, 5, 0}));
  DyWeights(0, 0, 0, 0);
  // With no weight at all there is no sum to divide by, so the list is empty.
  EXPECT_TRUE(Consumables().getProbability().empty());
}

TEST_F(MediumCandleElixirTest, ElixirOffersEndWhenADrawnPoolIsEmpty) {
  // Two B and five S elixirs; only B and S weighted.
  DyWeights(1, 0, 1, 0);
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SeedRandom(seed);
    const auto offers = Consumables().getRandomItemList();
    ASSERT_LE(offers.size(), 4u);
    EXPECT_EQ(std::set<int>(offers.begin(), offers.end()).size(), offers.size());
    int bs = 0;
    for (int id : offers) {
      const auto q = QualityOf(id);
      EXPECT_TRUE(q == cfg::TypeQuality::B || q == cfg::TypeQuality::S);
      if (q == cfg::TypeQuality::B) ++bs;
    }
    EXPECT_LE(bs, 2);
    // Seeding again must repeat the offers, so no part of the draw may use another source of
    // chance.
    SeedRandom(seed);
    EXPECT_EQ(Consumables().getRandomItemList(), offers);
  }
  // B only: the third B comes up empty, the toast shows, two offers stand.
  DyWeights(1, 0, 0, 0);
  EXPECT_EQ(Consumables().getRandomItemList().size(), 2u);
  Pump(2);
  const auto toasts = GameTest::ToastTexts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "丹药库数量不够"), toasts.end());
}

TEST_F(MediumCandleElixirTest, TheCandleValuesComeBackWithAContinuedLife) {
  FuLu().AddFuLu(kCandleRed, 0);
  ZhenFa().AddZhenFa(kMediumA, 0);
  Consumables().AddConsumable(kPill);
  RunSave().SaveData();
  // The restart drops the running state, so what the checks below find must come from the save.
  Restart();
  RunSave().LoadData();
  EXPECT_EQ(FuLuModel().GetValueByAttrType(AttrType::TS), 20);
  EXPECT_EQ(ZhenFaModel().CharacterZhenFaDict.Get(0), kMediumA);
  EXPECT_EQ(ConsumableModel().CharacterDanYaoDict.Get(kPill), 1);
  // The medium's 20 LY and the pill's 5 were both loaded; exactly 5 remain only if the medium's
  // share came back under its own source key.
  ZhenFa().RemoveZhenFa(kMediumA);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::LY), 5);  // only the elixir's
}

}  // namespace
}  // namespace SystemsTest

namespace SystemsTest {
namespace {

class EquipmentSeamTest : public SystemsFixture {};

TEST_F(EquipmentSeamTest, TheBattleAndThePlotEffectsReachTheEquipment) {
  StartLife();
  auto* candle = ::App::Runtime::Seams::CandleRunState::Get();
  ASSERT_NE(candle, nullptr);
  EXPECT_FALSE(candle->IsHasFuLu());
  EXPECT_EQ(candle->EquippedFuLuId(), -1);
  EXPECT_EQ(candle->GetValueByAttrType(cfg::Role::AttrType::TS), 0);
  // The same address, so a bonus added through the seam or through the model lands in one store.
  EXPECT_EQ(candle->AttrsCtrl(), &FuLuModel().AttrsCtrl);
  FuLuModel().AttrsCtrl.AddValue(cfg::Role::AttrType::ZLP, 50, "TT_3", true);
  FuLu().AddFuLu(kCandleWhite, 0);
  EXPECT_TRUE(candle->IsHasFuLu());
  EXPECT_EQ(candle->EquippedFuLuId(), kCandleWhite);
  EXPECT_EQ(candle->GetValueByAttrType(cfg::Role::AttrType::ZL), 4);  // the rule's result, not the store's

  auto* medium = ::App::Runtime::Seams::Medium::Get();
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(medium->AttrsCtrl(), &ZhenFaModel().AttrsCtrl);

  auto* treasure = ::App::Runtime::Seams::TreasureRunState::Get();
  ASSERT_NE(treasure, nullptr);
  EXPECT_EQ(treasure->AttrsCtrl(), &TreasureModel().AttrsCtrl);
  // Not empty even before a treasure is equipped, so this call cannot tell whether one is worn;
  // IsEquipped does that.
  EXPECT_FALSE(treasure->IsSlotMapEmpty());
  EXPECT_FALSE(treasure->IsUnLockById(kChain));
  // Written through the seam and read back from the model, which shows that the seam keeps no
  // unlock list of its own.
  treasure->AddUnLockById(kChain);
  EXPECT_TRUE(TreasureModel().IsUnLockById(kChain));
  Treasures().AddTreasure(kChain, 0);
  EXPECT_TRUE(treasure->IsEquipped(kChain));
  EXPECT_FALSE(treasure->IsEquipped(kSword));
}

}  // namespace
}  // namespace SystemsTest
