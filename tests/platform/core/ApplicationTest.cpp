/*
 * Checks how the application picks its data folder from its identity, the environment and an
 * explicit setting. An explicit path comes first, then the QX_DATA_DIR variable, then a folder
 * named after the product under XDG_DATA_HOME. Identity, path and environment belong to the whole
 * process, so the fixture resets the first two and ScopedEnv restores the variables. The remaining
 * tests cover moving a folder kept under a former name and refusing names that are not a single
 * plain folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Application.h"
#include "tests/support/TempDir.h"

using Engine::Application;
using Engine::ApplicationIdentity;

namespace {

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable for the test, which is different from setting it to an empty
  // text.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    if (const char* old = std::getenv(name)) _old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, so it is removed again instead of
    // being left empty.
    if (_old) {
      ::setenv(_name, _old->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* _name;
  std::optional<std::string> _old;
};

class ApplicationIdentityTest : public ::testing::Test {
 protected:
  // Clears any explicit path, which would otherwise win over the environment and the name under
  // test.
  void SetUp() override { Application::SetPersistentDataPath(""); }
  void TearDown() override {
    Application::SetIdentity(ApplicationIdentity{});
    Application::SetPersistentDataPath("");
  }
  ZelTest::TempDir _home{"app-identity"};
};

TEST_F(ApplicationIdentityTest, TheDataFolderIsNamedAfterTheProduct) {
  ScopedEnv dataDir("QX_DATA_DIR", nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", _home.Path().c_str());
  EXPECT_EQ(Application::productName(), "cultivation-life");
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "cultivation-life").string());

  Application::SetIdentity({"some-game", "org.example.some-game", {}});
  EXPECT_EQ(Application::productName(), "some-game");
  EXPECT_EQ(Application::identifier(), "org.example.some-game");
  // The new identity takes effect on the next request, even though a path was already handed out
  // under the old name.
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "some-game").string());
  // The folder exists although the test did not create it.
  EXPECT_TRUE(std::filesystem::is_directory(_home.Path() / "some-game"));
}

TEST_F(ApplicationIdentityTest, TheSettingAndAnExplicitFolderWinOverTheName) {
  ScopedEnv dataDir("QX_DATA_DIR", (_home.Path() / "set").c_str());
  Application::SetIdentity({"some-game", "org.example.some-game", {}});
  // The variable names the data folder itself; the product name is not appended.
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "set").string());

  Application::SetPersistentDataPath((_home.Path() / "explicit").string());
  Application::SetIdentity({"other-game", "org.example.other-game", {}});
  // An explicit path also outlasts a change of identity made after it.
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "explicit").string());
}

TEST_F(ApplicationIdentityTest, AFolderUnderAFormerNameMovesToTheNewOneWhenThatIsMissing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool oldFolder, newFolder, oldIsAFile, dataDirSet;
    bool moved;  // the new folder holds the old one's save, the old one is gone
  } cases[] = {
      {"only the old folder", true, false, false, false, true},
      {"both folders", true, true, false, false, false},
      {"neither", false, false, false, false, false},
      {"the old name is a file", false, false, true, false, false},
      {"an explicit folder", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new home for each case, so folders left by one cannot decide the next.
    ZelTest::TempDir home("app-former");
    const fs::path oldFolder = home.Path() / "old-game", newFolder = home.Path() / "new-game";
    if (c.oldFolder) {
      fs::create_directories(oldFolder / "save");
      std::ofstream(oldFolder / "save" / "archive") << "progress";
    }
    if (c.oldIsAFile) std::ofstream(oldFolder) << "not a folder";
    if (c.newFolder) {
      fs::create_directories(newFolder);
      std::ofstream(newFolder / "archive") << "newer";
    }
    // The temporary path lives until the end of the full declaration, long enough for the
    // constructor to hand its text to setenv, which copies it.
    ScopedEnv dataDir("QX_DATA_DIR", c.dataDirSet ? (home.Path() / "set").c_str() : nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", home.Path().c_str());
    Application::SetPersistentDataPath("");
    // The third member lists former names, whose folders may be taken over.
    Application::SetIdentity({"new-game", "org.example.new-game", {"old-game"}});
    const fs::path expected = c.dataDirSet ? home.Path() / "set" : newFolder;
    EXPECT_EQ(Application::persistentDataPath(), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
    // With both folders present this is false: the old save stays where it was and is not merged
    // into the new folder.
    EXPECT_EQ(fs::exists(newFolder / "save" / "archive"), c.moved);
    // Whatever was there under the old name, folder or file, must remain unless it was moved.
    EXPECT_EQ(fs::exists(oldFolder), (c.oldFolder || c.oldIsAFile) && !c.moved);
    if (c.newFolder) {
      std::ifstream in(newFolder / "archive");
      // The extra parentheses keep this from being read as a function declaration.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "newer");  // an existing folder is never replaced
    }
  }
}

TEST_F(ApplicationIdentityTest, RefusesANameThatIsNotOnePlainFolder) {
  // Covers the empty name, the two dot names and both kinds of slash, each of which could make the
  // data folder something other than one new folder.
  for (const char* name : {"", ".", "..", "a/b", "../up", "a\\b"})
    EXPECT_THROW(Application::SetIdentity({name, "org.example.x", {}}), std::invalid_argument) << name;
  EXPECT_THROW(Application::SetIdentity({"fine", "", {}}), std::invalid_argument);
  // Former names follow the same rule, since they are turned into folder paths as well.
  EXPECT_THROW(Application::SetIdentity({"fine", "org.example.x", {"../up"}}), std::invalid_argument);
  // A refused identity changes nothing: the default name is still in place.
  EXPECT_EQ(Application::productName(), "cultivation-life");
}

}  // namespace
