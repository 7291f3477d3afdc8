#pragma once
// The screen's safe area.
#include "platform/math/Math.h"

namespace ZEL::Core::Utils {

class ScreenUtil {
 public:
  ScreenUtil() = delete;
  // The current safe area in screen pixels, origin at the bottom-left; read
  // anew on every call.
  static Engine::Rect SafeArea();
};

}  // namespace ZEL::Core::Utils
