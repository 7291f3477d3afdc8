/*
 * Keeps the login between runs as sealed text in one preference. Saving turns the record into
 * JSON, seals it and writes it; loading opens the text, parses it and yields a complete record or
 * none. Both directions fetch the device key first and leave the preference alone when there is no
 * key. The preference name goes into sealing and opening alike, so the two must keep using the
 * same one.
 */
#include "shell/login/LoginRecord.h"

#include <nlohmann/json.hpp>

#include "framework/storage/PlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ZEL::App::Login {

using Prefs = ZEL::Core::Storage::PlayerPrefs;

namespace {
struct KeyCache {
  std::string folder;
  std::optional<DeviceKey> key;
};
KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}
bool g_lastLoadUnreadable = false;
}  // namespace

std::string RecordToJson(const LoginRecord& record) {
  nlohmann::json j;
  j["userId"] = record.user.userId;
  j["authSource"] = static_cast<int>(record.user.authSource);
  j["authId"] = record.user.authId;
  j["accessToken"] = record.accessToken;
  return j.dump();
}

// Parsing runs with exceptions off, so broken text gives a discarded value instead of a throw. The
// four fields must be present with the right type: {"userId":7} alone gives none.
std::optional<LoginRecord> RecordFromJson(const std::string& json) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto uid = j.find("userId");
  auto src = j.find("authSource");
  auto aid = j.find("authId");
  auto tok = j.find("accessToken");
  if (uid == j.end() || !uid->is_number_integer() || src == j.end() || !src->is_number_integer() || aid == j.end() ||
      !aid->is_string() || tok == j.end() || !tok->is_string())
    return std::nullopt;
  LoginRecord r;
  r.user.userId = uid->get<std::int64_t>();
  r.user.authSource = static_cast<AuthSource>(src->get<int>());
  r.user.authId = aid->get<std::string>();
  r.accessToken = tok->get<std::string>();
  return r;
}

const DeviceKey* LoginRecordStore::Key() {
  // Read each time: the file is small, and a key replaced on disk (another
  // installation's data folder) must not be taken for the old one.
  auto& cache = Cache();
  std::string error;
  cache.folder = Engine::Application::persistentDataPath();
  cache.key = DeviceKey::LoadOrCreate(cache.folder, &error);
  if (!cache.key) Engine::Debug::LogError("login: no device key (" + error + ")");
  // The pointer leads into the static cache, which the next call overwrites, so use it at once and
  // do not keep it.
  return cache.key ? &*cache.key : nullptr;
}

bool LoginRecordStore::LastLoadFoundUnreadable() { return g_lastLoadUnreadable; }

std::optional<LoginRecord> LoginRecordStore::Load() {
  g_lastLoadUnreadable = false;
  if (!Prefs::HasKey(kLoginPreference)) return std::nullopt;
  const DeviceKey* key = Key();
  // Without a key the record is not judged: it stays stored and the unreadable flag stays false.
  if (key == nullptr) return std::nullopt;
  auto plain = Open(*key, Prefs::GetString(kLoginPreference), kLoginPreference);
  std::optional<LoginRecord> record = plain ? RecordFromJson(*plain) : std::nullopt;
  if (!record) {
    Engine::Debug::LogWarning("login: the stored login record cannot be read; it is dropped");
    g_lastLoadUnreadable = true;
    Clear();
  }
  return record;
}

bool LoginRecordStore::Save(const LoginRecord& record) {
  const DeviceKey* key = Key();
  if (key == nullptr) return false;
  Prefs::SetString(kLoginPreference, Seal(*key, RecordToJson(record), kLoginPreference));
  return Prefs::Save();
}

void LoginRecordStore::Clear() {
  Prefs::DeleteKey(kLoginPreference);
  Prefs::Save();
}

}  // namespace ZEL::App::Login
