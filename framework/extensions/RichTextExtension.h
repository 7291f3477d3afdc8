#pragma once
// Wraps texts in the markup tags that text elements render: bold, italics,
// size and colour. Every member returns a new text.
#include <string>
#include <string_view>

#include "framework/extensions/RichTextColor.h"
#include "platform/math/Math.h"

namespace ZEL::Core::Extensions {

struct RichTextExtension {
  RichTextExtension() = delete;

  // start + input + end.
  static std::string WrapAround(std::string_view start, std::string_view input, std::string_view end);
  // "<b>input</b>"
  static std::string Bold(std::string_view input) { return WrapAround("<b>", input, "</b>"); }
  // "<i>input</i>"
  static std::string Italics(std::string_view input) { return WrapAround("<i>", input, "</i>"); }
  // "<size=36>input</size>"
  static std::string Size(std::string_view input, int size);
  // "<color=#RRGGBB>input</color>": six upper-case digits, each channel
  // clamped to 0..1, times 255, halves to even; alpha is not written.
  static std::string Color(std::string_view input, Engine::Color color);
  // "<color=Red>input</color>" with the member's name.
  static std::string Color(std::string_view input, RichTextColor color);
  // "<color=#abc>input</color>": "#" is put in front when missing; the text
  // must then be "#" and exactly 3 or 6 hex digits (either case, kept as
  // given). Anything else, the empty text included, throws ArgumentError
  // "Passed hex color string isn't a valid notation. Passed value: <as
  // passed>" for "hexColor".
  static std::string Color(std::string_view input, std::string_view hexColor);
};

}  // namespace ZEL::Core::Extensions
