#include "game/app/EarlierArchives.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/core/Log.h"

namespace Game::App {

namespace {

// "<id>", "<id>.tmp", "<id>.bak", "<id>.local", ... : the user id in front.
bool UserIdOf(const std::string& name, std::int64_t& id) {
  const std::string stem = name.substr(0, name.find('.'));
  if (stem.empty()) return false;
  const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
  return error == std::errc() && end == stem.data() + stem.size() && id > 0;
}

}  // namespace

std::vector<std::int64_t> AccountsWithArchives(const std::filesystem::path& userDataFolder) {
  std::vector<std::int64_t> ids;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(userDataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::int64_t id = 0;
    if (!it->is_regular_file(ec) || !UserIdOf(it->path().filename().string(), id)) continue;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool TellOfEarlierArchives(const std::filesystem::path& userDataFolder,
                           const std::function<void(const std::string& text)>& tell) {
  const auto ids = AccountsWithArchives(userDataFolder);
  if (ids.empty()) return false;
  std::string list;
  for (auto id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
  Engine::Debug::LogWarning("The stored login cannot be opened; the archives of accounts " + list +
                            " stay as they are");
  if (tell) tell(kEarlierArchivesText);
  return true;
}

}  // namespace Game::App
