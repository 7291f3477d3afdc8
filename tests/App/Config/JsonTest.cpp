/*
 * Builds packs from small JSON sources in temporary directories and checks the way from JSON to
 * bytes and back. PackOf turns a directory into pack bytes, and Dump parses such bytes and turns
 * them into JSON again. The first test runs the full circle and also reads the pack through the
 * generated tables, so that an error shared by both JSON directions would still show. The second
 * feeds in one faulty source at a time and looks for the place and cause in the error text.
 */
#include <gtest/gtest.h>

#include "App/Config/ConfigJson.h"
#include "tests/support/TempDir.h"
#include "tests/App/Config/Gen/Json.h"
#include "tests/App/Config/Gen/Tables.h"

using cfg::Json;
using ZelTest::TempDir;

namespace {

// The second row gives just its ID, to show that left-out keys take default values. ID 3 comes
// before ID 1, so sorting the rows would be noticed.
const char* kActivity = R"([{"ID": 3, "Name": "修仙", "Reward": [1, 2], "IsActive": true}, {"ID": 1}])";
// Big is 2^53 + 1, the first whole number that a double cannot hold; a reader going through double
// would give 9007199254740992. Colors mixes a name, the number of a named value and the number 7,
// which has no name.
const char* kKinds = R"([{"ID": 1, "Big": 9007199254740993, "Ratio": 0.1, "Flag": true, "Title": "道😀",
  "Pos": [1.5, -2], "Pos3": [0, 0.25, 3], "Color": "Green", "Colors": ["Red", 2, 7],
  "Hurt": [{"WuLi": 5, "Type": "ZL"}], "Main": {"Type": 2},
  "Lock": {"$type": "PlotLockWeaponType", "WeaponId": 7}, "Note": null, "Extra": {"WuLi": -1},
  "Grid": [[1, 2], []], "ItemID": 10}])";
const char* kLocks = R"([{"ID": 5, "LockDesc": "需要先通关",
  "Type": [{"$type": "PlotLockAttrPlotType", "Type": "ML", "Value": -3}, {"$type": "PlotLockNone"}]}])";
// A one-row table is written as a bare object instead of a list of rows.
const char* kConstants = R"({"Title": "常量", "Scale": 1e-3})";

// If given, missing receives the entries that have a codec but no source file. They do not make
// the build fail.
cfg::ByteBuffer PackOf(const TempDir& dir, std::vector<std::string>* missing = nullptr) {
  return cfg::BuildPackFromSources(dir.Path(), cfgtest::EntryCodecs(), missing);
}

Json Dump(const cfg::ByteBuffer& bytes, const std::vector<std::string>& names = {}) {
  const auto pack = cfg::ConfigPack::Parse(std::make_shared<const cfg::ByteBuffer>(bytes));
  return cfg::DumpPack(pack, cfgtest::EntryCodecs(), names);
}

}  // namespace

TEST(ConfigJson, SourcesToPackToDumpAndBack) {
  TempDir src;
  src.Write("activity.json", kActivity);
  src.Write("plot_kinds.json", kKinds);
  src.Write("plotlock.json", kLocks);
  src.Write("constants.json", kConstants);
  // A file without the .json ending is passed over, whereas a .json file that no table reads is an
  // error, as the last case of the next test shows.
  src.Write("README.md", "not a source");
  std::vector<std::string> missing;
  const cfg::ByteBuffer bytes = PackOf(src, &missing);
  EXPECT_EQ(missing, (std::vector<std::string>{"mall_mallitem", "item_item", "mall_product"}));

  // The pack reads back through the generated tables.
  const auto pack = cfg::ConfigPack::Parse(std::make_shared<const cfg::ByteBuffer>(bytes));
  auto reader = pack.Reader("plot_kinds");
  const cfgtest::Plot::Kinds kinds(reader);
  const auto& k = kinds.Get(1);
  EXPECT_EQ(k.Big(), 9007199254740993LL);
  EXPECT_EQ(k.Ratio(), 0.1f);
  EXPECT_EQ(k.Title(), "道😀");
  EXPECT_EQ(k.Colors(), (std::vector<cfgtest::Color>{cfgtest::Color::Red, cfgtest::Color::Green,
                                                      static_cast<cfgtest::Color>(7)}));
  EXPECT_EQ(k.Main().Type(), cfgtest::Role::AttrType::ML);
  ASSERT_TRUE(k.Extra().has_value());
  EXPECT_EQ(k.Extra()->WuLi(), -1);
  EXPECT_FALSE(k.Note().has_value());
  // The cast to a reference throws std::bad_cast if the element was built as another subtype,
  // which fails the test.
  EXPECT_EQ(dynamic_cast<const cfgtest::PlotLockWeaponType&>(*k.Lock()).WeaponId(), 7);

  const Json dump = Dump(bytes);
  // The dump is in normal form and not a copy of the source: left-out fields appear with their
  // defaults, the color 2 becomes "Green", and 7 stays a number. Note stays null, while Extra,
  // which is present, gets its missing Type filled in as "NU".
  const Json expected = Json::parse(R"({
    "activity": [{"ID": 3, "Name": "修仙", "Reward": [1, 2], "IsActive": true},
                 {"ID": 1, "Name": "", "Reward": [], "IsActive": false}],
    "plot_kinds": [{"ID": 1, "Big": 9007199254740993, "Ratio": 0.1, "Flag": true, "Title": "道😀",
      "Pos": [1.5, -2.0], "Pos3": [0.0, 0.25, 3.0], "Color": "Green", "Colors": ["Red", "Green", 7],
      "Hurt": [{"WuLi": 5, "Type": "ZL"}], "Main": {"WuLi": 0, "Type": "ML"},
      "Lock": {"$type": "PlotLockWeaponType", "WeaponId": 7}, "Note": null,
      "Extra": {"WuLi": -1, "Type": "NU"}, "Grid": [[1, 2], []], "ItemID": 10}],
    "constants": {"Title": "常量", "Scale": 0.001, "Ids": []},
    "plotlock": [{"ID": 5, "Type": [{"$type": "PlotLockAttrPlotType", "Type": "ML", "Value": -3},
                                    {"$type": "PlotLockNone"}], "LockDesc": "需要先通关"}]
  })");
  EXPECT_EQ(dump, expected) << dump.dump(2);

  // The dump is itself a valid source: packing it again gives the same bytes.
  TempDir again;
  // The key of each dumped entry becomes the file name, which is how the builder finds the table
  // for a source.
  for (const auto& [name, rows] : dump.items()) again.Write(name + ".json", rows.dump());
  EXPECT_EQ(PackOf(again), bytes);

  // Named entries only.
  const Json one = Dump(bytes, {"constants"});
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ(one["constants"], expected["constants"]);
  // Two kinds of bad name are refused alike: item_item has a codec but is not in this pack, and
  // nosuch is not known at all.
  EXPECT_THROW(Dump(bytes, {"item_item"}), std::invalid_argument);  // not in this pack
  EXPECT_THROW(Dump(bytes, {"nosuch"}), std::invalid_argument);
}

