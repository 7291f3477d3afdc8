/*
 * Maps a quality number to a shared colour string, returned by reference to a static, so nothing
 * is allocated per call.
 */
#include "framework/ui/widgets/ColorString.h"

namespace ZEL::Core::UI::Widgets {

const std::string& ColorString::GetColorStringByQuality(int quality) {
  switch (quality) {
    case QualityNumber::A:
      return purpleColor;
    case QualityNumber::S:
      return yellowColor;
    case QualityNumber::SS:
      return redColor;
    default:
      return blueColor;
  }
}

}  // namespace ZEL::Core::UI::Widgets
