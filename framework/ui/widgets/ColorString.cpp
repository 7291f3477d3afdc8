#include "framework/ui/widgets/ColorString.h"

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
