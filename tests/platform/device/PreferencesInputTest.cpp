// The preference store given odd files in the data folder: each is reported,
// kept aside, and never rewritten behind the player's back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/device/Preferences.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogType;
using Engine::Preferences;

class PreferencesInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences::Reload();
    Engine::Application::SetPersistentDataPath(_dir.Path().string());
  }
  void TearDown() override {
    Preferences::Reload();
    Engine::Application::SetPersistentDataPath("");
  }
  fs::path File() const { return _dir.Path() / "preferences.json"; }
  fs::path Aside() const { return _dir.Path() / "preferences.json.corrupt"; }

  ZelTest::TempDir _dir;
};

TEST_F(PreferencesInputTest, AFolderInPlaceOfTheFileIsReportedAndMovedAside) {
  fs::create_directories(File() / "inside");
  {
    LogCapture log;
    EXPECT_FALSE(Preferences::HasKey("k"));
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "folder")) << log.Entries()[0].message;
  }
  EXPECT_TRUE(fs::is_directory(Aside() / "inside"));  // nothing of it is lost
  Preferences::SetInt("k", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("k"), 1);
}

TEST_F(PreferencesInputTest, AFileNestedTooDeeplyIsCorrupt) {
  const std::string deep = R"({"version":1,"entries":{"k":{"string":)" + std::string(100000, '[') + "}}}";
  _dir.Write("preferences.json", deep);
  LogCapture log;
  EXPECT_FALSE(Preferences::HasKey("k"));
  EXPECT_TRUE(log.Contains(LogType::Error, "deeper than 512 levels"));
  EXPECT_EQ(ZelTest::ReadFile(Aside()), deep);
}

}  // namespace
