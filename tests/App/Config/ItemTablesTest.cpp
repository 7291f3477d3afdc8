// The item catalogue and the six typed item tables that link back into it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "SamplePackTables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::Role::AttrType;
using cfg::item::ItemCfg;

// The row is written by hand with no field names or tags, so the order of the writes is the whole
// format. Neighbouring numbers differ on purpose: if the reader swapped JumpType (2) with TabType
// (3), the row would still parse, and only the value checks below would show it.
TEST(ItemRow, ReadsEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(700101);                      // ID
  w.WriteString("《灵异物品图鉴》残页");     // Name
  w.WriteString("");                       // Flag
  w.WriteInt(2);                           // JumpType: JumpToExercises
  w.WriteInt(3);                           // TabType
  w.WriteInt(7);                           // Type
  w.WriteInt(1);                           // BagType
  w.WriteString("GF");                     // ChildSign
  w.WriteInt(4005001);                     // BuyPrice.Id
  w.WriteInt(15);                          // BuyPrice.Num
  w.WriteInt(4005006);                     // ExChange.Id
  w.WriteInt(10);                          // ExChange.Num
  w.WriteInt(1);                           // ExChangeRadio
  w.WriteInt(4005004);                     // ExChange2.Id
  w.WriteInt(2);                           // ExChange2.Num
  w.WriteString("ItemAtlas");              // AltasName
  w.WriteString("item_700101");            // Icon
  w.WriteInt(2);                           // Quality: A
  w.WriteInt(99);                          // MaxNum
  w.WriteString("使用后获得10点天赋经验。");  // Desc
  // The bytes are kept in a variable because they serve twice, as the reader's input and as the
  // expected output of Write at the end.
  const cfg::ByteBuffer bytes = w.Take();

  ConfigReader r(bytes);
  const ItemCfg item(r);
  // Size is what the reader has left. Zero shows that the constructor took the whole row; a field
  // dropped at the end would leave bytes here while the earlier values still matched.
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(item.ID(), 700101);
  EXPECT_EQ(item.Name(), "《灵异物品图鉴》残页");
  EXPECT_EQ(item.Flag(), "");
  EXPECT_EQ(item.JumpType(), cfg::item::JumpType::JumpToExercises);
  EXPECT_EQ(item.TabType(), 3);
  EXPECT_EQ(item.Type(), 7);
  EXPECT_EQ(item.BagType(), 1);
  EXPECT_EQ(item.ChildSign(), "GF");
  EXPECT_EQ(item.BuyPrice().Id(), 4005001);
  EXPECT_EQ(item.BuyPrice().Num(), 15);
  EXPECT_EQ(item.ExChange().Id(), 4005006);
  EXPECT_EQ(item.ExChange().Num(), 10);
  EXPECT_EQ(item.ExChangeRadio(), 1);
  EXPECT_EQ(item.ExChange2().Id(), 4005004);
  EXPECT_EQ(item.ExChange2().Num(), 2);
  EXPECT_EQ(item.AltasName(), "ItemAtlas");
  EXPECT_EQ(item.Icon(), "item_700101");
  EXPECT_EQ(item.Quality(), cfg::TypeQuality::A);
  EXPECT_EQ(item.MaxNum(), 99);
  EXPECT_EQ(item.Desc(), "使用后获得10点天赋经验。");
  ConfigWriter back;
  // Writing the row back must give the same bytes, which ties the order in Write to the order in
  // the reading constructor. A field added to one of them must go into the other at the same
  // place.
  item.Write(back);
  EXPECT_EQ(back.Bytes(), bytes);
  // The pack stores the enum as its number, so renumbering the enumerators would change the
  // meaning of packs already built.
  EXPECT_EQ(static_cast<int>(cfg::item::JumpType::JumpToFriend), 8);
}

