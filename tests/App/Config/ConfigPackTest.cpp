/*
 * Checks the container format that holds the tables: a header with an entry count and a second
 * word, then for each entry a prefixed name, a four-byte length and the bytes. The tests write
 * packs byte by byte or with the Pack helper, parse them, and read entries back by name. Broken
 * packs must be refused with the matching PackFormatError kind.
 */
#include <gtest/gtest.h>

#include "App/Config/ConfigPack.h"
#include "TestBytes.h"

using cfg::ConfigPack;
using cfg::PackFormatError;
using cfgtest_support::Bytes;

namespace {

// Parse takes shared bytes, because the entries point into the buffer and keep it alive through
// their owner.
cfg::SharedBytes Shared(cfg::ByteBuffer b) { return std::make_shared<const cfg::ByteBuffer>(std::move(b)); }

}  // namespace

TEST(ConfigPack, SplitsNamedEntriesInPlace) {
  // Two entries; the second header word is ignored whatever it holds; an
  // empty name is a valid name.
  const auto pack = Shared(Bytes({0x02, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE,  //
                                  0x03, 'a', 'b', 'c', 0x02, 0, 0, 0, 0x11, 0x22,  //
                                  0x00, 0x01, 0, 0, 0, 0x33}));
  const ConfigPack p = ConfigPack::Parse(pack);
  ASSERT_EQ(p.Entries().size(), 2u);
  EXPECT_EQ(p.Entries()[0].name, "abc");
  EXPECT_EQ(p.Entries()[1].name, "");
  auto r = p.Reader("abc");
  // The length covers only this entry's two bytes, and ReadInt takes just the first of them for a
  // small value such as 0x11.
  EXPECT_EQ(r.Length(), 2u);
  EXPECT_EQ(r.ReadInt(), 0x11);
  EXPECT_EQ(p.Reader("").ReadInt(), 0x33);
  EXPECT_EQ(p.Find("ABC"), nullptr);  // names compare exactly
  EXPECT_EQ(p.Entries()[0].owner.get(), pack.get());  // no copy of the bytes

  // A header with a count of 0 is a complete pack, not a cut one.
  EXPECT_TRUE(ConfigPack::Parse(Shared(Bytes({0, 0, 0, 0, 0, 0, 0, 0}))).Entries().empty());
}

// A prefix byte carries seven bits of the length, so 127 is the largest that fits in one byte; 200
// needs two, 0xC8 and 0x01.
TEST(ConfigPack, LongNamesUseMultiByteLengthPrefixes) {
  const std::string name(200, 'n');
  const ConfigPack p = ConfigPack::Parse(cfgtest_support::Pack({{name, Bytes({0x05})}}));
  EXPECT_EQ(p.Reader(name).ReadInt(), 5);
}

TEST(ConfigPack, BrokenContainers) {
  using Kind = PackFormatError::Kind;
  // Each case breaks one thing, so the kind it expects names the check that must catch it.
  struct Case {
    const char* what;
    cfg::ByteBuffer bytes;
    Kind kind;
  } cases[] = {
      {"header cut", Bytes({0x01, 0, 0}), Kind::CutContainer},
      {"second header word cut", Bytes({0x01, 0, 0, 0, 0}), Kind::CutContainer},
      {"entry missing", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0}), Kind::CutContainer},
      {"name prefix cut", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x80}), Kind::CutContainer},
      {"name prefix too long", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}),
       Kind::BadNamePrefix},
      {"negative name length", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
       Kind::BadNamePrefix},
      {"name cut", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x03, 'a', 'b'}), Kind::CutContainer},
      {"length cut", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0x01, 0}), Kind::CutContainer},
      {"negative length", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0xFF, 0xFF, 0xFF, 0xFF}),
       Kind::NegativeEntryLength},
      {"entry bytes cut", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0x03, 0, 0, 0, 0x01, 0x02}),
       Kind::CutContainer},
      {"duplicate entry",
       Bytes({0x02, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0x00, 0, 0, 0, 0x01, 'a', 0x00, 0, 0, 0}),
       Kind::DuplicateEntry},
      {"negative entry count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), Kind::NegativeListCount},
      {"bytes after the last entry", Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0x00, 0, 0, 0, 0x00}),
       Kind::TrailingBytes},
      {"count lower than the entries",
       Bytes({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 'a', 0x00, 0, 0, 0, 0x01, 'b', 0x00, 0, 0, 0}),
       Kind::TrailingBytes},
  };
  for (const auto& c : cases) {
    try {
      ConfigPack::Parse(Shared(c.bytes));
      // Runs only when Parse accepted the bytes; being non-fatal, it lets the remaining cases run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PackFormatError& e) {
      EXPECT_EQ(e.GetKind(), c.kind) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()), "") << c.what;
    }
  }
  // This pack is valid, and the failure comes only on asking for a name it does not hold. The
  // message must include that name.
  const ConfigPack p = ConfigPack::Parse(cfgtest_support::Pack({{"activity", Bytes({0})}}));
  try {
    p.Reader("vertical");
    ADD_FAILURE() << "missing entry: no error";
  } catch (const PackFormatError& e) {
    EXPECT_EQ(e.GetKind(), PackFormatError::Kind::MissingEntry);
    EXPECT_NE(std::string(e.what()).find("vertical"), std::string::npos);
  }
}
