#pragma once
// Archives of earlier accounts on this device. When the stored login cannot
// be opened any more (the device key was lost or replaced), the visitor
// that logs in next is a new account. The player is told before logging in
// (kEarlierArchivesText), and that visitor goes on with the progress of the
// earlier account last played here: its newest whole archive becomes the new
// account's own (ContinueEarlierProgress). The earlier account's files stay
// in the "UserData" folder under its user id, untouched. A bound account
// gets its own progress back by logging in again (its own files or its
// cloud copy), so only a visitor login takes the earlier progress.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game::App {

inline constexpr const char* kEarlierArchivesText =
    "本机保存的登录信息已无法读取，需要重新登录。以游客登录将在新账号下继续本机之前的游戏进度，"
    "之前账号的存档仍保留在本机；绑定过的账号重新登录即可继续原来的进度。";

// The user ids whose archives (or their temporary, backup or kept copies)
// lie in `userDataFolder`, ascending; none when the folder is missing.
std::vector<std::int64_t> AccountsWithArchives(const std::filesystem::path& userDataFolder);

// The stored login was lost: when archives of earlier accounts lie in the
// player's "UserData" folder, tells the player (kEarlierArchivesText) and
// answers true.
bool TellOfEarlierArchives(const std::filesystem::path& userDataFolder,
                           const std::function<void(const std::string& text)>& tell);

// What ContinueEarlierProgress took.
struct EarlierProgress {
  std::int64_t fromUserId = 0;
  int progress = 0;
};

// For the account `userId`, logged in after the stored login was lost, with
// no archive of its own in `userDataFolder` (no main, temporary or backup
// file): the newest whole archive of the earlier account written there last
// (by its files' times; the next one when its files do not open) becomes
// this account's, sealed for its user id under its name as the save store
// writes it. The earlier files are only read. None when the account has an
// archive already, when there is no earlier one that opens, or when the
// write fails (logged); the save store then starts as it would. The storage
// records of the systems must be registered first (the core's are
// registered here), since the archive is read and written through them; the
// archive password is the save store's.
std::optional<EarlierProgress> ContinueEarlierProgress(const std::filesystem::path& userDataFolder,
                                                       std::int64_t userId);

}  // namespace Game::App
