/*
 * Builds tables from bytes written in memory and checks how they order, find, print and link their
 * rows, and which error stops a bad load. For a single table, a ConfigWriter produces the buffer,
 * a ConfigReader takes it over and the table's constructor reads the rows. The registry tests add
 * a layer: FixturePack gathers such buffers as named entries, ConfigPack parses them, and
 * Tables::Load requests a reader by entry name for one table after another before it links rows.
 * Format errors are caught by Failure, so that a test can check their kind, entry and text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Config/ConfigPack.h"
#include "TestBytes.h"
#include "tests/App/Config/Gen/Tables.h"

using cfg::ConfigReader;
using cfg::ConfigWriter;
using cfg::PackFormatError;
using cfgtest_support::Bytes;

namespace {

// Writes the row count first and then the rows in the order given, which is the layout a keyed
// table's constructor reads. Duplicate ids are written as they come, so the table has to detect
// them.
cfg::ByteBuffer ActivityRows(std::initializer_list<int> ids) {
  ConfigWriter w;
  w.WriteSize(static_cast<std::int32_t>(ids.size()));
  for (int id : ids) {
    cfgtest::ActivityCfg row;
    row.SetID(id);
    row.SetName("活动" + std::to_string(id));
    row.Write(w);
  }
  return w.Take();
}

// Runs f and hands back a copy of the PackFormatError it throws. Exceptions of other types pass
// through to the test. If nothing is thrown, the test is marked as failed and a placeholder error
// is returned, so the caller's later checks still have an object to look at.
template <class F>
PackFormatError Failure(F&& f) {
  try {
    f();
  } catch (const PackFormatError& e) {
    return e;
  }
  ADD_FAILURE() << "no PackFormatError";
  return PackFormatError(PackFormatError::Kind::MissingEntry, "");
}

}  // namespace

TEST(KeyedTable, KeepsPackOrderInListAndMap) {
  ConfigReader r(ActivityRows({3, 1, 2}));
  cfgtest::Activity table(r);
  std::vector<int> listOrder, mapOrder;
  for (const auto& row : table.DataList()) listOrder.push_back(row->ID());
  for (const auto& [key, row] : table.DataMap()) mapOrder.push_back(key);
  EXPECT_EQ(listOrder, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(mapOrder, (std::vector<int>{3, 1, 2}));

  // Rows are shared: every lookup hands out the same object.
  cfgtest::ActivityCfg& one = table.Get(1);
  EXPECT_EQ(&one, table.GetOrDefault(1));
  // Get, GetOrDefault and operator[] differ only in how they treat an absent key, so for key 1 all
  // three must reach one address.
  EXPECT_EQ(&one, &table[1]);
  one.SetName("改");
  // Key 1 was second in the pack order 3, 1, 2, so it sits at index 1 until the sort below.
  EXPECT_EQ(table.DataList()[1]->Name(), "改");

  // Game code may sort the list in place; the map keeps pack order.
  auto& list = table.DataList();
  // The sort moves the list's pointers, not the rows, so lookups by key still find the right row
  // afterwards.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->ID() < b->ID(); });
  mapOrder.clear();
  for (const auto& [key, row] : table.DataMap()) mapOrder.push_back(key);
  EXPECT_EQ(mapOrder, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(table.DataList().front()->ID(), 1);
  EXPECT_EQ(table.Get(3).ID(), 3);

  EXPECT_EQ(table.GetOrDefault(4), nullptr);
  EXPECT_THROW(table.Get(4), std::out_of_range);
  // Unlike std::map, operator[] does not insert a row for an absent key.
  EXPECT_THROW(table[4], std::out_of_range);
}

TEST(KeyedTable, ManyRowsStayFindable) {
  ConfigWriter w;
  w.WriteSize(5000);
  for (int i = 0; i < 5000; ++i) {
    cfgtest::ActivityCfg row;
    // Gives keys from -10000 to 24993 in steps of 7, so negative keys and gaps are both covered.
    row.SetID(i * 7 - 10000);
    row.Write(w);
  }
  ConfigReader r(w.Take());
  const cfgtest::Activity table(r);
  ASSERT_EQ(table.DataMap().size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_NE(table.GetOrDefault(i * 7 - 10000), nullptr) << i;
  // Key 1 lies in a gap: i = 1428 gives -4 and i = 1429 gives 3.
  EXPECT_EQ(table.GetOrDefault(1), nullptr);
}

TEST(KeyedTable, EmptyAndBrokenCounts) {
  {
    // A single zero byte is a complete table with a count of 0.
    ConfigReader r(Bytes({0x00}));
    const cfgtest::Activity table(r);
    EXPECT_TRUE(table.DataList().empty());
    EXPECT_TRUE(table.DataMap().empty());
    EXPECT_EQ(table.GetOrDefault(0), nullptr);
    EXPECT_THROW(table.Get(0), std::out_of_range);
  }
  // A negative count (-1) fails as a negative list count does.
  ConfigReader negative(Bytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF}));
  const PackFormatError n = Failure([&] { cfgtest::Activity t(negative); });
  EXPECT_EQ(n.GetKind(), PackFormatError::Kind::NegativeListCount);
  EXPECT_NE(std::string(n.what()).find("negative row count -1"), std::string::npos) << n.what();
  // A count above the rows present fails at the end of the bytes.
  auto bytes = ActivityRows({1, 2});
  // A count this small takes one byte at the front of the buffer, so overwriting that byte claims
  // three rows while two follow.
  bytes[0] = 3;
  ConfigReader r(bytes);
  EXPECT_EQ(Failure([&] { cfgtest::Activity t(r); }).GetKind(), PackFormatError::Kind::ReadPastEnd);

  // Bytes after the last row are left to the reader (loading a table from a
  // pack refuses them).
  auto extra = ActivityRows({1});
  extra.push_back(0x42);
  ConfigReader e(extra);
  // The constructor stops after the one counted row and does not look at the 0x42 behind it.
  EXPECT_EQ(cfgtest::Activity(e).DataList().size(), 1u);
}

TEST(KeyedTable, DuplicateKeysFail) {
  // The repeated 5 is not adjacent to the first one, so comparing neighbouring rows would not be
  // enough to find it.
  ConfigReader r(ActivityRows({5, 6, 5}));
  const PackFormatError e = Failure([&] { cfgtest::Activity t(r); });
  EXPECT_EQ(e.GetKind(), PackFormatError::Kind::DuplicateKey);
  EXPECT_NE(std::string(e.what()).find("5"), std::string::npos);
}

TEST(KeyedTable, TextKeysCompareExactly) {
  ConfigWriter w;
  w.WriteSize(2);
  for (const char* id : {"A", "a"}) {
    cfgtest::ProductCfg row;
    row.SetID(id);
    // Stores the key's own character code, 65 for "A" and 97 for "a", so each lookup shows which
    // row it really found.
    row.SetCents(id[0]);
    row.Write(w);
  }
  ConfigReader r(w.Take());
  const cfgtest::Mall::Product table(r);
  EXPECT_EQ(table.Get("a").Cents(), 'a');
  EXPECT_EQ(table.Get(std::string("A")).Cents(), 'A');
  EXPECT_EQ(table.GetOrDefault("B"), nullptr);
}

TEST(OneRowTable, NeedsExactlyOneRow) {
  // The second buffer holds a count of 2 and two complete rows of six bytes: an empty string, a
  // four-byte float and an empty list. Both rows are readable, so the count alone causes the
  // error.
  for (const auto& bytes : {Bytes({0x00}), Bytes({0x02, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0, 0x00})}) {
    ConfigReader r(bytes);
    const PackFormatError e = Failure([&] { cfgtest::Constants t(r); });
    EXPECT_EQ(e.GetKind(), PackFormatError::Kind::OneRowCount);
    EXPECT_NE(std::string(e.what()).find("table mode=one, but size != 1"), std::string::npos);
  }
  ConfigWriter w;
  w.WriteSize(1);
  // The values must be written in the order the table reads them: title, scale, ids.
  w.WriteString("常量");
  w.WriteFloat(0.5f);
  cfg::WriteValue(w, std::vector<std::int32_t>{4, 5});
  ConfigReader r(w.Take());
  const cfgtest::Constants table(r);
  EXPECT_EQ(table.Title(), "常量");
  EXPECT_EQ(table.Scale(), 0.5f);
  EXPECT_EQ(table.Ids(), (std::vector<std::int32_t>{4, 5}));
}

TEST(Polymorphic, ListElementWithUnknownIdFails) {
  ConfigWriter w;
  w.WriteSize(1);
  w.WriteInt(9);  // ID
  w.WriteSize(2);
  // Each list element starts with its type id, followed by that subtype's fields. The first
  // element is valid, so the failure comes from the second one.
  w.WriteInt(cfgtest::PlotLockPassPlotType::__ID__);
  w.WriteInt(1001);
  w.WriteInt(0);  // no subtype has id 0
  ConfigReader r(w.Take());
  EXPECT_EQ(Failure([&] { cfgtest::PlotLock t(r); }).GetKind(), PackFormatError::Kind::UnknownTypeId);
}

TEST(Records, DebugText) {
  cfgtest::ActivityCfg a;
  a.SetID(1);
  a.SetName("x");
  a.SetReward({1, 2});
  a.SetIsActive(true);
  // The text keeps a comma after the last field and writes booleans with a capital letter.
  EXPECT_EQ(a.ToString(), "{ ID:1,Name:x,Reward:[1,2],IsActive:True,}");

  EXPECT_EQ(cfgtest::PlotLockNone().ToString(), "{ }");
  cfgtest::PlotLockAttrPlotType attr;
  attr.SetType(cfgtest::Role::AttrType::ZL);
  attr.SetValue(-5);
  EXPECT_EQ(attr.ToString(), "{ Type:ZL,Value:-5,}");
  attr.SetType(static_cast<cfgtest::Role::AttrType>(77));
  // An enum value without a name prints as its number.
  EXPECT_EQ(attr.ToString(), "{ Type:77,Value:-5,}");

  cfgtest::Plot::KindsCfg k;
  k.SetID(2);
  k.SetBig(-3);
  k.SetRatio(0.1f);
  k.SetColors({cfgtest::Color::Red, cfgtest::Color::Green});
  // Adds a default element through the mutable list, to show how nested records print inside a
  // list.
  k.Hurt().emplace_back();
  k.SetGrid({{1}, {}});
  EXPECT_EQ(k.ToString(),
            "{ ID:2,Big:-3,Ratio:0.1,Flag:False,Title:,Pos:(0, 0),Pos3:(0, 0, 0),Color:0,Colors:[Red,Green],"
            "Hurt:[{ WuLi:0,Type:NU,}],Main:{ WuLi:0,Type:NU,},Lock:,Note:,Extra:,Grid:[[1],[]],ItemID:0,}");
}

namespace {

// A pack for the fixture registry; `skip` leaves one entry out.
cfg::ConfigPack FixturePack(const std::string& skip = "") {
  std::vector<std::pair<std::string, cfg::ByteBuffer>> entries;
  // Every entry passes through here, so leaving one out needs no change to the blocks below.
  const auto add = [&](const std::string& name, cfg::ByteBuffer bytes) {
    if (name != skip) entries.emplace_back(name, std::move(bytes));
  };
  add("activity", ActivityRows({1}));
  {
    ConfigWriter w;
    w.WriteSize(2);
    cfgtest::Plot::KindsCfg k;
    k.SetID(1);
    k.SetItemID(10);
    k.SetLock(std::make_shared<cfgtest::PlotLockNone>());
    k.Write(w);
    // The same object is written again, so the second row keeps the Lock of the first and differs
    // only in ID and ItemID.
    k.SetID(2);
    k.SetItemID(99);  // no such item
    k.Write(w);
    add("plot_kinds", w.Take());
  }
  {
    ConfigWriter w;
    w.WriteSize(2);
    cfgtest::MallItemCfg m;
    // The first row points at product "p1", written further down, and the second at a product that
    // does not exist. One link therefore resolves and the other stays null.
    m.SetPackageId("1001");
    m.SetProductId("p1");
    m.Write(w);
    m.SetPackageId("1002");
    m.SetProductId("nope");
    m.Write(w);
    add("mall_mallitem", w.Take());
  }
  {
    ConfigWriter w;
    w.WriteSize(1);
    cfgtest::item::ItemCfg i;
    i.SetID(10);
    i.SetName("灵石");
    i.Write(w);
    add("item_item", w.Take());
  }
  {
    ConfigWriter w;
    w.WriteSize(1);
    cfgtest::ProductCfg p;
    p.SetID("p1");
    p.SetCents(600);
    p.Write(w);
    add("mall_product", w.Take());
  }
  {
    ConfigWriter w;
    w.WriteSize(1);
    cfgtest::ConstDefine().Write(w);
    add("constants", w.Take());
  }
  // A count of 0 makes this an empty table; the entry must still be present because the load asks
  // for it.
  add("plotlock", Bytes({0}));
  add("unread", Bytes({1, 2, 3}));  // an entry that no table asks for
  return cfg::ConfigPack::Parse(cfgtest_support::Pack(entries));
}

}  // namespace

TEST(Registry, LoadsInOrderAndResolvesLinksBothWays) {
  const cfg::ConfigPack pack = FixturePack();
  cfgtest::Tables tables;
  std::vector<std::string> asked;
  tables.Load([&](const std::string& name) {
    asked.push_back(name);
    return pack.Reader(name);
  });
  // Comparing the whole list also proves that no entry is asked for twice and that "unread" is not
  // asked for at all.
  EXPECT_EQ(asked, (std::vector<std::string>{"activity", "plot_kinds", "mall_mallitem", "item_item", "mall_product",
                                             "constants", "plotlock"}));
  // Links into tables later in the order are filled too.
  EXPECT_EQ(tables.Kinds().Get(1).ItemID_Ref(), &tables.Item().Get(10));
  // Item 99 does not exist; a dangling reference gives a null link and does not fail the load.
  EXPECT_EQ(tables.Kinds().Get(2).ItemID_Ref(), nullptr);
  EXPECT_EQ(tables.MallItem().Get("1001").ProductId_Ref(), &tables.Product().Get("p1"));
  EXPECT_EQ(tables.MallItem().Get("1002").ProductId_Ref(), nullptr);
  for (const auto& info : cfgtest::Tables::Registry()) EXPECT_NE(tables.TableByKey(info.registryKey), nullptr);

  // The translation hook changes nothing.
  tables.TranslateText([](const std::string&, const std::string&) { return std::string("译"); });
  EXPECT_EQ(tables.Item().Get(10).Name(), "灵石");
}

TEST(Registry, AMissingEntryStopsTheLoadAtItsTable) {
  // Product comes fifth in the load order, so four tables are loaded before the failure and two
  // would follow it.
  const cfg::ConfigPack pack = FixturePack("mall_product");
  cfgtest::Tables tables;
  const PackFormatError e = Failure([&] { tables.Load([&](const std::string& n) { return pack.Reader(n); }); });
  EXPECT_EQ(e.GetKind(), PackFormatError::Kind::MissingEntry);
  EXPECT_EQ(e.Entry(), "mall_product");
  EXPECT_NE(tables.TableByKey("item.Item"), nullptr);
  EXPECT_EQ(tables.TableByKey("Mall.Product"), nullptr);
  EXPECT_EQ(tables.TableByKey("Constants"), nullptr);
  // The typed accessor throws for a table that was not loaded, while TableByKey returns null.
  EXPECT_THROW(tables.Product(), std::logic_error);
  // No link pass ran.
  EXPECT_EQ(tables.MallItem().Get("1001").ProductId_Ref(), nullptr);
  // Item 10 is loaded by now, yet the link to it is null, because linking starts only once the
  // load has got through all tables.
  EXPECT_EQ(tables.Kinds().Get(1).ItemID_Ref(), nullptr);
}

TEST(Registry, FormatErrorsNameTheirEntry) {
  // A count of 1 followed by a single byte, which is too short for a whole row.
  std::vector<std::pair<std::string, cfg::ByteBuffer>> entries = {{"activity", Bytes({0x01, 0x01})}};
  const cfg::ConfigPack pack = cfg::ConfigPack::Parse(cfgtest_support::Pack(entries));
  cfgtest::Tables tables;
  const PackFormatError e = Failure([&] { tables.Load([&](const std::string& n) { return pack.Reader(n); }); });
  EXPECT_EQ(e.GetKind(), PackFormatError::Kind::ReadPastEnd);
  EXPECT_EQ(e.Entry(), "activity");
  EXPECT_NE(std::string(e.what()).find("\"activity\""), std::string::npos);
}

TEST(Registry, BytesLeftUnreadAtTheEndOfAnEntryFailItsLoad) {
  auto rows = ActivityRows({1});
  // The one row itself is valid. A table built directly from a reader accepts this extra byte, but
  // Load checks that the entry was used up.
  rows.push_back(0x42);
  std::vector<std::pair<std::string, cfg::ByteBuffer>> entries = {{"activity", rows}};
  const cfg::ConfigPack pack = cfg::ConfigPack::Parse(cfgtest_support::Pack(entries));
  cfgtest::Tables tables;
  const PackFormatError e = Failure([&] { tables.Load([&](const std::string& n) { return pack.Reader(n); }); });
  EXPECT_EQ(e.GetKind(), PackFormatError::Kind::TrailingBytes);
  EXPECT_EQ(e.Entry(), "activity");
  EXPECT_NE(std::string(e.what()).find("1 byte(s) left unread"), std::string::npos) << e.what();
  // The rows were readable, but a table whose entry fails this check is not kept.
  EXPECT_EQ(tables.TableByKey("Activity"), nullptr);
}
