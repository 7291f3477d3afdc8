#include "game/app/EarlierArchives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/game/StorageTestSupport.h"

namespace {

using namespace StorageTest;
namespace fs = std::filesystem;

class EarlierArchivesTest : public StoreFixture {
 protected:
  fs::path Folder() const { return dir.Path() / StorageManager::kFolderName; }
  void Touch(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(Folder());
    std::ofstream(Folder() / name, std::ios::binary) << bytes;
  }
};

TEST_F(EarlierArchivesTest, TheAccountsAreTheUserIdsInFrontOfTheFileNames) {
  EXPECT_TRUE(Game::App::AccountsWithArchives(Folder()).empty()) << "no folder yet";
  for (const char* name : {"77", "77.bak", "12.tmp", "12.local", "900.corrupt", "save_5", "abc", ".7", "0", "-3",
                           "99999999999999999999"}) {
    Touch(name);
  }
  fs::create_directories(Folder() / "31");  // a folder is no archive
  EXPECT_EQ(Game::App::AccountsWithArchives(Folder()), (std::vector<std::int64_t>{12, 77, 900}));

  std::vector<std::string> told;
  EXPECT_TRUE(Game::App::TellOfEarlierArchives(Folder(), [&](const std::string& t) { told.push_back(t); }));
  EXPECT_EQ(told, std::vector<std::string>{Game::App::kEarlierArchivesText});
  fs::remove_all(Folder());
  EXPECT_FALSE(Game::App::TellOfEarlierArchives(Folder(), [&](const std::string& t) { told.push_back(t); }));
  EXPECT_EQ(told.size(), 1u) << "nothing to tell without earlier archives";
}

TEST_F(EarlierArchivesTest, ANewAccountLeavesTheEarlierAccountsArchiveAsItIs) {
  // The earlier visitor's archive, named by its id as the game names it.
  const std::int64_t earlier = kUser + 1;
  ASSERT_TRUE(Start(std::to_string(earlier), earlier).IsCompleted());
  Bag()->uid = "earlier";
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  Restart();
  const auto before = ZelTest::ReadFile(Folder() / std::to_string(earlier));
  ASSERT_FALSE(before.empty());

  ASSERT_TRUE(Start(std::to_string(kUser), kUser).IsCompleted());
  EXPECT_NE(Bag()->uid, "earlier") << "the new account starts its own archive";
  for (int i = 0; i < 3; ++i) {
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
  }
  StorageManager::WriteOnQuit();
  EXPECT_EQ(ZelTest::ReadFile(Folder() / std::to_string(earlier)), before);
  EXPECT_EQ(Game::App::AccountsWithArchives(Folder()), (std::vector<std::int64_t>{kUser, earlier}));
}

}  // namespace
