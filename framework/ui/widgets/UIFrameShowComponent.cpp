/*
 * Counts frames and writes the count to a text each time at least one second of unscaled time has
 * gathered. Awake resets the counters, shows the panel, puts starting lines in both texts and
 * wires the two buttons. References are checked for null before use, so a template may leave parts
 * out.
 */
#include "framework/ui/widgets/UIFrameShowComponent.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"

namespace App::Runtime::View {

void UIFrameShowComponent::Awake() {
  TimesEachSeconds = 0;
  currTime = 0.0f;
  if (!Engine::IsNull(TextShowFrame)) TextShowFrame->SetText(std::to_string(Engine::Application::targetFrameRate()) + " FPS");
  if (!Engine::IsNull(TextShowMemory)) TextShowMemory->SetText("已使用内存：");
  isClose = true;
  if (!Engine::IsNull(goPerformance)) goPerformance->SetActive(true);
  if (!Engine::IsNull(ButtonOpen)) {
    // Clearing first leaves one handler per click even if others were added before; those are
    // dropped.
    ButtonOpen->onClick().RemoveAllListeners();
    ButtonOpen->onClick().AddListener(Engine::Action(this, &UIFrameShowComponent::OnButtonOpenClick));
  }
  if (!Engine::IsNull(ButtonShowFps)) {
    ButtonShowFps->onClick().RemoveAllListeners();
    ButtonShowFps->onClick().AddListener(Engine::Action(this, &UIFrameShowComponent::OnButtonShowFpsClick));
  }
}

void UIFrameShowComponent::VisitReferences(Engine::ReferenceVisitor& v) {
  v(ButtonOpen);
  v(goPerformance);
  v(TextShowFrame);
  v(TextShowMemory);
  v(ButtonShowFps);
}

// isClose is true while the panel shows: the first click hides it and clears the flag, the next
// one reverses both.
void UIFrameShowComponent::OnButtonOpenClick() {
  if (!Engine::IsNull(goPerformance)) goPerformance->SetActive(!isClose);
  isClose = !isClose;
}

void UIFrameShowComponent::OnButtonShowFpsClick() {
  if (!Engine::IsNull(TextShowMemory)) {
    TextShowMemory->SetText("已占用内存：" + std::to_string(GetUseMemory()) + "M");
  }
}

std::string UIFrameShowComponent::FormatFrameLine(int frames) {
  std::string line = std::to_string(frames) + " FPS ";
  if (frames <= 0) return line + "0ms";
  // Works in tenths of a millisecond: 60 frames give 166.67, rounded to 167 and written "16.7ms";
  // 50 give 200, written "20ms" without a decimal.
  const long tenths = std::lround(std::nearbyint(10000.0 / frames));
  line += std::to_string(tenths / 10);
  if (tenths % 10 != 0) line += "." + std::to_string(tenths % 10);
  return line + "ms";
}

void UIFrameShowComponent::Update() {
  currTime += Engine::Time::unscaledDeltaTime();
  TimesEachSeconds += 1;
  if (currTime >= 1.0f) {
    if (!Engine::IsNull(TextShowFrame)) TextShowFrame->SetText(FormatFrameLine(TimesEachSeconds));
    TimesEachSeconds = 0;
    // Time beyond the full second is dropped with the count, so each window starts from zero.
    currTime = 0.0f;
  }
}

}  // namespace App::Runtime::View