TEST(ConfigJson, SourcesThatDoNotFitAreRejectedWithTheirPlace) {
  // The message is a part of the expected error text. Rows count from 0, so "row 1" is the second
  // row. The ID 4294967296 is 2^32, which would silently become 0 if it were cut to 32 bits.
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"activity.json", R"([{"ID": 1}, {"ID": 2, "Nmae": "x"}])", "activity.json: row 1: unknown key \"Nmae\""},
      {"plot_kinds.json", R"([{"ID": 1, "Main": {"WuLi": 1, "Bad": 2}}])",
       "plot_kinds.json: row 0, key Main: unknown key \"Bad\""},
      {"plot_kinds.json", R"([{"ID": 1, "Color": "Blue"}])", "row 0, key Color: \"Blue\" is not a value of Color"},
      {"plot_kinds.json", R"([{"ID": 1, "Hurt": [{"WuLi": "x"}]}])", "key Hurt[0].WuLi: expected a whole number"},
      {"plot_kinds.json", R"([{"ID": 4294967296}])", "key ID: the number 4294967296 is out of the range of an int"},
      {"plot_kinds.json", R"([{"ID": 1, "Lock": {"WeaponId": 7}}])", "needs a \"$type\""},
      {"plot_kinds.json", R"([{"ID": 1, "Lock": {"$type": "Nope"}}])", "\"Nope\" is not a subtype of PlotLockType"},
      {"plot_kinds.json", R"([{"ID": 1, "Lock": {"$type": "PlotLockNone", "WeaponId": 7}}])",
       "key Lock: unknown key \"WeaponId\""},
      {"plot_kinds.json", R"([{"ID": 1, "Pos": [1]}])", "key Pos: expected a list of two numbers"},
      {"plot_kinds.json", R"([{"ID": 1, "Flag": 1}])", "key Flag: expected true or false"},
      {"activity.json", R"([{"ID": 1}, {"ID": 1}])", "activity.json: table Activity: row 1 repeats key 1"},
      {"activity.json", R"({"ID": 1})", "activity.json: expected a list of rows"},
      {"activity.json", R"([{"ID": 1},])", "activity.json: not valid JSON"},
      {"constants.json", R"([{}, {}])", "constants.json: a one-row table needs exactly one row"},
      {"nosuch.json", "[]", "no table reads an entry named \"nosuch\""},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps the faulty source of one case out of the next build.
    TempDir dir;
    dir.Write(c.file, c.text);
    try {
      PackOf(dir);
      // This is reached just when the build accepts the source. An exception of another type is
      // not caught here and fails the test as well.
      ADD_FAILURE() << c.text << ": no error";
    } catch (const cfg::JsonSourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  TempDir deep;  // nested far past any real source
  // The brackets match, so depth is the one thing wrong with this text. The limit has to act while
  // the parser descends: a recursive parser without it could run out of stack, which no catch
  // clause can handle.
  deep.Write("activity.json", std::string(100000, '[') + std::string(100000, ']'));
  try {
    PackOf(deep);
    ADD_FAILURE() << "a deep source: no error";
  } catch (const cfg::JsonSourceError& e) {
    EXPECT_NE(std::string(e.what()).find("activity.json: arrays and objects nest deeper than 512 levels"),
              std::string::npos)
        << e.what();
  }
}
