/*
 * Checks the compact binary format of the configuration pack from both sides: hand-written bytes
 * go through ConfigReader, and values written by ConfigWriter are read back and compared. The
 * cases build up from integers, floats and strings to lists, optionals, whole records and
 * polymorphic values, which are encoded with those simpler forms. Position() and Size() are
 * checked along the way, because a read that returns the right value but consumes the wrong number
 * of bytes would spoil whatever follows it. Failures are told apart by the Kind of the
 * PackFormatError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "App/Config/Codec.h"
#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigWriter.h"
#include "platform/text/Text.h"
#include "TestBytes.h"
#include "tests/App/Config/Gen/Types.h"

using cfg::ConfigReader;
using cfg::PackFormatError;
using cfgtest_support::Bytes;
using cfgtest_support::Reader;

namespace {

// Runs f and returns the kind of the PackFormatError it throws. Any other exception passes through
// and fails the calling test.
PackFormatError::Kind KindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PackFormatError& e) {
    return e.GetKind();
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned; the MissingEntry below is only a filler.
  ADD_FAILURE() << "no PackFormatError";
  return PackFormatError::Kind::MissingEntry;
}

}  // namespace

// The leading one bits of the first byte give the length, and the remaining bits and bytes hold
// the value, highest byte first. For 0x81 0x2C the prefix 10 means two bytes, and 0x01 * 256 +
// 0x2C is 300.
TEST(ConfigReader, CompactIntsOfEveryLength) {
  struct Case {
    cfg::ByteBuffer bytes;
    std::int32_t value;
  } cases[] = {
      {Bytes({0x00}), 0},
      {Bytes({0x7F}), 127},
      {Bytes({0x80, 0x80}), 128},
      {Bytes({0x81, 0x2C}), 300},
      {Bytes({0xBF, 0xFF}), 16383},
      {Bytes({0xC0, 0x40, 0x00}), 16384},
      {Bytes({0xE0, 0x20, 0x00, 0x00}), 2097152},
      {Bytes({0xF0, 0x10, 0x00, 0x00, 0x00}), 268435456},
      {Bytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF}), -1},
      {Bytes({0xF0, 0x80, 0x00, 0x00, 0x00}), std::numeric_limits<std::int32_t>::min()},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -1},  // low bits of the first byte carry nothing
      {Bytes({0xF7, 0x12, 0x34, 0x56, 0x78}), 0x12345678},
  };
  for (const auto& c : cases) {
    // Each read moves its reader on, so ReadInt and ReadSize need a reader each to decode the same
    // bytes.
    ConfigReader a(c.bytes), b(c.bytes);
    EXPECT_EQ(a.ReadInt(), c.value);
    EXPECT_EQ(b.ReadSize(), c.value);
    EXPECT_EQ(a.Size(), 0) << c.value;
    EXPECT_EQ(a.Position(), c.bytes.size());
  }
}

// The pairs sit on both sides of each limit: 7, 14, 21 and 28 value bits fit in one to four bytes.
// Negative numbers have their top bit set and therefore take five.
TEST(ConfigReader, WriterUsesTheShortestIntForm) {
  struct Case {
    std::int32_t value;
    std::size_t bytes;
  } cases[] = {{0, 1},        {127, 1},        {128, 2},        {16383, 2}, {16384, 3},
               {0x1FFFFF, 3}, {0x200000, 4},   {0xFFFFFFF, 4},  {0x10000000, 5},
               {-1, 5},       {std::numeric_limits<std::int32_t>::max(), 5},
               {std::numeric_limits<std::int32_t>::min(), 5}};
  for (const auto& c : cases) {
    cfg::ConfigWriter w;
    w.WriteInt(c.value);
    EXPECT_EQ(w.Bytes().size(), c.bytes) << c.value;
    ConfigReader r(w.Take());
    EXPECT_EQ(r.ReadInt(), c.value);
  }
  cfg::ConfigWriter w;
  w.WriteInt(-1);
  // The reader accepts 0xFF as well as 0xF0 in front of a five-byte int, so a round trip alone
  // would not fix which one the writer emits.
  EXPECT_EQ(w.Bytes(), Bytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ConfigReader, CompactLongs) {
  // Unlike in an int, the low bits of 0xF1 count here: the prefix 11110 means five bytes, and the
  // remaining 001 lies above 32 zero bits, which gives 2^32.
  auto r = Reader({0xF1, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(r.ReadLong(), 4294967296LL);
  auto m = Reader({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(m.ReadLong(), -1);
  EXPECT_EQ(m.Position(), 9u);

  // Every form, at both ends of its range, through the writer.
  std::vector<std::pair<std::int64_t, std::size_t>> cases = {{0, 1}, {-1, 9},
                                                             {std::numeric_limits<std::int64_t>::min(), 9},
                                                             {std::numeric_limits<std::int64_t>::max(), 9}};
  for (int bits = 7, len = 1; len <= 8; bits += 7, ++len) {
    // At len 1, top is 127 and fits one byte while 128 needs two; at len 8, top is 2^56 - 1 and
    // the next value needs nine. The shift must be done in 64 bits, since from len 5 on it exceeds
    // the width of an int.
    const std::int64_t top = (std::int64_t{1} << (len == 8 ? 56 : bits)) - 1;
    cases.push_back({top, static_cast<std::size_t>(len)});
    cases.push_back({top + 1, static_cast<std::size_t>(len + 1)});
  }
  for (const auto& [value, size] : cases) {
    cfg::ConfigWriter w;
    w.WriteLong(value);
    EXPECT_EQ(w.Bytes().size(), size) << value;
    ConfigReader back(w.Take());
    EXPECT_EQ(back.ReadLong(), value);
    EXPECT_EQ(back.Size(), 0);
  }
}

TEST(ConfigReader, FloatsBoolsAndVectors) {
  // Floats are stored lowest byte first, the reverse of the compact ints: 00 00 80 3F is
  // 0x3F800000, or 1.0. For a bool, 0x02 and 0xFF count as true just like 1.
  auto r = Reader({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 0x02, 0x00, 0xFF});
  EXPECT_EQ(r.ReadFloat(), 1.0f);
  EXPECT_EQ(r.ReadFloat(), -2.5f);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_TRUE(r.ReadBool());

  cfg::ConfigWriter w;
  w.WriteVector3({1.5f, -2, 0.25f});
  ConfigReader v(w.Take());
  EXPECT_EQ(v.ReadVector3(), (cfg::Vector3{1.5f, -2, 0.25f}));

  // A vector reads its floats one at a time: the first one stays consumed.
  auto cut = Reader({0, 0, 0x80, 0x3F, 0, 0});
  EXPECT_THROW(cut.ReadVector2(), PackFormatError);
  // The first float took four bytes; the second found only two and consumed neither.
  EXPECT_EQ(cut.Position(), 4u);
}

TEST(ConfigReader, Strings) {
  auto empty = Reader({0x00});
  EXPECT_EQ(empty.ReadString(), "");
  EXPECT_EQ(empty.Position(), 1u);

  // A length of -1 gives an empty string and uses up only its own five bytes. A negative list
  // count, by contrast, is an error.
  auto negative = Reader({0xF0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(negative.ReadString(), "");
  EXPECT_EQ(negative.Position(), 5u);

  auto x = Reader({0x01, 0x78});
  EXPECT_EQ(x.ReadString(), "x");

  // The length counts bytes: two Chinese characters take six.
  auto chinese = Reader({0x06, 0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD});
  EXPECT_EQ(chinese.ReadString(), "你好");

  // Malformed UTF-8 becomes U+FFFD; decoding never fails.
  auto bad = Reader({0x04, 0xFF, 0x41, 0xE4, 0xBD});
  // Each byte of the cut-off sequence E4 BD gets its own replacement character. The literal is
  // split before the A because A is a hex digit and would otherwise be taken into the \xBD escape.
  EXPECT_EQ(bad.ReadString(), "\xEF\xBF\xBD" "A\xEF\xBF\xBD\xEF\xBF\xBD");

  // Too short: fails; the length stays consumed.
  auto cut = Reader({0x05, 0x78});
  EXPECT_EQ(KindOf([&] { cut.ReadString(); }), PackFormatError::Kind::ReadPastEnd);
  EXPECT_EQ(cut.Position(), 1u);

  cfg::ConfigWriter w;
  w.WriteString("修仙之路");
  // Four characters of three bytes each, plus one byte for the length 12.
  EXPECT_EQ(w.Bytes().size(), 13u);
  ConfigReader back(w.Take());
  EXPECT_EQ(back.ReadString(), "修仙之路");
}

TEST(ConfigReader, ReadPastTheEndLeavesThePosition) {
  auto r = Reader({0x05, 0xC0});
  EXPECT_EQ(r.ReadInt(), 5);
  EXPECT_EQ(KindOf([&] { r.ReadInt(); }), PackFormatError::Kind::ReadPastEnd);  // 3 bytes needed, 1 left
  EXPECT_EQ(r.Position(), 1u);
  EXPECT_EQ(KindOf([&] { r.ReadFloat(); }), PackFormatError::Kind::ReadPastEnd);
  EXPECT_EQ(KindOf([&] { r.ReadLong(); }), PackFormatError::Kind::ReadPastEnd);
  EXPECT_EQ(r.Position(), 1u);
  // The byte 0xC0 that defeated the int, float and long reads is still there and now reads as a
  // bool, which shows that none of them consumed it.
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(KindOf([&] { r.ReadBool(); }), PackFormatError::Kind::ReadPastEnd);
}

TEST(ConfigReader, ListCountsAreBoundedByTheBytesLeft) {
  using Ints = std::vector<std::int32_t>;
  // Count 1000 with 10 one-byte ints left: ten elements.
  cfg::ByteBuffer b = Bytes({0x83, 0xE8});
  // The count bytes 0x83 0xE8 are 3 * 256 + 232 = 1000. An int takes at least one byte, so ten
  // bytes can hold no more than ten of them and the count is cut to that.
  for (int i = 0; i < 10; ++i) b.push_back(static_cast<std::uint8_t>(i));
  ConfigReader r(b);
  EXPECT_EQ(cfg::ReadValue<Ints>(r), (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // The same count with ten bytes of two-byte ints: five read, then the end.
  cfg::ByteBuffer two = Bytes({0x83, 0xE8});
  for (int i = 0; i < 5; ++i) two.insert(two.end(), {0x80, 0x80});
  ConfigReader r2(two);
  // Ten bytes left still allow ten elements, but each 0x80 0x80 uses two, so the sixth read finds
  // nothing.
  EXPECT_EQ(KindOf([&] { cfg::ReadValue<Ints>(r2); }), PackFormatError::Kind::ReadPastEnd);

  auto negative = Reader({0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02});
  EXPECT_EQ(KindOf([&] { cfg::ReadValue<Ints>(negative); }), PackFormatError::Kind::NegativeListCount);

  // A huge count of big records reserves no more than the bytes can hold.
  auto huge = Reader({0xF0, 0x7F, 0xFF, 0xFF, 0xFF, 0x01});
  // One byte cannot hold such a record, yet the outcome must be an error and not an empty list.
  EXPECT_EQ(KindOf([&] { cfg::ReadValue<std::vector<cfgtest::Plot::KindsCfg>>(huge); }),
            PackFormatError::Kind::ReadPastEnd);
}

TEST(ConfigReader, Optionals) {
  using Text = std::optional<std::string>;
  auto absent = Reader({0x00});
  // A flag byte comes first and the value follows only when it is 1. This keeps an absent string,
  // 00, apart from a present but empty one, 01 00.
  EXPECT_EQ(cfg::ReadValue<Text>(absent), std::nullopt);
  auto empty = Reader({0x01, 0x00});
  EXPECT_EQ(cfg::ReadValue<Text>(empty), Text(""));
  auto x = Reader({0x01, 0x01, 0x78});
  EXPECT_EQ(cfg::ReadValue<Text>(x), Text("x"));
}

TEST(ConfigReader, RecordFieldsStandInline) {
  // (int, string, list of int, bool) holding 1, "x", [1, 2], true.
  const cfg::ByteBuffer bytes = Bytes({0x01, 0x01, 0x78, 0x02, 0x01, 0x02, 0x01});
  ConfigReader r(bytes);
  // The constructor takes the fields straight from the reader in order, with no names, tags or
  // record length between them. Reordering the fields of a record therefore changes its format.
  const cfgtest::ActivityCfg row(r);
  EXPECT_EQ(row.ID(), 1);
  EXPECT_EQ(row.Name(), "x");
  EXPECT_EQ(row.Reward(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(row.IsActive());
  EXPECT_EQ(r.Size(), 0);

  cfg::ConfigWriter w;
  row.Write(w);
  EXPECT_EQ(w.Bytes(), bytes);
}

TEST(ConfigReader, PolymorphicValues) {
  // The type id comes first as a compact int: 0xF0 and then 0x717E3662, which is 1904096866. The
  // 0x07 after it is the subtype's own field.
  auto r = Reader({0xF0, 0x71, 0x7E, 0x36, 0x62, 0x07});
  const auto lock = cfgtest::PlotLockType::DeserializePlotLockType(r);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->GetTypeId(), 1904096866);
  const auto* weapon = dynamic_cast<const cfgtest::PlotLockWeaponType*>(lock.get());
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->WeaponId(), 7);
  EXPECT_EQ(r.Size(), 0);

  cfg::ConfigWriter w;
  cfg::WriteValue(w, lock);
  EXPECT_EQ(w.Bytes(), Bytes({0xF0, 0x71, 0x7E, 0x36, 0x62, 0x07}));

  auto unknown = Reader({0x00, 0x07});
  EXPECT_EQ(KindOf([&] { cfgtest::PlotLockType::Deserialize(unknown); }), PackFormatError::Kind::UnknownTypeId);
}

// The smallest encoding has one byte for each compact number, bool, empty string, empty list or
// absent optional, and four for each float. ActivityCfg has an int, a string, a list and a bool,
// hence 4.
TEST(ConfigReader, MinimumRecordSizes) {
  EXPECT_EQ(cfgtest::ActivityCfg::MinEncodedSize, 4u);
  EXPECT_EQ(cfgtest::Plot::Hurt::MinEncodedSize, 2u);
  // int, long, float, bool, string, Vector2, Vector3, enum, list, list,
  // Hurt (2), polymorphic, optional, optional, list, int.
  EXPECT_EQ(cfgtest::Plot::KindsCfg::MinEncodedSize, 1u + 1 + 4 + 1 + 1 + 8 + 12 + 1 + 1 + 1 + 2 + 1 + 1 + 1 + 1 + 1);
}

TEST(ConfigReader, TextValidationAgreesWithTheTextHelpers) {
  // Valid text passes through; anything else is repaired exactly as the text
  // helpers decode it.
  const std::string cases[] = {
      "plain ascii text, long enough for the wide loop", "修仙之路，灵异世界", "道😀心",
      "\xE0\x80\x80",      // overlong three-byte form
      "\xE0\xA0\x80",      // smallest three-byte form
      "\xED\xA0\x80",      // surrogate
      "\xED\x9F\xBF",      // just below the surrogates
      "\xF0\x8F\xBF\xBF",  // overlong four-byte form
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF4\x8F\xBF\xBF",  // U+10FFFF
      "\xC0\xAF",          // overlong two-byte form
      "\xC2\x80",          // U+0080
      "修\xE4\xBD",        // cut in the middle of a character
      "\xE4\xBD\xA0\xE5\xA5",
      "abc\x80xyz",
  };
  for (const std::string& text : cases) {
    std::string expected;
    // DecodeUtf8 moves pos past what it decoded, which is why the loop has no step of its own.
    for (std::size_t pos = 0; pos < text.size();) Engine::Utf16::AppendUtf8(expected, Engine::Utf16::DecodeUtf8(text, pos));
    cfg::ConfigWriter w;
    w.WriteString(text);
    ConfigReader r(w.Take());
    EXPECT_EQ(r.ReadString(), expected) << text;
  }
}
