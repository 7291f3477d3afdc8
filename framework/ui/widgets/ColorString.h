#pragma once
// The rich-text colours every screen shares, and the colour of a quality.
#include <string>
#include <type_traits>

#include "framework/ui/widgets/QualityNumbers.h"

namespace ZEL::Core::UI::Widgets {

class ColorString {
 public:
  static inline const std::string blackColor = "#3A3A3A";
  static inline const std::string redColor = "#FF4343";
  static inline const std::string yellowColor = "#E5890A";
  static inline const std::string purpleColor = "#9C4BE5";
  static inline const std::string blueColor = "#459DD0";
  static inline const std::string grayColor = "#A9B1BA";

  // A purple, S yellow, SS red; B and any other number blue.
  static const std::string& GetColorStringByQuality(int quality);
  template <class E>
    requires std::is_enum_v<E>
  static const std::string& GetColorStringByQuality(E quality) {
    return GetColorStringByQuality(static_cast<int>(quality));
  }
};

}  // namespace ZEL::Core::UI::Widgets
