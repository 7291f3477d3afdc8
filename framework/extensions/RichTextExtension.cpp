/*
 * Builds the tagged texts: each function here makes an opening tag and passes it, with the input
 * and a fixed closing tag, to WrapAround. The input is copied as it is, without escaping, so text
 * that is already wrapped can be wrapped again.
 */
#include "framework/extensions/RichTextExtension.h"

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/StringExtension.h"

namespace ZEL::Core::Extensions {

std::string RichTextExtension::WrapAround(std::string_view start, std::string_view input, std::string_view end) {
  std::string text;
  text.reserve(start.size() + input.size() + end.size());
  text.append(start).append(input).append(end);
  return text;
}

std::string RichTextExtension::Size(std::string_view input, int size) {
  return WrapAround("<size=" + std::to_string(size) + ">", input, "</size>");
}

std::string RichTextExtension::Color(std::string_view input, Engine::Color color) {
  return WrapAround("<color=#" + Engine::HtmlColor::ToRGB(color) + ">", input, "</color>");
}

std::string RichTextExtension::Color(std::string_view input, RichTextColor color) {
  return WrapAround("<color=" + std::string(ToString(color)) + ">", input, "</color>");
}

std::string RichTextExtension::Color(std::string_view input, std::string_view hexColor) {
  std::string hex(hexColor);
  // The prefix goes in before the test because the pattern requires it: "abc" becomes "#abc" and
  // passes, while the empty text becomes "#" and is refused.
  if (hex.empty() || hex[0] != '#') hex.insert(hex.begin(), '#');
  if (!StringExtension::IsHexadecimal(hex)) {
    throw ArgumentError("Passed hex color string isn't a valid notation. Passed value: " + std::string(hexColor),
                        "hexColor");
  }
  return WrapAround("<color=" + hex + ">", input, "</color>");
}

}  // namespace ZEL::Core::Extensions
