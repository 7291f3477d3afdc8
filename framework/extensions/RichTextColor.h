#pragma once
// The named colours of rich-text tags. Each value is the colour packed as
// 0xRRGGBBAA (red in the top byte, as UIntExtension::ToColor reads it).
// Aqua and Cyan share a value, as do Fuchsia and Magenta.
#include <cstdint>
#include <string_view>

namespace ZEL::Core::Extensions {

enum class RichTextColor : std::uint32_t {
  Aqua = 0x00FFFFFFu,
  Black = 0x000000FFu,
  Blue = 0x0000FFFFu,
  Brown = 0xA52A2AFFu,
  Cyan = 0x00FFFFFFu,
  DarkBlue = 0x0000A0FFu,
  Fuchsia = 0xFF00FFFFu,
  Green = 0x008000FFu,
  Grey = 0x808080FFu,
  LightBlue = 0xADD8E6FFu,
  Lime = 0x00FF00FFu,
  Magenta = 0xFF00FFFFu,
  Maroon = 0x800000FFu,
  Navy = 0x000080FFu,
  Olive = 0x808000FFu,
  Orange = 0xFFA500FFu,
  Purple = 0x800080FFu,
  Red = 0xFF0000FFu,
  Silver = 0xC0C0C0FFu,
  Teal = 0x008080FFu,
  White = 0xFFFFFFFFu,
  Yellow = 0xFFFF00FFu,
};

struct RichTextColorName {
  std::string_view Name;
  RichTextColor Value;
};

// All 22 members in name order.
inline constexpr RichTextColorName kRichTextColorNames[] = {
    {"Aqua", RichTextColor::Aqua},         {"Black", RichTextColor::Black},     {"Blue", RichTextColor::Blue},
    {"Brown", RichTextColor::Brown},       {"Cyan", RichTextColor::Cyan},       {"DarkBlue", RichTextColor::DarkBlue},
    {"Fuchsia", RichTextColor::Fuchsia},   {"Green", RichTextColor::Green},     {"Grey", RichTextColor::Grey},
    {"LightBlue", RichTextColor::LightBlue}, {"Lime", RichTextColor::Lime},     {"Magenta", RichTextColor::Magenta},
    {"Maroon", RichTextColor::Maroon},     {"Navy", RichTextColor::Navy},       {"Olive", RichTextColor::Olive},
    {"Orange", RichTextColor::Orange},     {"Purple", RichTextColor::Purple},   {"Red", RichTextColor::Red},
    {"Silver", RichTextColor::Silver},     {"Teal", RichTextColor::Teal},       {"White", RichTextColor::White},
    {"Yellow", RichTextColor::Yellow},
};

// The member name of a value; a value shared by two members gives the first
// in name order ("Aqua", "Fuchsia"). An unnamed value gives "".
constexpr std::string_view ToString(RichTextColor color) {
  for (const auto& entry : kRichTextColorNames) {
    if (entry.Value == color) return entry.Name;
  }
  return {};
}

// The member whose name is exactly `name` (case-sensitive: "DarkBlue", not
// "darkblue"); false when there is none.
constexpr bool TryParseRichTextColor(std::string_view name, RichTextColor& color) {
  for (const auto& entry : kRichTextColorNames) {
    if (entry.Name == name) {
      color = entry.Value;
      return true;
    }
  }
  return false;
}

}  // namespace ZEL::Core::Extensions
