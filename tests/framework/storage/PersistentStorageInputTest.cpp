// Stored records that are not what they should be: always the documented
// StorageCorruptError, never another exception or a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/storage/PersistentStorage.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ZEL::Core::Storage::PersistentStorage;
using ZEL::Core::Storage::StorageCorruptError;

class PersistentStorageInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Application::SetPersistentDataPath(_dir.Path().string()); }
  void TearDown() override { Engine::Application::SetPersistentDataPath(""); }

  // The error Deserialize raises for the record, as text.
  std::string CorruptionOf(const std::string& name) {
    Engine::LogCapture log;
    try {
      (void)_storage.Deserialize<std::map<std::string, int>>(name);
    } catch (const StorageCorruptError& e) {
      EXPECT_TRUE(log.Contains(Engine::LogType::Error, name));
      return e.what();
    }
    return "no error";
  }

  ZelTest::TempDir _dir;
  PersistentStorage _storage;
};

TEST_F(PersistentStorageInputTest, AFolderInPlaceOfARecordIsCorrupt) {
  fs::create_directories(_dir.Path() / "UserData" / "save" / "inside");
  EXPECT_NE(CorruptionOf("save").find("folder"), std::string::npos);
  EXPECT_FALSE(_storage.FileExists("save"));
  EXPECT_TRUE(fs::is_directory(_dir.Path() / "UserData" / "save" / "inside"));  // left as it is
}

TEST_F(PersistentStorageInputTest, ARecordNestedTooDeeplyIsCorrupt) {
  // The stored form is a short header and CBOR: 0x81 opens an array of one.
  std::string bytes = "ZELS\x01";
  bytes += std::string(200000, '\x81') + '\x00';
  _dir.Write("UserData/deep", bytes);
  EXPECT_NE(CorruptionOf("deep").find("deeper than 512 levels"), std::string::npos);

  // Within the bound, a value of another shape is corrupt too, whatever the type's reader throws.
  ASSERT_TRUE(_storage.Serialize("list", std::vector<int>{1, 2}));
  EXPECT_NE(CorruptionOf("list").find("unreadable"), std::string::npos);
}

TEST_F(PersistentStorageInputTest, SavingThroughALinkUpdatesTheLinkedFileAndKeepsTheLink) {
  const ZelTest::TempDir elsewhere;
  const fs::path real = elsewhere.Path() / "save.bin";
  fs::create_directories(_dir.Path() / "UserData");
  fs::create_symlink(real, _dir.Path() / "UserData" / "save");
  const std::map<std::string, int> value{{"剑", 1}};
  ASSERT_TRUE(_storage.Serialize("save", value));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(_dir.Path() / "UserData" / "save")));
  EXPECT_TRUE(fs::is_regular_file(real));
  EXPECT_EQ((_storage.Deserialize<std::map<std::string, int>>("save")), value);
}

}  // namespace
