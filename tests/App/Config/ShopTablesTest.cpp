// The shop, lucky-draw, gift, ad-box, activity and strength-guide tables:
// their row classes, and the rules across tables that the shop, the draw and
// the activity rely on in the sample pack's rows without checking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SamplePackTables.h"


namespace {

// The build's sample pack, loaded once for the read-only checks below.
const cfg::Tables& SampleTables() {
  // Loaded once at the first call and shared by the tests below, hence const. An edit by one test
  // would otherwise show up in the next.
  static const std::unique_ptr<cfg::Tables> tables = cfgtest_support::LoadSampleTables();
  return *tables;
}

// The reward list of a shop row: at least one entry, item ids distinct.
void ExpectGiftContent(const std::vector<cfg::item::Simple>& content, const std::string& who) {
  // Uses EXPECT throughout, so one call can report several faults of a row. The text in who is the
  // only hint to the row, so callers should pass its table and id.
  EXPECT_FALSE(content.empty()) << who;
  std::set<int> ids;
  for (const auto& s : content) {
    // The insert returns false in its second part when the id is already in the set.
    EXPECT_TRUE(ids.insert(s.Id()).second) << who << " repeats item " << s.Id();
    EXPECT_GT(s.Num(), 0) << who;
  }
}

}  // namespace

