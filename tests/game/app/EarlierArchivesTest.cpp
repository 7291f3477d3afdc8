/*
 * Checks that an account without an archive can go on with progress another account left in the
 * same folder. Archives are files named by user id plus a suffix, so some tests only put down
 * names while others let the real store write under several ids. Restart stands between two
 * accounts' sessions. ContinueEarlierProgress runs after it and before the new account's Start,
 * which then loads what was taken.
 */
#include "game/app/EarlierArchives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <map>

#include "tests/support/game/StorageTestSupport.h"

namespace {

using namespace StorageTest;
namespace fs = std::filesystem;

class EarlierArchivesTest : public StoreFixture {
 protected:
  fs::path Folder() const { return dir.Path() / StorageManager::kFolderName; }
  // The default content is no archive; it serves tests where only the name counts.
  void Touch(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(Folder());
    std::ofstream(Folder() / name, std::ios::binary) << bytes;
  }
};

TEST_F(EarlierArchivesTest, TheAccountsAreTheUserIdsInFrontOfTheFileNames) {
  EXPECT_TRUE(Game::App::AccountsWithArchives(Folder()).empty()) << "no folder yet";
  // 77 and 77.bak count as one account, and 900.corrupt alone is enough for 900. ".7" has no id
  // before the dot, 0 and -3 are not positive, and the last name does not fit in 64 bits.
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

TEST_F(EarlierArchivesTest, ANewAccountGoesOnWithTheEarlierProgressAndLeavesItsFilesAsTheyAre) {
  // The earlier visitor's archive, named by its id as the game names it.
  const std::int64_t earlier = kUser + 1;
  ASSERT_TRUE(Start(std::to_string(earlier), earlier).IsCompleted());
  Bag()->uid = "earlier";
  for (int i = 0; i < 3; ++i) {
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
  }
  const int progress = StorageManager::ProgressOnDisk();
  Restart();
  std::map<std::string, std::string> before;
  for (const char* suffix : {"", ".bak"}) before[suffix] = ZelTest::ReadFile(Folder() / (std::to_string(earlier) + suffix));
  // ReadFile gives an empty string for a missing file, so without this check two missing archives
  // would later compare as unchanged.
  ASSERT_FALSE(before[""].empty());

  // Has to come before the account's first Start: once it has an archive of its own, nothing is
  // taken, as the end of this test shows.
  const auto taken = Game::App::ContinueEarlierProgress(Folder(), kUser);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->fromUserId, earlier);
  EXPECT_EQ(taken->progress, progress);
  ASSERT_TRUE(Start(std::to_string(kUser), kUser).IsCompleted());
  EXPECT_EQ(Bag()->uid, "earlier") << "the new account goes on with the earlier records";
  EXPECT_GE(StorageManager::Progress(), progress);
  EXPECT_EQ(notices->cheatAlerts, 0) << "the store took it as the account's own";
  EXPECT_TRUE(notices->keptAside.empty());
  for (int i = 0; i < 3; ++i) {
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
  }
  StorageManager::WriteOnQuit();
  for (const char* suffix : {"", ".bak"})
    EXPECT_EQ(ZelTest::ReadFile(Folder() / (std::to_string(earlier) + suffix)), before[suffix]) << suffix;
  // The owner inside the archive must change along with the file name; a bare copy would still
  // carry kUser + 1.
  EXPECT_EQ(Decode(Paths(std::to_string(kUser), kUser).Main())->userId, kUser);
  EXPECT_EQ(Game::App::AccountsWithArchives(Folder()), (std::vector<std::int64_t>{kUser, earlier}));

  // An account with an archive of its own keeps it.
  Restart();
  EXPECT_FALSE(Game::App::ContinueEarlierProgress(Folder(), kUser));
}

TEST_F(EarlierArchivesTest, TheProgressTakenIsTheAccountWrittenLastThatOpens) {
  // A failed ASSERT in here leaves only the lambda, and the test itself goes on.
  auto archiveOf = [&](std::int64_t user, const std::string& uid) {
    Restart();
    ASSERT_TRUE(Start(std::to_string(user), user).IsCompleted());
    Bag()->uid = uid;
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
    Restart();
  };
  archiveOf(500, "older");
  archiveOf(400, "last");
  archiveOf(600, "damaged");
  // Each account's files written at one time: 500 first, then 400, then
  // 600, whose copies are all damaged.
  const auto now = fs::file_time_type::clock::now();
  // The number is the age in hours, so a larger one is older. 400 is neither the highest id nor
  // the account saved last above, so only the file times can pick it.
  for (const auto& [user, hours] : std::vector<std::pair<std::string, int>>{{"500", 3}, {"400", 2}, {"600", 1}}) {
    for (const char* suffix : {"", ".tmp", ".bak"}) {
      const auto path = Folder() / (user + suffix);
      if (user == "600") std::ofstream(path, std::ios::binary | std::ios::trunc) << "not an archive at all, damaged";
      // Set after the damaged bytes are written, since writing would move the time to now.
      if (fs::exists(path)) fs::last_write_time(path, now - std::chrono::hours(hours));
    }
  }
  // These files carry the current time, newer than all three accounts, so going by age alone would
  // put them first.
  Touch("700.corrupt");  // kept aside: never taken
  Touch("800.local");

  const auto taken = Game::App::ContinueEarlierProgress(Folder(), kUser);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->fromUserId, 400) << "600 does not open; 400 was written after 500";
  ASSERT_TRUE(Start(std::to_string(kUser), kUser).IsCompleted());
  EXPECT_EQ(Bag()->uid, "last");

  // Nothing earlier that opens: nothing taken, nothing written.
  fs::remove_all(Folder());
  Touch("900", "damaged");
  EXPECT_FALSE(Game::App::ContinueEarlierProgress(Folder(), kUser + 5));
  EXPECT_FALSE(fs::exists(Folder() / std::to_string(kUser + 5)));
}

}  // namespace
