#pragma once
// What the realm panel and the realm result share. Main thread only.
#include <string>

namespace App::Runtime::View::PromotionTexts {

// A value without trailing zeros: 1.50 reads "1.5", 2.0 reads "2".
inline std::string Number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace App::Runtime::View::PromotionTexts
