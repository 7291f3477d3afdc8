/*
 * Converts a stored date to and from its JSON text, keeping a malformed text from failing the
 * whole record.
 */
#include "game/systems/growth/ArchiveDateTime.h"

#include <string>

#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::Core::Utils::DateTime;
using ZEL::Core::Utils::TimeUtil;

void to_json(nlohmann::json& j, const ArchiveDateTime& d) { j = TimeUtil::ToISO8601String(d.value); }

void from_json(const nlohmann::json& j, ArchiveDateTime& d) {
  const auto text = j.get<std::string>();  // a type error for anything but a text
  DateTime parsed;
  if (TimeUtil::TryParseISO8601String(text, parsed)) {
    d.value = parsed;
  } else {
    Engine::Debug::LogWarning("growth: a stored date \"" + text + "\" is not a date; it is read as unset");
    // Set explicitly because the target may already hold another date, which would otherwise
    // survive the failed parse.
    d.value = DateTime();
  }
}

}  // namespace App::Runtime
