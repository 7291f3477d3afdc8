#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      ::setenv(_name, _old->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

class ApplicationIdentityTest : public ::testing::Test {
 protected:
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

  Application::SetIdentity({"some-game", "org.example.some-game"});
  EXPECT_EQ(Application::productName(), "some-game");
  EXPECT_EQ(Application::identifier(), "org.example.some-game");
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "some-game").string());
  EXPECT_TRUE(std::filesystem::is_directory(_home.Path() / "some-game"));
}

TEST_F(ApplicationIdentityTest, TheSettingAndAnExplicitFolderWinOverTheName) {
  ScopedEnv dataDir("QX_DATA_DIR", (_home.Path() / "set").c_str());
  Application::SetIdentity({"some-game", "org.example.some-game"});
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "set").string());

  Application::SetPersistentDataPath((_home.Path() / "explicit").string());
  Application::SetIdentity({"other-game", "org.example.other-game"});
  EXPECT_EQ(Application::persistentDataPath(), (_home.Path() / "explicit").string());
}

TEST_F(ApplicationIdentityTest, RefusesANameThatIsNotOnePlainFolder) {
  for (const char* name : {"", ".", "..", "a/b", "../up", "a\\b"})
    EXPECT_THROW(Application::SetIdentity({name, "org.example.x"}), std::invalid_argument) << name;
  EXPECT_THROW(Application::SetIdentity({"fine", ""}), std::invalid_argument);
  EXPECT_EQ(Application::productName(), "cultivation-life");
}

}  // namespace
