#include "framework/utils/ScreenUtil.h"

#include "platform/device/Screen.h"

namespace ZEL::Core::Utils {

Engine::Rect ScreenUtil::SafeArea() { return Engine::Screen::safeArea(); }

}  // namespace ZEL::Core::Utils
