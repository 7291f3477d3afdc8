/*
 * Packs a float colour into one integer, a byte per channel with red highest, and reads HTML
 * colour texts with a fallback.
 */
#include "framework/extensions/ColorExtension.h"

#include <cmath>

namespace ZEL::Core::Extensions {

namespace {
std::uint32_t ChannelByte(float value) {
  if (!(value > 0.0f)) return 0;  // negative, zero and not-a-number
  if (value >= 1.0f) return 255;
  return static_cast<std::uint32_t>(value * 255.0f);  // toward zero
}
}  // namespace

std::uint32_t ColorExtension::ToHex(Engine::Color color) {
  return (ChannelByte(color.r) << 24) | (ChannelByte(color.g) << 16) | (ChannelByte(color.b) << 8) |
         ChannelByte(color.a);
}

Engine::Color ColorExtension::HtmlStringToColor(std::string_view html, Engine::Color fallback) {
  Engine::Color color = fallback;
  // The result of the parse decides, so anything written to color by a failed parse is ignored.
  return Engine::HtmlColor::TryParse(html, color) ? color : fallback;
}

}  // namespace ZEL::Core::Extensions
