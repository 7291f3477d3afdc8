/*
 * Stores typed values by key and checks that they come back from disk, using a real file in a
 * temporary folder. Preferences is static, so the fixture points it at folder "a" through the
 * application's data path and clears that path afterwards. The tests write values, let Save, a
 * frame step or a change of folder put them on disk, then usually call Reload so that the next
 * read comes from the file and not from memory.
 */
#include "platform/device/Preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::Application;
using Engine::LogCapture;
using Engine::LogType;
using Engine::Preferences;

// Reads raw bytes for an exact comparison; a file that cannot be opened gives an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = _tmp.Path();
    fs::create_directories(_folder / "a");
    fs::create_directories(_folder / "b");
    Use("a");
  }
  void TearDown() override {
    Preferences::Reload();
    Application::SetPersistentDataPath("");
  }
  void Use(const char* sub) {
    Application::SetPersistentDataPath((_folder / sub).string());
  }
  fs::path File(const char* sub) const { return _folder / sub / "preferences.json"; }

  ZelTest::TempDir _tmp;
  fs::path _folder;
};

TEST_F(PreferencesTest, ValuesSurviveAReopenedStore) {
  // Invalid UTF-8 with a zero byte inside; the explicit length keeps the zero and the z after it.
  const std::string notUtf8("\xff\xfe\x00z", 4);
  Preferences::SetInt("ZEL.Agreement", 1);
  Preferences::SetFloat("BGMVol", 0.35f);
  // JSON has no number for infinity, so this value needs a form of its own in the file.
  Preferences::SetFloat("Odd", -INFINITY);
  Preferences::SetString("ZEL.Login", "登录记录 \U0001F600");
  Preferences::SetString("Raw", notUtf8);
  Preferences::SetString("Gone", "x");
  Preferences::DeleteKey("Gone");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Preferences::FilePath(), File("a").string());

  Preferences::Reload();  // as a new run of the program
  EXPECT_EQ(Preferences::GetInt("ZEL.Agreement", 0), 1);
  // Compared exactly: the written form must lose no bits of the float.
  EXPECT_EQ(Preferences::GetFloat("BGMVol", 1.0f), 0.35f);
  EXPECT_EQ(Preferences::GetFloat("Odd", 0.0f), -INFINITY);
  EXPECT_EQ(Preferences::GetString("ZEL.Login", ""), "登录记录 \U0001F600");
  EXPECT_EQ(Preferences::GetString("Raw", ""), notUtf8);
  EXPECT_FALSE(Preferences::HasKey("Gone"));

  // One kind per key: reading as another kind gives the default.
  EXPECT_TRUE(Preferences::HasKey("BGMVol"));
  EXPECT_EQ(Preferences::GetInt("BGMVol", 7), 7);
  EXPECT_EQ(Preferences::GetString("ZEL.Agreement", "none"), "none");
  Preferences::SetString("BGMVol", "loud");
  // Setting the key as a string replaced its float, so the float read falls to the default.
  EXPECT_EQ(Preferences::GetFloat("BGMVol", 2.0f), 2.0f);

  Preferences::DeleteAll();
  // The emptied store must be saved too, or Reload would bring the old values back.
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("ZEL.Agreement"));
  EXPECT_EQ(Preferences::GetInt("missing", -3), -3);
}

TEST_F(PreferencesTest, ChangesAreWrittenAtTheEndOfTheFrame) {
  Preferences::SetInt("SFXMute", 0);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_TRUE(fs::exists(File("a")));
  Preferences::Reload();
  EXPECT_TRUE(Preferences::HasKey("SFXMute"));
  // No temporary file is left beside the store.
  EXPECT_EQ(std::distance(fs::directory_iterator(_folder / "a"), fs::directory_iterator()), 1);
}

TEST_F(PreferencesTest, AnUnreadableFileIsReportedAndKeptAside) {
  const std::string garbage = "{\"version\":1,\"entries\":{\"k\":";  // cut short
  std::ofstream(File("a"), std::ios::binary) << garbage;
  {
    LogCapture log;
    // This first access is what reads the file, so the error is logged inside the capture.
    EXPECT_FALSE(Preferences::HasKey("k"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "preferences.json.corrupt"));
  }
  // The store works on as an empty one, and saving it creates a fresh file.
  Preferences::SetInt("k", 2);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Read(File("a").string() + ".corrupt"), garbage);  // the old bytes are not overwritten
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("k", 0), 2);
}

TEST_F(PreferencesTest, FollowsThePersistentDataFolder) {
  Preferences::SetInt("where", 1);
  Use("b");
  EXPECT_FALSE(Preferences::HasKey("where"));
  EXPECT_TRUE(fs::exists(File("a")));  // pending changes were saved on the way out
  Use("a");
  // Returning to the first folder loads its own values again.
  EXPECT_EQ(Preferences::GetInt("where", 0), 1);
}

}  // namespace
