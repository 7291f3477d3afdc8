// The preference store given odd files in the data folder: each is reported,
// kept aside, and never rewritten behind the player's back.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/device/Preferences.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogType;
using Engine::Preferences;

// Points the preference store at a temporary folder for each test, so a test can plant a file
// there and watch how it is loaded.
class PreferencesInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // After Reload the next access reads the file again, so values from an earlier test are not
    // seen.
    Preferences::Reload();
    Engine::Application::SetPersistentDataPath(_dir.Path().string());
  }
  void TearDown() override {
    Preferences::Reload();
    Engine::Application::SetPersistentDataPath("");
  }
  fs::path File() const { return _dir.Path() / "preferences.json"; }
  // The place where a file that could not be loaded is expected to end up.
  fs::path Aside() const { return _dir.Path() / "preferences.json.corrupt"; }

  ZelTest::TempDir _dir;
};

TEST_F(PreferencesInputTest, AFolderInPlaceOfTheFileIsReportedAndMovedAside) {
  // Makes a folder under the file's own name. The folder inside it lets the test see that the
  // contents moved along.
  fs::create_directories(File() / "inside");
  {
    LogCapture log;
    // The first access triggers the load, so the capture has to be open before it.
    EXPECT_FALSE(Preferences::HasKey("k"));
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "folder")) << log.Entries()[0].message;
  }
  EXPECT_TRUE(fs::is_directory(Aside() / "inside"));  // nothing of it is lost
  Preferences::SetInt("k", 1);
  // Saving works because the move has freed the file's name.
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("k"), 1);
}

TEST_F(PreferencesInputTest, AFileNestedTooDeeplyIsCorrupt) {
  // The brackets are never closed, so this is malformed as well, but the depth is what gets
  // reported.
  const std::string deep = R"({"version":1,"entries":{"k":{"string":)" + std::string(100000, '[') + "}}}";
  _dir.Write("preferences.json", deep);
  LogCapture log;
  EXPECT_FALSE(Preferences::HasKey("k"));
  EXPECT_TRUE(log.Contains(LogType::Error, "deeper than 512 levels"));
  EXPECT_EQ(ZelTest::ReadFile(Aside()), deep);
}

TEST_F(PreferencesInputTest, NumbersOutOfRangeAreCorruptNotWrapped) {
  // The values fail in two ways. 99999999999 and -2147483649 lie outside the int range and 1e300
  // and -1e39 outside the float range, while 1.5 and "7" are not integers at all.
  for (const char* value : {R"({"int": 1e300})", R"({"int": 99999999999})", R"({"int": -2147483649})",
                            R"({"int": 1.5})", R"({"int": "7"})", R"({"float": 1e300})", R"({"float": -1e39})"}) {
    Preferences::Reload();
    // Clears the copy left by the previous value, so the one found below belongs to this round.
    fs::remove(Aside());
    const std::string text = std::string(R"({"version":1,"entries":{"kept":{"int":3},"n":)") + value + "}}";
    _dir.Write("preferences.json", text);
    {
      LogCapture log;
      EXPECT_FALSE(Preferences::HasKey("n")) << value;
      EXPECT_TRUE(log.Contains(LogType::Error, "bad entry \"n\"")) << value;
    }
    // Changes and saves the store, to prove that a later write does not touch the copy set aside.
    Preferences::SetInt("other", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(ZelTest::ReadFile(Aside()), text) << value;  // the player's file, as it was
  }

  // The edges of the ranges load as they are and are written back unchanged.
  Preferences::Reload();
  _dir.Write("preferences.json", R"({"version":1,"entries":{"hi":{"int":2147483647},"lo":{"int":-2147483648},)"
                                 R"("big":{"float":3.4028234663852886e+38}}})");
  EXPECT_EQ(Preferences::GetInt("hi"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
  // have a wider type.
  EXPECT_EQ(Preferences::GetInt("lo"), -2147483647 - 1);
  // The number in the file is the largest float written with the digits of a double.
  EXPECT_EQ(Preferences::GetFloat("big"), std::numeric_limits<float>::max());
  // Gives the store a change to save; the entries loaded from the file must come through with the
  // same digits.
  Preferences::SetInt("other", 1);
  ASSERT_TRUE(Preferences::Save());
  const std::string saved = ZelTest::ReadFile(File());
  for (const char* kept : {"2147483647", "-2147483648", "3.4028234663852886e+38"})
    EXPECT_NE(saved.find(kept), std::string::npos) << saved;
}

TEST_F(PreferencesInputTest, SavingThroughALinkUpdatesTheLinkedFileAndKeepsTheLink) {
  const ZelTest::TempDir elsewhere;
  const fs::path real = elsewhere.Write("synced/prefs.json", R"({"version":1,"entries":{"a":{"int":1}}})");
  fs::create_symlink(real, File());
  EXPECT_EQ(Preferences::GetInt("a"), 1);
  Preferences::SetInt("b", 2);
  ASSERT_TRUE(Preferences::Save());
  // symlink_status looks at the link itself instead of following it. Putting a new file in the
  // link's place would fail here.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
  EXPECT_NE(ZelTest::ReadFile(real).find("\"b\""), std::string::npos);
  EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{"synced"});  // no temporary file left beside it
  // Forces a read from disk, so the value is proved to have come back through the link.
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("b"), 2);
}

}  // namespace