TEST(ItemRow, TypedRowsReadEveryFieldInPackOrder) {
  ConfigWriter w;
  w.WriteInt(300102);    // ID
  // A list is a count followed by its elements. Here one element follows, made of two ints: the
  // attribute type 17 and its value 6.
  w.WriteSize(1);        // AddAttr
  w.WriteInt(17);        //   LY
  w.WriteInt(6);
  // TalentAddAttr is a single record and not a list, so it has no count before its two ints. A
  // reader that expected a count would take 33 for one.
  w.WriteInt(33);        // TalentAddAttr: LLI
  w.WriteInt(8);
  w.WriteSize(1);        // ToFabaoAttr
  w.WriteInt(17);
  w.WriteInt(2);
  w.WriteString("碗");   // Desc
  w.WriteSize(1);        // FetterIdList
  w.WriteInt(7);
  w.WriteInt(300102);    // ItemID
  ConfigReader r(w.Take());
  const cfg::item::ItemZhenFaCfg medium(r);
  EXPECT_EQ(r.Size(), 0);
  EXPECT_EQ(medium.AddAttr().at(0).Type(), AttrType::LY);
  EXPECT_EQ(medium.TalentAddAttr().Type(), AttrType::LLI);
  EXPECT_EQ(medium.TalentAddAttr().Value(), 8);
  EXPECT_EQ(medium.ToFabaoAttr().at(0).Value(), 2);
  EXPECT_EQ(medium.Desc(), "碗");
  EXPECT_EQ(medium.FetterIdList(), (std::vector<int>{7}));
  EXPECT_EQ(medium.ItemID(), 300102);
  // A row read on its own has just the number in ItemID. The pointer stays null until a full table
  // load connects the rows, as the table tests below check.
  EXPECT_EQ(medium.ItemID_Ref(), nullptr);  // links are not stored

  ConfigWriter t;
  t.WriteInt(200101);  // ID
  t.WriteSize(2);      // AddAttr
  t.WriteInt(18);
  t.WriteInt(8);
  t.WriteInt(17);
  t.WriteInt(5);
  // An empty list is the count 0 and nothing more, so the next bytes already belong to Desc.
  t.WriteSize(0);      // ToFabaoAttr
  t.WriteString("镜");  // Desc
  t.WriteSize(0);      // FetterIdList
  // The treasure row differs from the medium row above: it has no TalentAddAttr, and LockStatus
  // stands between FetterIdList and ItemID.
  t.WriteInt(1);       // LockStatus
  t.WriteInt(200101);  // ItemID
  ConfigReader tr(t.Take());
  const cfg::item::ItemTreasureCfg treasure(tr);
  EXPECT_EQ(tr.Size(), 0);
  EXPECT_EQ(treasure.AddAttr().size(), 2u);
  // The second element is checked because it comes out right just when the first one took exactly
  // two ints: 18 and 8, then 17 and 5.
  EXPECT_EQ(treasure.AddAttr()[1].Type(), AttrType::LY);
  EXPECT_EQ(treasure.LockStatus(), 1);
  EXPECT_EQ(treasure.ItemID(), 200101);
}

TEST(ItemTables, SampleTypedRowsLinkToTheirItems) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& items = tables->Item();

  // Each typed table: its rows link to the catalogue row of the same id, of
  // the kind that the table describes.
  auto check = [&](const auto& table, auto isKind, const char* what) {
    // An empty table would pass the loop below without checking anything. A failed ASSERT leaves
    // this lambda and not the test, so the calls for the other tables still run.
    ASSERT_FALSE(table.DataList().empty()) << what;
    for (const auto& row : table.DataList()) {
      SCOPED_TRACE(std::string(what) + " " + std::to_string(row->ID()));
      EXPECT_EQ(row->ItemID(), row->ID());
      ASSERT_NE(row->ItemID_Ref(), nullptr);
      // Addresses are compared, not values: the link must point at the catalogue's own row, so
      // that a copy with equal fields would fail.
      EXPECT_EQ(row->ItemID_Ref(), &items.Get(row->ID()));
      EXPECT_TRUE(isKind(*row->ItemID_Ref()));
    }
  };
  check(tables->Treasure(), [](const ItemCfg& i) { return i.Type() == 2 && i.ChildSign() == "GF"; }, "treasure");
  check(tables->ZhenFa(), [](const ItemCfg& i) { return i.Type() == 3; }, "medium");
  check(tables->ItemFuLu(), [](const ItemCfg& i) { return i.Type() == 4; }, "candle");
  check(tables->Consumable(), [](const ItemCfg& i) { return i.Type() == 5; }, "elixir");
  check(tables->Elixir(), [](const ItemCfg& i) { return i.BagType() == 1 && i.JumpType() == cfg::item::JumpType::JumpToZhenYuan; },
        "vital-spirit elixir");
  check(tables->Gift(), [](const ItemCfg& i) { return i.BagType() == 1 && i.JumpType() == cfg::item::JumpType::JumpToFriend; },
        "gift");

  // The experience conversion takes the first four elixirs as 1500, 3000,
  // 6000 and 12000.
  std::vector<int> spirits;
  // DataList is walked in its own order, and the conversion depends on that order. Inserting an
  // elixir before the fourth row breaks the check below even if its id is new.
  for (const auto& row : tables->Elixir().DataList()) spirits.push_back(row->AddSpirit());
  // This stops the test before begin() + 4 could run past the end. Rows after the fourth are free
  // to hold other values.
  ASSERT_GE(spirits.size(), 4u);
  EXPECT_EQ((std::vector<int>(spirits.begin(), spirits.begin() + 4)), (std::vector<int>{1500, 3000, 6000, 12000}));

  // The fallback of the unlocked-item grant: a treasure of quality A unlocked
  // from the start.
  bool fallback = false;
  // One matching row is enough, so the flag gathers the result over the whole table and is tested
  // once after the loop.
  for (const auto& row : tables->Treasure().DataList()) {
    fallback |= row->LockStatus() == 1 && row->ItemID_Ref()->Quality() == cfg::TypeQuality::A;
  }
  EXPECT_TRUE(fallback);
}

