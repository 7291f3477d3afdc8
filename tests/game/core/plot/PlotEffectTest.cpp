// The effect kinds of a shown plot, each against a row of cases, shown
// through the engine as the play screen shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "platform/core/Log.h"
#include "tests/support/game/PlotEngineSupport.h"

namespace {

using namespace PlotEngineTest;
using App::Runtime::AttrSourceKey::Origin;
using cfg::PlotEffectType;
using cfg::TypeQuality;
using GameTest::Attr;

class PlotEffectTest : public EngineFixture {
 protected:
  // Plot id = effect id + 1000; each plot carries its one effect.
  template <class... Setup>
  void Effect(GameTest::TestConfig& c, std::int32_t id, PlotEffectType type, std::vector<std::int32_t> para,
              Setup... setup) {
    // The optional setup functions run on the row before it is added, for fields that Para cannot
    // carry, such as weights or attribute lists.
    auto row = EffectRow(id, type, std::move(para));
    (setup(*row), ...);
    c.Add<cfg::Plot::PlotEffect>(row);
    auto plot = PlotRow(id + 1000, 1, {"{0}"});
    plot->SetPid(1);
    plot->SetEffects({id});
    c.Add<cfg::Plot::Plot_1_1>(plot);
  }
  static auto Weights(std::vector<cfg::RewardWeight> w) {
    // Captures the weights by value, because the returned function is used after this call has
    // ended.
    return [w](cfg::Plot::PlotEffectDefine& r) { r.SetRewardWeights(w); };
  }

