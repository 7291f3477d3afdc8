/*
 * Combines fixed settings, the clock and an optional login record into a request header; the clock
 * is read in Build, so a header kept for later keeps its old timestamp.
 */
#include "protocol/ProtoHeadBuilder.h"

#include <chrono>

#include "protocol/TextRules.h"

namespace ZEL::Protocol {

std::int64_t SystemUnixSeconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // The cast truncates: 1.9 seconds after the epoch gives 1.
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

std::string ChooseAppVersion(std::string_view settingsVersion, std::string_view installedVersion) {
  // The chosen text is returned untrimmed, and the installed version is not tested for blankness.
  return std::string(IsBlank(settingsVersion) ? installedVersion : settingsVersion);
}

// An empty clock is replaced here because calling an empty std::function in Build would throw.
ProtoHeadBuilder::ProtoHeadBuilder(HeadSettings settings, UnixClock clock)
    : _settings(std::move(settings)), _clock(clock ? std::move(clock) : UnixClock(SystemUnixSeconds)) {}

ProtoHead ProtoHeadBuilder::Build(const LoginCredentials* login) const {
  ProtoHead head;
  head.set_platform(_settings.platform);
  head.set_channel(_settings.channel);
  head.set_timestamp(_clock());
  head.set_version(_settings.version);
  head.set_userid(login != nullptr ? login->userId : 0);
  head.set_accesstoken(login != nullptr ? login->accessToken : std::string());
  head.set_appidentifier(_settings.appIdentifier);
  return head;
}

ClientMessage ProtoHeadBuilder::NewRequest(const LoginCredentials* login) const {
  ClientMessage request;
  *request.mutable_protohead() = Build(login);
  return request;
}

}  // namespace ZEL::Protocol
