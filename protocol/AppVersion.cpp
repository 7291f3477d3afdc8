/*
 * Parses version texts into comparable triples and decides from a VersionInfo whether to offer or
 * force an update. TryParseVersion is the strict parser beneath the rest: ReadVersion turns its
 * failures into 0.0.0 for ordering, while ForceUpdateListNames uses it directly, so a malformed
 * text is never mistaken for a real 0.0.0. DecideUpdate sends the client's text through both.
 */
#include "protocol/AppVersion.h"

#include <charconv>
#include <string>
#include <vector>

#include "protocol/ProtocolLog.h"
#include "protocol/TextRules.h"

namespace ZEL::Protocol {
namespace {

// The digit check comes first because from_chars alone would accept a leading minus sign. A run
// too large for 64 bits fails there with an error and gives nothing. Leading zeros are accepted,
// so "01" reads as 1.
std::optional<std::int64_t> ParsePart(std::string_view part) {
  if (part.empty()) return std::nullopt;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

// The pieces of a force-update list.
std::vector<std::string_view> SplitList(std::string_view list) {
  return SplitAtAny(list, [](char32_t cp) {
    return cp == U',' || cp == U'|' || cp == U';' || cp == U'、' || cp == U'，' ||
           cp == U'；' || IsWhiteSpace(cp);
  });
}

std::string OrDefault(const std::string& text, std::string_view fallback) {
  return IsBlank(text) ? std::string(fallback) : text;
}

}  // namespace

std::optional<AppVersion> TryParseVersion(std::string_view text) {
  const auto parts = SplitKeepEmpty(TrimWhiteSpace(text), '.');
  if (parts.size() != 3) return std::nullopt;
  const auto a = ParsePart(parts[0]);
  const auto b = ParsePart(parts[1]);
  const auto c = ParsePart(parts[2]);
  if (!a || !b || !c) return std::nullopt;
  return AppVersion{*a, *b, *c};
}

AppVersion ReadVersion(std::string_view text) {
  if (IsBlank(text)) return {};
  if (auto version = TryParseVersion(text)) return *version;
  Log(LogLevel::Warning, kVersionShapeWarning);
  return {};
}

std::optional<std::int64_t> VersionNumber(const AppVersion& version) {
  std::int64_t high = 0;
  std::int64_t mid = 0;
  std::int64_t sum = 0;
  // 1.2.3 gives 100000000 + 20000 + 3 = 100020003. Each step is checked, since signed overflow
  // would be undefined behaviour.
  if (__builtin_mul_overflow(version.major, std::int64_t{100000000}, &high)) return std::nullopt;
  if (__builtin_mul_overflow(version.minor, std::int64_t{10000}, &mid)) return std::nullopt;
  if (__builtin_add_overflow(high, mid, &sum)) return std::nullopt;
  if (__builtin_add_overflow(sum, version.patch, &sum)) return std::nullopt;
  return sum;
}

bool ForceUpdateListNames(std::string_view forceUpdateList, std::string_view clientVersion) {
  const auto client = TryParseVersion(clientVersion);
  // Needed before the loop: two empty optionals compare equal, so without it an unreadable client
  // version would match any unreadable piece of the list.
  if (!client) return false;
  for (std::string_view piece : SplitList(forceUpdateList)) {
    if (TryParseVersion(piece) == client) return true;
  }
  return false;
}

UpdateDecision DecideUpdate(const VersionInfo& info, std::string_view clientVersion) {
  UpdateDecision decision;
  const AppVersion client = ReadVersion(clientVersion);
  // A blank or malformed info.version() reads as 0.0.0, so nothing is offered to a client that
  // reports a proper version. `forced` builds on `offered`: with client and version both 2.0.0, a
  // minversion of 3.0.0 forces nothing.
  decision.offered = client < ReadVersion(info.version());
  decision.forced = decision.offered && (client < ReadVersion(info.minversion()) ||
                                         ForceUpdateListNames(info.forceupdatelist(), clientVersion));
  decision.content = OrDefault(info.content(), kDefaultUpdateContent);
  decision.okText = OrDefault(info.btnoktext(), kDefaultUpdateOk);
  decision.cancelText = OrDefault(info.btncanceltext(), kDefaultUpdateCancel);
  decision.url = info.url();
  return decision;
}

}  // namespace ZEL::Protocol