  // Several kinds come with a sound row and a faulty one, for example SETPERIOD with and without a
  // period. The tests refer to these rows by effect id alone.
  void BuildPlots(GameTest::TestConfig& c) override {
    c.Add<cfg::Plot::Plot_1_1>(PlotRow(1, 0, {"出生"}));
    // Two numbers are a range with the upper end excluded; a single number, as in the next two
    // rows, is the exact amount and may be negative.
    Effect(c, 1, PlotEffectType::ADDSTONE, {10, 20});
    Effect(c, 2, PlotEffectType::ADDSTONE, {10});
    Effect(c, 3, PlotEffectType::ADDSTONE, {-5});
    Effect(c, 4, PlotEffectType::SETPERIOD, {1002});
    Effect(c, 5, PlotEffectType::SETPERIOD, {});
    // Asks for 5 attributes while listing three, so the draw runs out of entries. The test expects
    // three changes and no repeats.
    Effect(c, 6, PlotEffectType::RANDOMADDATTR, {5}, [](cfg::Plot::PlotEffectDefine& r) {
      r.SetRandomAddAttr({Req(AttrType::ZL, 1, 3), Req(AttrType::WL, 2, 5), Req(AttrType::LY, 1, 4)});
    });
    Effect(c, 7, PlotEffectType::RANDOMADDATTR, {});
    Effect(c, 8, PlotEffectType::UNLOCKWEAPON, {200102, 777});
    Effect(c, 9, PlotEffectType::ADDITEM, {300101, 300102}, Weights({Weight(TypeQuality::A, 100)}));
    Effect(c, 10, PlotEffectType::ADDITEM, {300101, 300102}, Weights({Weight(TypeQuality::SS, 100)}));
    Effect(c, 11, PlotEffectType::ADDITEM, {4242}, Weights({Weight(TypeQuality::A, 100)}));
    Effect(c, 12, PlotEffectType::ADDGFITEM, {200101, 200102}, Weights({Weight(TypeQuality::S, 100)}));
    Effect(c, 13, PlotEffectType::ADDTEATURE, {200102});
    Effect(c, 14, PlotEffectType::ADDTEATURE, {0});
    Effect(c, 15, PlotEffectType::ADDTEATURE, {4242});
    Effect(c, 16, PlotEffectType::ADDTEATUREBYWEIGHT, {200101, 200102},
           Weights({Weight(TypeQuality::A, 50), Weight(TypeQuality::S, 50)}));
    Effect(c, 17, PlotEffectType::ADDFEMALE, {}, [](cfg::Plot::PlotEffectDefine& r) { r.SetStrValue("女主"); });
    Effect(c, 18, PlotEffectType::ADDCOUNTFILTER, {},
           [](cfg::Plot::PlotEffectDefine& r) { r.SetAddCountFilter({Count("x", 2), Count("y", -1)}); });
    Effect(c, 19, PlotEffectType::ADDATTR, {}, [](cfg::Plot::PlotEffectDefine& r) {
      r.SetAddAttrs({Attr(AttrType::ZL, 3), Attr(AttrType::NU, 4)});
    });
    Effect(c, 20, PlotEffectType::TRIGGERHISTORY, {1});
  }
  void SetUp() override {
    EngineFixture::SetUp();
    StartLife();
  }
  // Shows the plot of the effect; returns its effect text.
  std::string Show(std::int32_t effectId) {
    const PlotDefine* plot = Plots().MainPlot()->GetOrDefault(effectId + 1000);
    EXPECT_NE(plot, nullptr);
    Plots().SetCurPlotDefine(plot);
    Plots().DoPlotEffect(plot);
    // Read after the effect has run, because a drawn amount, such as the gold of effect 1, is not
    // known before.
    return Plots().GetPlotAttrText(plot);
  }
};

TEST_F(PlotEffectTest, GoldOfARangeIsDrawnAndNamedAsAdded) {
  std::set<std::int32_t> amounts;
  // The set keeps its values sorted, so its first and last are the smallest and largest draw. With
  // ten equally likely amounts, 60 draws miss a given end with a chance of about 0.9^60, or 0.2
  // percent.
  for (int i = 0; i < 60; ++i) {
    const std::int32_t before = Life().stone();
    const std::string text = Show(1);
    const std::int32_t added = Life().stone() - before;
    amounts.insert(added);
    EXPECT_EQ(text, "（金币+" + std::to_string(added) + "）");
    EXPECT_EQ(screen->infos.back().label, "金币");
    EXPECT_EQ(screen->infos.back().change, added);
  }
  EXPECT_EQ(*amounts.begin(), 10);
  EXPECT_EQ(*amounts.rbegin(), 19);
  EXPECT_EQ(Show(2), "（金币+10）");
  const std::int32_t before = Life().stone();
  EXPECT_EQ(Show(3), "（金币-5）");
  EXPECT_EQ(Life().stone(), before - 5);
}

TEST_F(PlotEffectTest, PeriodIsSetAndARowWithoutOneIsSkipped) {
  Show(4);
  ASSERT_NE(Life().PromotionCtrl().CurPeriodDefine(), nullptr);
  EXPECT_EQ(Life().PromotionCtrl().CurPeriodDefine()->ID(), 1002);
  Engine::LogCapture log;
  Show(5);
  // The period set by effect 4 must survive the skipped row.
  EXPECT_EQ(Life().PromotionCtrl().CurPeriodDefine()->ID(), 1002);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "effect 5 (SETPERIOD): Para names no period; it is skipped"));
}

TEST_F(PlotEffectTest, RandomAttributesUseEachEntryOnceWithinItsRange) {
  const std::string text = Show(6);
  const auto& attrs = Life().AllAttrsCtrl;
  EXPECT_GE(attrs.GetAttrValue(AttrType::ZL), 1);
  EXPECT_LT(attrs.GetAttrValue(AttrType::ZL), 3);
  EXPECT_GE(attrs.GetAttrValue(AttrType::WL), 2);
  EXPECT_LT(attrs.GetAttrValue(AttrType::WL), 5);
  EXPECT_GE(attrs.GetAttrValue(AttrType::LY), 1);
  EXPECT_LT(attrs.GetAttrValue(AttrType::LY), 4);
  // One floating text per attribute, which also shows that no entry was used twice.
  EXPECT_EQ(screen->infos.size(), 3u);
  for (const char* name : {"智力+", "武力+", "灵域+"}) EXPECT_NE(text.find(name), std::string::npos) << text;
  Engine::LogCapture log;
  EXPECT_EQ(Show(7), "");
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "effect 7 (RANDOMADDATTR): Para names no count"));
}

