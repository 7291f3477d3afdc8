#pragma once
// Colour helpers: packing, channel setters and HTML colour texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

struct ColorExtension {
  ColorExtension() = delete;

  // Packs into 0xRRGGBBAA: each channel clamped to 0..1 (not-a-number
  // counts as 0), times 255, fraction dropped (0.5 -> 127). A channel out of
  // range never disturbs its neighbours.
  static std::uint32_t ToHex(Engine::Color color);

  // A copy with one channel replaced (no clamping).
  static constexpr Engine::Color SetRed(Engine::Color c, float r) { c.r = r; return c; }
  static constexpr Engine::Color SetGreen(Engine::Color c, float g) { c.g = g; return c; }
  static constexpr Engine::Color SetBlue(Engine::Color c, float b) { c.b = b; return c; }
  static constexpr Engine::Color SetAlpha(Engine::Color c, float a) { c.a = a; return c; }

  // Reads an HTML colour text: "#RRGGBB" (alpha 1), "#RRGGBBAA", the short
  // "#RGB"/"#RGBA" forms and the colour names of Engine::HtmlColor, in either
  // letter case. A text that is no colour gives the fallback, magenta
  // (1, 0, 1, 1) unless another is passed.
  static Engine::Color ToColor(std::string_view html) { return HtmlStringToColor(html, Engine::Color::magenta); }
  static Engine::Color ToColor(std::string_view html, Engine::Color fallback) { return HtmlStringToColor(html, fallback); }
  static Engine::Color HtmlStringToColor(std::string_view html) { return HtmlStringToColor(html, Engine::Color::magenta); }
  static Engine::Color HtmlStringToColor(std::string_view html, Engine::Color fallback);

  // Upper-case hex digits without "#": "RRGGBB" / "RRGGBBAA". Each channel
  // clamped to 0..1, times 255, to the nearest integer with halves to even
  // (0.5 -> 80).
  static std::string ToHtmlStringRGB(Engine::Color color) { return Engine::HtmlColor::ToRGB(color); }
  static std::string ToHtmlStringRGBA(Engine::Color color) { return Engine::HtmlColor::ToRGBA(color); }
};

}  // namespace ZEL::Core::Extensions
