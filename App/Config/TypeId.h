#pragma once
// The 32-bit type id of a schema class: h = 31 * h + c over the UTF-16 code
// units of its schema name (namespace below cfg, a dot, the class name; only
// the class name for a class directly in cfg), wrapping at 32 bits.
#include <cstdint>
#include <string_view>

namespace cfg {

constexpr std::int32_t TypeIdOf(std::u16string_view schemaName) {
  std::uint32_t h = 0;
  for (const char16_t c : schemaName) h = 31u * h + static_cast<std::uint32_t>(c);
  return static_cast<std::int32_t>(h);
}

// The same for a name given as UTF-8.
std::int32_t TypeIdOfUtf8(std::string_view schemaName);

}  // namespace cfg