TEST_F(PlotEffectTest, FixedAttributesGoUnderOriginWithTheirFloatingTexts) {
  // An attribute without a name still gets its amount in the text and an empty label on the
  // screen, and it does not stop the others.
  EXPECT_EQ(Show(19), "（智力+3, +4）");  // NU has no name
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZL), 3);
  ASSERT_EQ(screen->infos.size(), 2u);
  EXPECT_EQ(screen->infos[0].label, "智力");
  EXPECT_EQ(screen->infos[1].label, "");
}

TEST_F(PlotEffectTest, UnlocksArePermanentAndToasted) {
  Engine::LogCapture log;
  App::Runtime::Seams::PlayScreen::Set(nullptr);  // works without the play screen
  Show(8);
  EXPECT_EQ(equipment->unlocked, (std::set<std::int32_t>{200102}));
  // One toast for two listed ids: 777 only leaves a warning, and the sound id beside it is still
  // unlocked.
  ASSERT_EQ(toasts->toasts.size(), 1u);
  EXPECT_EQ(toasts->toasts[0], "解锁灵异物品<color=#E5890A>引魂铃</color>");
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "paranormal item 777 has no row"));
}

TEST_F(PlotEffectTest, ItemsOfTheDrawnQualityOrTheFirstListed) {
  Show(9);  // no listed item is of quality A
  // The drawn quality is A and nothing listed matches, so the first id of Para is given instead of
  // nothing.
  EXPECT_EQ(screen->gains, (std::vector<std::int32_t>{300101}));
  EXPECT_EQ(Plots().ParaStr, "纸人");
  Show(10);
  EXPECT_EQ(screen->gains.back(), 300102);
  EXPECT_EQ(Plots().ParaStr, "血玉");
  Engine::LogCapture log;
  Show(11);
  // An unknown id adds no gain, so the count stays at the two items from effects 9 and 10.
  EXPECT_EQ(screen->gains.size(), 2u);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "1011 has wrong ID"));
}

// The using declarations open the inherited members to the tests, which can then look at the
// weights and the list before any draw is made.
struct DropWeights : App::Runtime::PlotEffectAddGFByWeight {
  using PlotEffectAddItem::_dropWeight;
  using PlotEffectAddItem::_itemList;
};
struct MediumWeights : App::Runtime::PlotEffectAddZFByWeight {
  using PlotEffectAddItem::_dropWeight;
};
struct CandleWeights : App::Runtime::PlotEffectAddFLByWeight {
  using PlotEffectAddItem::_dropWeight;
};

TEST_F(PlotEffectTest, EachEquipmentKindRaisesTheMythicShareByItsOwnStore) {
  const std::vector<cfg::RewardWeight> base = {Weight(TypeQuality::B, 75), Weight(TypeQuality::SS, 25)};
  // One row serves all three kinds: SetDropWeight is called on the objects directly, so the type
  // written in the row does not pick the class.
  auto row = EffectRow(1, PlotEffectType::ADDZFITEM, {300101});
  row->SetRewardWeights(base);
  // The two stores get different bonuses, 100 and 50, so that a kind reading the wrong one gives
  // other weights.
  medium->attrs.SetValue(AttrType::SuperAddP, 100, Origin, true);
  candle->attrs.SetValue(AttrType::SuperAddP, 50, Origin, true);
  // The expected weights come from the shared helper itself. What is tested is which bonus each
  // kind passes in, not the arithmetic.
  auto raised = [&](std::int32_t p) {
    std::vector<std::int32_t> values;
    for (const auto& w : App::Runtime::StaticHelper::ChangeRewardWeight(base, TypeQuality::SS, p)) values.push_back(w.Value());
    return values;
  };
  auto values = [](const std::vector<cfg::RewardWeight>& list) {
    std::vector<std::int32_t> out;
    for (const auto& w : list) out.push_back(w.Value());
    return out;
  };
  MediumWeights zf;
  zf.SetDropWeight(*row);
  EXPECT_EQ(values(zf._dropWeight), raised(100));
  CandleWeights fl;
  fl.SetDropWeight(*row);
  EXPECT_EQ(values(fl._dropWeight), raised(50));
  DropWeights gf;
  gf.SetDropWeight(*row);
  // The third kind must leave the weights as configured, even though the other two stores hold a
  // bonus.
  EXPECT_EQ(values(gf._dropWeight), values(base));
}

