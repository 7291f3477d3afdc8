/*
 * Checks two storage back ends behind the IStorage interface: PersistentStorage keeps each record
 * in a file under UserData, and PlayerPrefsStorage keeps it as Base64 text in the preferences.
 * Several tests run the same steps through both, to hold them to one contract for absent, deleted
 * and corrupt records. The data path and the preferences are global to the process, so the fixture
 * points the path at a temporary folder and puts things back afterwards. Base64 coding is checked
 * on its own at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "framework/storage/PersistentStorage.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/storage/PlayerPrefsStorage.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/device/Preferences.h"
#include "tests/support/TempDir.h"

namespace storage_test {

struct Record {
  std::string name;
  int level = 0;
  std::vector<double> times;
  std::map<std::string, int> items;
  friend bool operator==(const Record&, const Record&) = default;
};
// Generates the JSON conversions from the listed fields. A field missing from the list would be
// lost in storage, and the round trip would no longer compare equal. The line has to stand in the
// type's own namespace, where the library looks the functions up.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, name, level, times, items)

struct Other {
  int x = 0;
  bool flag = false;
};
// No field name is shared with Record, so reading a stored Record as this type fails on the
// missing x.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Other, x, flag)

// A value whose encoding fails.
struct Unencodable {};
inline void to_json(nlohmann::json&, const Unencodable&) { throw std::runtime_error("cannot encode"); }

}  // namespace storage_test

namespace {

// Both back ends have to stay usable as architecture utilities; dropping that base class stops the
// build here.
static_assert(std::is_base_of_v<ZEL::Architecture::IUtility, ZEL::Core::Storage::PersistentStorage>);
static_assert(std::is_base_of_v<ZEL::Architecture::IUtility, ZEL::Core::Storage::PlayerPrefsStorage>);

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogType;
using storage_test::Other;
using storage_test::Record;
using ZEL::Core::Storage::IStorage;
using ZEL::Core::Storage::PersistentStorage;
using ZEL::Core::Storage::PlayerPrefs;
using ZEL::Core::Storage::PlayerPrefsStorage;
using ZEL::Core::Storage::StorageCorruptError;

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Application::SetPersistentDataPath(_dir.Path().string()); }
  void TearDown() override {
    // Goes back to the preferences as last written, so values a test only set in memory do not
    // reach the next one.
    Engine::Preferences::Reload();
    Engine::Application::SetPersistentDataPath("");
  }

  // Both back ends, by name.
  std::vector<std::pair<const char*, std::unique_ptr<IStorage>>> BackEnds() {
    std::vector<std::pair<const char*, std::unique_ptr<IStorage>>> v;
    v.emplace_back("persistent", std::make_unique<PersistentStorage>());
    v.emplace_back("prefs", std::make_unique<PlayerPrefsStorage>());
    return v;
  }

  ZelTest::TempDir _dir;
  // 1e300 is far beyond the range of a float and the Chinese text takes several bytes a character,
  // so narrowing or damaged bytes would show in the comparison.
  const Record _record{"修士", 12, {0.5, 1e300}, {{"1001", 3}, {"剑", 1}}};
};

TEST_F(StorageTest, RoundTripAbsentAndDelete) {
  for (auto& [name, storage] : BackEnds()) {
    // Reading an absent record is not an error: it gives a default-built value, the same as after
    // Delete below.
    EXPECT_EQ(storage->Deserialize<Record>("never"), Record{}) << name;
    EXPECT_FALSE(storage->FileExists("user")) << name;
    ASSERT_TRUE(storage->Serialize("user", _record)) << name;
    EXPECT_TRUE(storage->FileExists("user")) << name;
    EXPECT_EQ(storage->Deserialize<Record>("user"), _record) << name;
    storage->Delete("user");
    EXPECT_FALSE(storage->FileExists("user")) << name;
    EXPECT_EQ(storage->Deserialize<Record>("user"), Record{}) << name;
  }
  EXPECT_TRUE(PlayerPrefs::HasKey("user"));  // the prefs back end keeps the emptied key
}

TEST_F(StorageTest, StoredValuesSurviveARestart) {
  PersistentStorage files;
  PlayerPrefsStorage prefs;
  ASSERT_TRUE(files.Serialize("a", _record));
  ASSERT_TRUE(prefs.Serialize("a", _record));
  // The preferences are written out explicitly before Reload stands in for the restart; the file
  // back end needs no such step after Serialize.
  prefs.WriteToDisk();
  Engine::Preferences::Reload();
  EXPECT_EQ(files.Deserialize<Record>("a"), _record);
  EXPECT_EQ(prefs.Deserialize<Record>("a"), _record);
}

TEST_F(StorageTest, PersistentPathsStayInsideUserData) {
  PersistentStorage files;
  EXPECT_EQ(files.GetFullPath("save"), (_dir.Path() / "UserData" / "save").string());
  EXPECT_EQ(PlayerPrefsStorage().GetFullPath("save"), "");
  // A record name must be a single plain path part: no separator of either kind, no dot name, not
  // empty, no zero byte. The last entry passes its length, 3, because a string built from the bare
  // literal would end at the x.
  for (const std::string& bad : {std::string("../prefs"), std::string("a/b"), std::string(".."), std::string("."),
                                 std::string(""), std::string("a\\b"), std::string("/etc/passwd"),
                                 std::string("x\0y", 3)}) {
    EXPECT_THROW(files.GetFullPath(bad), std::invalid_argument) << bad;
    EXPECT_THROW(files.Serialize(bad, _record), std::invalid_argument) << bad;
    EXPECT_THROW(files.Deserialize<Record>(bad), std::invalid_argument) << bad;
    EXPECT_THROW(files.Delete(bad), std::invalid_argument) << bad;
    EXPECT_THROW(files.FileExists(bad), std::invalid_argument) << bad;
  }
  // This is where ../prefs would have landed, one level above UserData.
  EXPECT_FALSE(fs::exists(_dir.Path() / "prefs"));
}

TEST_F(StorageTest, CorruptRecordsAreReportedAndKept) {
  PersistentStorage files;
  PlayerPrefsStorage prefs;
  ASSERT_TRUE(files.Serialize("rec", _record));
  ASSERT_TRUE(prefs.Serialize("rec", _record));

  // The stored value is a Record: reading another type builds nothing.
  for (auto* storage : std::initializer_list<IStorage*>{&files, &prefs}) {
    // A new capture for each back end, so the count of 1 belongs to this one failed read.
    LogCapture log;
    EXPECT_THROW(storage->Deserialize<Other>("rec"), StorageCorruptError);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(storage->Deserialize<Record>("rec"), _record);
  }

  const std::string path = files.GetFullPath("rec");
  // The first 12 bytes keep the start of the record but break off the encoded value.
  const std::string damaged = ZelTest::ReadFile(path).substr(0, 12);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
  // The space and the exclamation mark lie outside the Base64 alphabet, so this text already fails
  // while decoding; the next one decodes and fails a stage later.
  PlayerPrefs::SetString("rec", "not base64!");
  PlayerPrefs::SetString("text", "aGVsbG8=");  // Base64, but not a stored value
  for (auto [storage, name] : {std::pair<IStorage*, const char*>{&files, "rec"}, {&prefs, "rec"}, {&prefs, "text"}}) {
    LogCapture log;
    EXPECT_THROW(storage->Deserialize<Record>(name), StorageCorruptError) << name;
    EXPECT_TRUE(log.Contains(LogType::Error, "unreadable")) << name;
  }
  EXPECT_EQ(ZelTest::ReadFile(path), damaged);  // never replaced by a fresh value
  EXPECT_EQ(PlayerPrefs::GetString("rec"), "not base64!");
}

TEST_F(StorageTest, AFailedSerializeKeepsTheOldValue) {
  for (auto& [name, storage] : BackEnds()) {
    ASSERT_TRUE(storage->Serialize("rec", _record));
    LogCapture log;
    // The exception from to_json does not reach the caller: Serialize returns false and logs once,
    // and the old record must still be whole.
    EXPECT_FALSE(storage->Serialize("rec", storage_test::Unencodable{})) << name;
    EXPECT_EQ(log.Count(LogType::Error), 1u) << name;
    EXPECT_EQ(storage->Deserialize<Record>("rec"), _record) << name;
  }
  // "UserData" blocked by a plain file: the write fails and says so.
  fs::remove_all(_dir.Path() / "UserData");
  // With a plain file under that name the folder cannot be made, so there is nowhere to put the
  // record.
  std::ofstream(_dir.Path() / "UserData") << "x";
  LogCapture log;
  EXPECT_FALSE(PersistentStorage().Serialize("rec", _record));
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(Base64Test, StandardAlphabetWithPaddingAndStrictReading) {
  // Lengths 1 to 6 cover each remainder: one byte over ends in ==, two end in =, three need no
  // padding. For f, 0x66, the bits 011001 10 give 25, Z, and, filled up with zeros, 32, g. The
  // last two vectors bring in the characters / and +.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}, {"\xfb\xef", "++8="}};
  for (const auto& [plain, text] : vectors) {
    const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(PlayerPrefsStorage::ToBase64(bytes), text);
    EXPECT_EQ(PlayerPrefsStorage::FromBase64(text), bytes) << text;
  }
  // Wrong lengths, misplaced padding, text after the padding and foreign characters are all
  // refused. Zh== is refused for its spare bits: h is 33, 100001, and its last four bits belong to
  // no byte, so they must be zero as in Zg==.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zh==", "Zm9v\n", "Zm=v", "Zg==Zg==", "Zm9*"}) {
    EXPECT_FALSE(PlayerPrefsStorage::FromBase64(bad).has_value()) << bad;
  }
}

}  // namespace