// Pins the type id of each row class as a number. The name in each case is just a label for the
// failure text and leaves out the namespace; it is not hashed here.
TEST(ShopTables, RowClassesCarryTheTypeIdsOfTheirSchemaNames) {
  struct Case {
    std::int32_t id, expected;
    const char* name;
  } cases[] = {
      {cfg::Mall::CollectMallCfg::kTypeId, -1546516416, "CollectMallCfg"},
      {cfg::Mall::LingYuMallCfg::kTypeId, 761588036, "LingYuMallCfg"},
      {cfg::Mall::LimitedMallCfg::kTypeId, 1095972304, "LimitedMallCfg"},
      {cfg::Mall::CardMallCfg::kTypeId, -422703194, "CardMallCfg"},
      {cfg::Mall::MysteryCardMallCfg::kTypeId, 1073236955, "MysteryCardMallCfg"},
      {cfg::MallItemCfg::kTypeId, -1714009219, "MallItemCfg"},
      {cfg::Mall::ProductCfg::kTypeId, 447166735, "ProductCfg"},
      {cfg::Mall::RechargeCfg::kTypeId, -1617830045, "RechargeCfg"},
      {cfg::ImprovePackageCfg::kTypeId, 499883958, "ImprovePackageCfg"},
      {cfg::Lucky::LuckyPoolCfg::kTypeId, -875811802, "LuckyPoolCfg"},
      {cfg::Lucky::LuckyItemCfg::kTypeId, 1635537359, "LuckyItemCfg"},
      {cfg::AdBox::AdBoxSettingCfg::kTypeId, 1745001782, "AdBoxSettingCfg"},
      {cfg::AdBox::BoxRewardCfg::kTypeId, 248190704, "BoxRewardCfg"},
      {cfg::Gift::FirstTimeGiftCfg::kTypeId, 1347330485, "FirstTimeGiftCfg"},
      {cfg::Gift::GiftBtnContentCfg::kTypeId, -860378087, "GiftBtnContentCfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id, c.expected) << c.name;
}

// Follows the path to a price: a shop row names a package, and the package links to a product. A
// break at either step leaves the row without a price.
TEST(ShopTables, PacksArePricedThroughTheirPackages) {
  const cfg::Tables& t = SampleTables();
  // Looks up a package and reports a missing one or one without a product. The failures do not
  // stop the test, so the result can be null and callers that use it must check first.
  auto package = [&](const std::string& id, const std::string& who) -> const cfg::MallItemCfg* {
    const auto* item = t.MallItem().GetOrDefault(id);
    EXPECT_NE(item, nullptr) << who << " names no package " << id;
    if (item) {
      EXPECT_NE(item->ProductId_Ref(), nullptr) << "package " << id << " has no product";
    }
    return item;
  };
  // Covers packages that no shop row names, which the lambda would not reach.
  for (const auto& row : t.MallItem().DataList()) EXPECT_NE(row->ProductId_Ref(), nullptr) << row->PackageId();

  for (const auto& row : t.LimitedMall().DataList()) {
    package(row->ID(), "limited pack " + row->ID());
    ExpectGiftContent(row->GiftContent(), "limited pack " + row->ID());
  }
  // The free pack is "1001" and its product costs nothing.
  const auto* free = package("1001", "the free pack");
  ASSERT_NE(t.LimitedMall().GetOrDefault("1001"), nullptr);
  // Both pointers are followed on the next line, and the lambda's own checks only report, so the
  // test has to stop here if either is null.
  ASSERT_TRUE(free && free->ProductId_Ref());
  EXPECT_EQ(free->ProductId_Ref()->Cents(), 0);

  for (const auto& row : t.CardMall().DataList()) {
    // The row is looked up by one field and its package by the other, so the two must be the same
    // text.
    EXPECT_EQ(row->ID(), row->PackageId());
    package(row->ID(), "card " + row->ID());
    ExpectGiftContent(row->GiftContent(), "card " + row->ID());
  }
  for (const auto& row : t.MysteryCardMall().DataList()) {
    EXPECT_EQ(row->ID(), row->PackageId());
    package(row->ID(), "lab card " + row->ID());
    ExpectGiftContent(row->GiftContent(), "lab card " + row->ID());
  }
  for (const auto& row : t.Recharge().DataList()) {
    EXPECT_EQ(row->ID(), row->PackageId());
    const auto* item = package(row->ID(), "top-up " + row->ID());
    // A top-up names its product twice, directly and through its package, and both must lead to
    // the same one.
    if (item) {
      EXPECT_EQ(item->ProductId(), row->ProductId()) << "top-up " << row->ID();
    }
    ExpectGiftContent(row->GiftContent(), "top-up " + row->ID());
    EXPECT_EQ(row->GoodsRes().size(), 2u) << row->ID();
  }
}

TEST(ShopTables, CurrencyShopsCanAlwaysDrawTheirOffers) {
  const cfg::Tables& t = SampleTables();
  // The number drawn per refresh is a constant of at most six; each needs a candidate.
  EXPECT_GE(t.CollectMall().DataList().size(), 6u);
  EXPECT_GE(t.LingYuMall().DataList().size(), 6u);
  for (const auto& row : t.CollectMall().DataList()) {
    EXPECT_GT(row->Weight(), 0) << row->ID();
    // A discount of 0 means that there is none and the full price counts. With a price of 100 and
    // a discount of 0 the result is 100; a row with both at 0 fails, as does a negative discount.
    EXPECT_GT(row->DiscountPrice() ? row->DiscountPrice() : row->Price(), 0) << row->ID();
    ExpectGiftContent(row->GiftContent(), row->ID());
  }
  for (const auto& row : t.LingYuMall().DataList()) {
    EXPECT_GT(row->Weight(), 0) << row->ID();
    EXPECT_GT(row->DiscountPrice() ? row->DiscountPrice() : row->Price(), 0) << row->ID();
    ExpectGiftContent(row->GiftContent(), row->ID());
  }
}

// Checks that pool 1001 has costs for its single, ten and hundred draws, and goods with enough
// weight to draw from.
TEST(ShopTables, TheDrawPoolAndItsGoods) {
  const cfg::Tables& t = SampleTables();
  const auto* pool = t.Pool().GetOrDefault(1001);  // the draw screen and its red dot use this pool
  // The pool is used without a further check below, so the test stops if it is missing.
  ASSERT_NE(pool, nullptr);
  for (const auto* cost : {&pool->OneCost(), &pool->OneCost2(), &pool->TenCost(), &pool->TenCost2(),
                           &pool->HundredCost(), &pool->HundredCost2()}) {
    EXPECT_GT(cost->Num(), 0);
  }
  int total = 0, guarantee = 0;
  for (const auto& good : t.Goods().DataList()) {
    EXPECT_NE(t.Pool().GetOrDefault(good->PoolType()), nullptr) << good->ID();
    EXPECT_GT(good->RewardNum(), 0) << good->ID();
    // The sums count the goods of this pool only. Goods of other pools are checked for an existing
    // pool and a reward number, but not for their weights.
    if (good->PoolType() == 1001) {
      total += good->Weight();
      guarantee += good->TenWeight();
    }
  }
  // A weighted draw over a sum of zero has nothing to choose. Single goods may have a weight of
  // zero.
  EXPECT_GT(total, 0);
  // Without a guaranteed count the guarantee weights are not needed, so they may all be zero.
  if (pool->MinTenSSCount() > 0) {
    EXPECT_GT(guarantee, 0) << "the SS guarantee has nothing to pick";
  }
}

// Goes through the ad boxes and the reward table each type selects, and adds up the views a day
// allows. The activity steps at the end are measured against that sum, so the boxes must be
// counted first.
TEST(ShopTables, AdBoxesHaveOneRowPerTypeAndRewardsToDraw) {
  const cfg::Tables& t = SampleTables();
  std::set<cfg::AdBox::ADBoxType> types;
  int views = 0;
  for (const auto& box : t.AdBoxSetting().DataList()) {
    EXPECT_TRUE(types.insert(box->Type()).second) << "type repeated in row " << box->ID();
    EXPECT_GE(box->GetTimes(), 1) << box->ID();
    // Boxes with 5 and 3 views a day give 8, and an activity step that asks for 9 would then be
    // out of reach.
    views += box->DayWatchTimes();
    // Starts as null for each box. A type that none of the cases below names leaves it null, and
    // the check after the switch reports it.
    const std::vector<std::shared_ptr<cfg::AdBox::BoxRewardCfg>>* rewards = nullptr;
    switch (box->Type()) {
      case cfg::AdBox::ADBoxType::LingYu: rewards = &t.LingYuBoxReward().DataList(); break;
      case cfg::AdBox::ADBoxType::Universal: rewards = &t.UniversalReward().DataList(); break;
      case cfg::AdBox::ADBoxType::Weapon: rewards = &t.WeaponReward().DataList(); break;
      case cfg::AdBox::ADBoxType::Gift: rewards = &t.GiftReward().DataList(); break;
      case cfg::AdBox::ADBoxType::Danyao: rewards = &t.DanyaoReward().DataList(); break;
    }
    ASSERT_NE(rewards, nullptr) << "row " << box->ID() << " selects no reward table";
    int weight = 0;
    for (const auto& r : *rewards) {
      EXPECT_GT(r->RewardNum(), 0);
      weight += r->Weight();
    }
    EXPECT_GT(weight, 0) << "row " << box->ID();
  }

  // The shop's activity: active, with steps that today's views can reach.
  const auto* activity = t.Activity().GetOrDefault(10000);
  ASSERT_NE(activity, nullptr);
  EXPECT_TRUE(activity->IsActive());
  ASSERT_FALSE(activity->Reward().empty());
  // The steps may ask for the same number of views as the one before but not fewer: 1, 3, 3 passes
  // and 3, 1 fails. Starting at 0 also rejects a negative first step.
  int last = 0;
  for (int stepId : activity->Reward()) {
    const auto* step = t.ActivityReward().GetOrDefault(stepId);
    ASSERT_NE(step, nullptr) << stepId;
    EXPECT_FALSE(step->Items().empty()) << stepId;
    EXPECT_GE(step->TimesCondition(), last) << stepId;
    EXPECT_LE(step->TimesCondition(), views) << stepId << " needs more views than a day has";
    last = step->TimesCondition();
  }
}

TEST(ShopTables, StrengthGuideEntriesAndTips) {
  const cfg::Tables& t = SampleTables();
  const std::set<std::string> screens = {"恶灵", "灵异物品", "天赋", "好友"};
  // The id of each row is the name of a screen, so a new entry needs its name in the set as well.
  for (const auto& row : t.StrengthGoTo().DataList()) EXPECT_TRUE(screens.count(row->ID())) << row->ID();
  // At every age at least one tip qualifies, so the first tip line is filled.
  for (int age = 0; age <= 200; ++age) {
    const auto& tips = t.StrengthTips().DataList();
    // A tip without a range fits every age. With a range of two numbers both ends count, so 10 and
    // 20 cover the ages 10 to 20 inclusive; a range of any other length fits no age.
    const bool any = std::any_of(tips.begin(), tips.end(), [age](const auto& tip) {
      const auto& r = tip->RandomSection();
      return r.empty() || (r.size() == 2 && r[0] <= age && age <= r[1]);
    });
    // Ends at the first age without a tip, since a gap would otherwise fail again for each age in
    // it.
    ASSERT_TRUE(any) << "no tip at age " << age;
  }
  for (const auto& tip : t.StrengthTips().DataList()) {
    const auto& r = tip->RandomSection();
    // Complements the loop over ages, which is content if other tips fill in. A reversed range
    // such as 20 to 10 is caught only here.
    EXPECT_TRUE(r.empty() || (r.size() == 2 && r[0] <= r[1])) << "tip " << tip->ID() << " can never show";
  }
}

// ---- Links into the item table and the constants ---------------------------

TEST(ShopTables, EveryItemTheShopsGrantIsInTheCatalogue) {
  const cfg::Tables& t = SampleTables();
  // Pairs each item id with the row that grants it. The ids are gathered from all the shops first
  // and checked in one loop, and a failure still names its source. Repeated ids are kept, so each
  // row that names a missing item is reported.
  std::vector<std::pair<std::string, int>> named;
  auto add = [&named](const std::string& who, const std::vector<cfg::item::Simple>& items) {
    for (const auto& s : items) named.emplace_back(who, s.Id());
  };
  for (const auto& r : t.CollectMall().DataList()) add("collect " + r->ID(), r->GiftContent());
  for (const auto& r : t.LingYuMall().DataList()) add("lingyu " + r->ID(), r->GiftContent());
  for (const auto& r : t.LimitedMall().DataList()) add("limited " + r->ID(), r->GiftContent());
  for (const auto& r : t.CardMall().DataList()) add("card " + r->ID(), r->GiftContent());
  for (const auto& r : t.MysteryCardMall().DataList()) add("lab card " + r->ID(), r->GiftContent());
  for (const auto& r : t.MallItem().DataList()) add("package " + r->PackageId(), r->GiftContent());
  for (const auto& r : t.Recharge().DataList()) add("top-up " + r->ID(), r->GiftContent());
  for (const auto& r : t.FirstTimeGift().DataList()) add("first gift", r->GiftContent());
  for (const auto& r : t.ActivityReward().DataList()) add("activity step " + std::to_string(r->ID()), r->Items());
  for (const auto& pool : t.Pool().DataList()) {
    // The costs of a draw are items too, so they go into the same list.
    add("pool", {pool->OneCost(), pool->OneCost2(), pool->TenCost(), pool->TenCost2(), pool->HundredCost(),
                 pool->HundredCost2()});
  }
  for (const auto& [who, id] : named) EXPECT_NE(t.Item().GetOrDefault(id), nullptr) << who << " names item " << id;

  // The linked rows: the draw reads its goods' qualities through the link.
  for (const auto& good : t.Goods().DataList()) EXPECT_NE(good->ItemID_Ref(), nullptr) << "good " << good->ID();
  for (const auto* rewards : {&t.DanyaoReward().DataList(), &t.GiftReward().DataList(), &t.LingYuBoxReward().DataList(),
                              &t.UniversalReward().DataList(), &t.WeaponReward().DataList()}) {
    for (const auto& r : *rewards) EXPECT_NE(r->ItemID_Ref(), nullptr) << "box reward of item " << r->ItemID();
  }
  // The draw screen shows the first single-draw cost as the draw ticket.
  const auto* ticket = t.Item().GetOrDefault(t.Pool().Get(1001).OneCost().Id());
  ASSERT_NE(ticket, nullptr);
  EXPECT_EQ(ticket->Flag(), "waterItem");
}

TEST(ShopTables, DrawsFindWhatTheConstantsAskFor) {
  const cfg::Tables& t = SampleTables();
  // The constant is cast to match the unsigned size. A negative constant would turn into a huge
  // number and fail here.
  EXPECT_GE(t.CollectMall().DataList().size(), static_cast<std::size_t>(t.Vertical().CollectMallProductNum()));
  EXPECT_GE(t.LingYuMall().DataList().size(), static_cast<std::size_t>(t.Vertical().LingYuMallProductNum()));
  // Only SS rows take part in the guarantee; the pool of 1001 has one to give.
  bool guarantee = false;
  for (const auto& good : t.Goods().DataList()) {
    // Leaves out goods without a guarantee weight and goods without an item. The missing link is
    // reported by the catalogue test, and going on would follow a null pointer.
    if (good->TenWeight() <= 0 || !good->ItemID_Ref()) continue;
    // Looks at the quality, which the sum of weights in the pool test does not. This applies to
    // the goods of all pools.
    EXPECT_EQ(good->ItemID_Ref()->Quality(), cfg::TypeQuality::SS) << "good " << good->ID() << " can never be picked";
    // Goods of other pools are held to the quality rule, but do not count as a candidate for pool
    // 1001.
    guarantee |= good->PoolType() == 1001;
  }
  if (t.Pool().Get(1001).MinTenSSCount() > 0) {
    EXPECT_TRUE(guarantee);
  }
}
