/*
 * Sets a request's start point from the current screen size: 1080 by 2400 pixels gives (540,
 * 1200).
 */
#include "framework/ui/core/UIToastParam.h"

#include "platform/device/Screen.h"

namespace ZEL::Core::UI {

UIToastParam::UIToastParam()
    : screenPoint(static_cast<float>(Engine::Screen::width()) * 0.5f, static_cast<float>(Engine::Screen::height()) * 0.5f) {}

UIToastParam::UIToastParam(std::string text) : UIToastParam() { content = std::move(text); }

}  // namespace ZEL::Core::UI
