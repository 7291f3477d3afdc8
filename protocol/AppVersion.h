#pragma once
// Application versions "a.b.c" and the update decision of the start-up
// version check. Versions compare as a tuple of three 64-bit numbers, so no
// two versions collide and large parts don't overflow; the packed number
// a * 100000000 + b * 10000 + c is kept only for a peer that wants it.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

inline constexpr std::string_view kVersionShapeWarning = "版本号必须是三段，比如: 1.0.1";

struct AppVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
  auto operator<=>(const AppVersion&) const = default;
};

// Three runs of decimal digits separated by "." (surrounding white space
// allowed); anything else gives no version.
std::optional<AppVersion> TryParseVersion(std::string_view text);

// The comparing form: a blank text is 0.0.0; a text of another shape is
// 0.0.0 too, and is logged with kVersionShapeWarning.
AppVersion ReadVersion(std::string_view text);

// a * 100000000 + b * 10000 + c, or nothing when that doesn't fit in 64 bits.
std::optional<std::int64_t> VersionNumber(const AppVersion& version);

// Whether the force-update list names this version. The list is split at
// ",", "|", ";", "、", "，", "；" and white space, and each piece is compared
// with the version as a whole version (so 1.0.10 doesn't force 1.0.1).
bool ForceUpdateListNames(std::string_view forceUpdateList, std::string_view clientVersion);

inline constexpr std::string_view kDefaultUpdateContent = "发现新版本，赶快下载吧！";
inline constexpr std::string_view kDefaultUpdateOk = "更新";
inline constexpr std::string_view kDefaultUpdateCancel = "跳过";

struct UpdateDecision {
  // An update is offered when the client is older than `version`.
  bool offered = false;
  // An offered update is forced when the client is older than `minVersion`
  // or named by `forceUpdateList`.
  bool forced = false;
  std::string content;     // blank -> kDefaultUpdateContent
  std::string okText;      // blank -> kDefaultUpdateOk
  std::string cancelText;  // blank -> kDefaultUpdateCancel
  std::string url;
};

UpdateDecision DecideUpdate(const VersionInfo& info, std::string_view clientVersion);

}  // namespace ZEL::Protocol
