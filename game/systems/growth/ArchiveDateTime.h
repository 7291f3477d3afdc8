#pragma once
// A date and time as a save record keeps it: ISO 8601 round-trip text
// ("2024-03-01T20:00:00.0000000+08:00" for a local time, "...Z" for UTC,
// no suffix for an unset date). An unset date is year 1 (0 ticks).
//
// Reading is lenient: a text that is not a date reads as unset (logged), so
// one damaged date never costs the rest of its record. A value that is not a
// text fails the record, as any member of the wrong kind does.
#include <nlohmann/json.hpp>

#include "framework/utils/TimeUtil.h"

namespace App::Runtime {

struct ArchiveDateTime {
  ZEL::Core::Utils::DateTime value;

  bool IsUnset() const { return value.Year() <= 1; }
};

void to_json(nlohmann::json& j, const ArchiveDateTime& d);
void from_json(const nlohmann::json& j, ArchiveDateTime& d);

}  // namespace App::Runtime