TEST_F(PlotEffectTest, ParanormalItemDropsTakeUnlockedFreeItemsOrTheTablesFallback) {
  DropWeights gf;
  auto row = EffectRow(1, PlotEffectType::ADDGFITEM, {200101, 200102});
  gf.SetItemList(*row);  // nothing unlocked: the first quality-A item with LockStatus 1
  EXPECT_EQ(gf._itemList, (std::vector<std::int32_t>{200101}));
  equipment->unlocked = {200101, 200102};
  equipment->equipped = {200101};
  // Both items are unlocked but 200101 is being worn, so 200102 is the only candidate left.
  gf.SetItemList(*row);
  EXPECT_EQ(gf._itemList, (std::vector<std::int32_t>{200102}));

  Show(12);  // quality S: 引魂铃
  EXPECT_EQ(screen->gains, (std::vector<std::int32_t>{200102}));
  // With both worn, the list falls back to 200101 as in the first step. That item is not of the
  // drawn quality S, so the choice ends at Para[0], again 200101.
  equipment->equipped = {200101, 200102};
  Show(12);  // the fallback list has no S item: Para[0]
  EXPECT_EQ(screen->gains.back(), 200101);
}

TEST_F(PlotEffectTest, OneParanormalItemFromTheListOrByTheQualitiesLeft) {
  Show(13);
  EXPECT_EQ(screen->gains, (std::vector<std::int32_t>{200102}));
  EXPECT_EQ(Plots().ParaStr, "引魂铃");
  // An id of 0 gives nothing, and the gain from effect 13 stays the only one.
  Show(14);
  EXPECT_EQ(screen->gains.size(), 1u);
  Engine::LogCapture log;
  Show(15);
  EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "1015 addTreasure has wrong treasureID"));
  // With 引魂铃 equipped only quality A is left to draw.
  equipment->equipped = {200102};
  // Both qualities weigh 50, so if the worn item's quality were still drawn, 20 rounds would
  // almost surely show it.
  for (int i = 0; i < 20; ++i) Show(16);
  // Skips the first gain, which came from effect 13 before anything was equipped.
  EXPECT_EQ(std::set<std::int32_t>(screen->gains.begin() + 1, screen->gains.end()), (std::set<std::int32_t>{200101}));
}

TEST_F(PlotEffectTest, WithoutThePlayScreenOnlyCountersAndUnlocksChangeTheLife) {
  // Removed before the effects run, so gold, attributes, period and items must stay as they were.
  // The counters of effect 18 live in the engine and still change.
  App::Runtime::Seams::PlayScreen::Set(nullptr);
  const std::int32_t stone = Life().stone();
  for (std::int32_t id : {1, 2, 4, 6, 9, 12, 13, 16, 19}) Show(id);
  EXPECT_EQ(Life().stone(), stone);
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZL), 0);
  EXPECT_EQ(Life().PromotionCtrl().CurPeriodDefine()->ID(), 1001);
  EXPECT_EQ(Plots().ParaStr, "");
  Show(18);
  EXPECT_EQ(Plots().GetCountFilter("x"), 2);
  EXPECT_EQ(Plots().GetCountFilter("y"), -1);
}

TEST_F(PlotEffectTest, KindsWithoutEffectChangeNothing) {
  const std::int32_t stone = Life().stone();
  EXPECT_EQ(Show(17), "");
  EXPECT_EQ(Show(20), "");
  EXPECT_EQ(Life().stone(), stone);
  EXPECT_TRUE(screen->infos.empty());
  // Two different ways of doing nothing: ADDGOODS has no effect object at all, while ADDFEMALE has
  // one that changes nothing. Code that creates effects must therefore accept null.
  EXPECT_EQ(App::Runtime::CreatePlotEffect(PlotEffectType::ADDGOODS), nullptr);
  EXPECT_NE(App::Runtime::CreatePlotEffect(PlotEffectType::ADDFEMALE), nullptr);
}

}  // namespace
