#pragma once
// Small text helpers the achievement screens share.
#include <string>
#include <string_view>

namespace App::Runtime::View::AchieveText {

// "<color=" + colour + ">" + text + "</color>".
inline std::string Wrap(std::string_view text, std::string_view colour) {
  std::string s = "<color=";
  s.append(colour).append(">").append(text).append("</color>");
  return s;
}

}  // namespace App::Runtime::View::AchieveText