TEST(ItemTables, SampleCatalogueHoldsTheNamedItems) {
  const auto tables = cfgtest_support::LoadSampleTables();
  const auto& items = tables->Item();
  std::map<std::string, int> byFlag;
  for (const auto& row : items.DataList()) {
    SCOPED_TRACE(row->ID());
    EXPECT_GE(static_cast<int>(row->Quality()), 1);
    EXPECT_LE(static_cast<int>(row->Quality()), 4);
    if (row->Flag().empty()) continue;
    // emplace keeps the first entry and returns false for a key already present, so a flag used by
    // two items fails at the second one. Items without a flag were skipped above, because many may
    // share the empty string.
    EXPECT_TRUE(byFlag.emplace(row->Flag(), row->ID()).second) << "flag " << row->Flag() << " twice";
  }
  for (const char* flag : {"money", "soul", "JiFen", "LingYu", "Prestige", "treeGFExp", "treeZFExp", "treeFLExp",
                           "treeTeshuExp", "waterItem", "Jingjin"}) {
    // count is used because operator[] would insert a missing flag with id 0 and so hide that it
    // was absent.
    EXPECT_TRUE(byFlag.count(flag)) << flag;
  }
  EXPECT_EQ(byFlag["Prestige"], 4005011);
  EXPECT_EQ(byFlag["soul"], 4005002);
  EXPECT_EQ(items.Get(4005011).Name(), "声望");
  EXPECT_NE(items.GetOrDefault(4005005), nullptr);  // the ad-skip card
  // The two lookups treat an unknown id differently: GetOrDefault returns null, while Get throws
  // std::out_of_range.
  EXPECT_EQ(items.GetOrDefault(4005999), nullptr);
  EXPECT_THROW(items.Get(4005999), std::out_of_range);

  // Exchanges and prices name items of the catalogue.
  for (const auto& row : items.DataList()) {
    for (const cfg::item::Simple* stack : {&row->BuyPrice(), &row->ExChange(), &row->ExChange2()}) {
      // Id 0 stands for no price or no exchange, so it is not looked up in the catalogue.
      if (stack->Id() != 0) {
        EXPECT_NE(items.GetOrDefault(stack->Id()), nullptr) << row->ID() << " names " << stack->Id();
      }
    }
  }
  // Talent materials give their own tree's experience.
  const std::map<std::string, std::string> treeFlag = {
      {"GF", "treeGFExp"}, {"ZF", "treeZFExp"}, {"FL", "treeFLExp"}, {"DY", "treeTeshuExp"}};
  for (const auto& row : items.DataList()) {
    if (row->Type() != 7) continue;
    EXPECT_EQ(row->ExChangeRadio(), 1);
    // A material with ChildSign "GF" must exchange into the item flagged "treeGFExp". Both Get and
    // at throw on an unknown key, so a new ChildSign fails here until it is added to treeFlag.
    EXPECT_EQ(items.Get(row->ExChange().Id()).Flag(), treeFlag.at(row->ChildSign())) << row->ID();
  }
}

TEST(ItemTables, MissingLinkTargetLeavesTheLinkEmpty) {
  cfg::item::ItemCfg mirror;
  mirror.SetID(200101);
  mirror.SetName("青铜古镜");
  // Both treasures go into one table, which shows that a dangling id neither stops the load nor
  // disturbs the link of the row beside it.
  cfg::item::ItemTreasureCfg linked, orphan;
  linked.SetID(200101);
  linked.SetItemID(200101);
  orphan.SetID(200199);
  orphan.SetItemID(200199);  // no such item
  const auto tables = cfgtest_support::LoadTablesWith({
      {"item_item", cfgtest_support::RowsEntry(std::vector<ItemCfg>{mirror})},
      {"item_treasure", cfgtest_support::RowsEntry(std::vector<cfg::item::ItemTreasureCfg>{linked, orphan})},
  });
  EXPECT_EQ(tables->Treasure().Get(200101).ItemID_Ref(), &tables->Item().Get(200101));
  EXPECT_EQ(tables->Treasure().Get(200199).ItemID_Ref(), nullptr);
}

TEST(ItemTables, TreasureAttributesAreScaledInPlace) {
  // The paranormal-item system writes each item's level into its AddAttr
  // values at start-up; every later reader sees the scaled values.
  const auto tables = cfgtest_support::LoadSampleTables();
  // The reference matters: plain auto would copy the list, and the change below would not reach
  // the table.
  auto& attrs = tables->Treasure().Get(200101).AddAttr();
  ASSERT_FALSE(attrs.empty());
  const int before = attrs[0].Value();
  attrs[0].SetValue(before + 3);
  // This reads the change through DataList and DataMap, which must share one row object with Get.
  // It relies on 200101 being the first treasure of the sample pack, since front() is used.
  EXPECT_EQ(tables->Treasure().DataList().front()->AddAttr()[0].Value(), before + 3);
  EXPECT_EQ(tables->Treasure().DataMap().Find(200101)->AddAttr()[0].Value(), before + 3);
  // A fresh load gives the unscaled value again, so the change lives in the loaded tables alone
  // and does not reach other tests that load their own.
  EXPECT_EQ(cfgtest_support::LoadSampleTables()->Treasure().Get(200101).AddAttr()[0].Value(), before);
}
