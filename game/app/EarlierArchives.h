#pragma once
// Archives of earlier accounts on this device. When the stored login cannot
// be opened any more (the device key was lost or replaced), the visitor
// that logs in next is a new account: the archives of the accounts before
// it stay in the "UserData" folder under their own user ids, untouched, and
// the player is told so before logging in. A bound account gets its
// progress back by logging in again (its cloud copy); a visitor account
// cannot be logged into without the key its id came from.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Game::App {

inline constexpr const char* kEarlierArchivesText =
    "本机保存的登录信息已无法读取，需要重新登录。之前账号的存档仍保留在本机，不会被覆盖；"
    "以游客登录将是一个新账号，绑定过的账号重新登录即可继续原来的进度。";

// The user ids whose archives (or their temporary, backup or kept copies)
// lie in `userDataFolder`, ascending; none when the folder is missing.
std::vector<std::int64_t> AccountsWithArchives(const std::filesystem::path& userDataFolder);

// The stored login was lost: when archives of earlier accounts lie in the
// player's "UserData" folder, tells the player (kEarlierArchivesText) and
// answers true.
bool TellOfEarlierArchives(const std::filesystem::path& userDataFolder,
                           const std::function<void(const std::string& text)>& tell);

}  // namespace Game::App
