#pragma once
// The logged-in account and the stored login record.
//
// The record (account and access token) is kept in the preference
// "ZEL.Login", sealed with the device key (DeviceKey.h): the token never lies
// in the clear on the device. A record that cannot be opened (another
// device's, changed, or from an older format, or the device key was lost)
// is dropped and logged, and the player logs in again.
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/ZEL.pb.h"
#include "shell/login/DeviceKey.h"

namespace ZEL::App::Login {

inline constexpr const char* kLoginPreference = "ZEL.Login";

struct UserInfo {
  AuthSource authSource = AuthSource_Visitor;
  std::int64_t userId = 0;
  std::string authId;
};

struct LoginRecord {
  UserInfo user;
  std::string accessToken;
};

class LoginRecordStore {
 public:
  LoginRecordStore() = delete;

  static std::optional<LoginRecord> Load();
  // The last Load found a record that could not be opened (and dropped it).
  static bool LastLoadFoundUnreadable();
  // Seals and stores the record, and writes the preferences at once.
  static bool Save(const LoginRecord& record);
  static void Clear();

  // The device key of the current data folder (made on first use), or none
  // when it can be neither read nor made (logged).
  static const DeviceKey* Key();
};

// The record as the JSON text that is sealed, and back.
std::string RecordToJson(const LoginRecord& record);
std::optional<LoginRecord> RecordFromJson(const std::string& json);

}  // namespace ZEL::App::Login
