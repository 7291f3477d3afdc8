#pragma once
// The header of every request. A fresh header is built for each request at
// the moment it is made (queued or sent), with the device clock, not the
// server-synchronised one. Every field but apkMd5 is written; without a login
// record userId 0 and the empty token are still written (present).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/Client.pb.h"
#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

// Unix time in whole seconds (UTC), injectable for tests.
using UnixClock = std::function<std::int64_t()>;
// The device clock: Unix seconds, UTC, fraction cut off.
std::int64_t SystemUnixSeconds();

// What the stored login record contributes to the header.
struct LoginCredentials {
  std::int64_t userId = 0;
  std::string accessToken;
};

struct HeadSettings {
  GamePlatform platform = GamePlatform_Android;
  // Read once from the device's channel name (ParseChannel) and kept.
  GameChannel channel = GameChannel_None;
  // "a.b.c"; see ChooseAppVersion.
  std::string version;
  std::string appIdentifier;
};

// The version the client reports: the settings' version text unless it is
// blank, else the installed application's version.
std::string ChooseAppVersion(std::string_view settingsVersion, std::string_view installedVersion);

class ProtoHeadBuilder {
 public:
  explicit ProtoHeadBuilder(HeadSettings settings, UnixClock clock = SystemUnixSeconds);

  // `login` is the stored login record, or null when there is none.
  ProtoHead Build(const LoginCredentials* login) const;
  // An envelope that carries only a fresh header (the body is the caller's).
  ClientMessage NewRequest(const LoginCredentials* login) const;

  const HeadSettings& Settings() const { return _settings; }

 private:
  HeadSettings _settings;
  UnixClock _clock;
};

}  // namespace ZEL::Protocol
