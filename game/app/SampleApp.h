#pragma once
// What the game's program runs for now, shared with the window test: the
// engine's start-up, the configuration load and a sample view (a popup
// with a title, a text and a close button, content/ui/SampleView.json).
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/tasks/Task.h"

namespace Game::App {

class SampleViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string content;
};

class SampleView : public ZEL::Core::UI::UIView {
 protected:
  void OnCreate() override;
  void OnShow() override;
};

// Finds the content folders from the program's place (build/bin/...), so
// the program runs from any working folder; the settings in the environment win.
void LocateContent();
// Start-up hooks, the boot scene and the registration of the views.
void Boot();
// Loads every configuration table and prints what came up.
bool LoadConfiguration();
// Steps 60 Hz frames until `done` holds, at most `limit` frames.
bool StepUntil(const std::function<bool()>& done, int limit);
// Opens the sample view and waits until it is open; false when it did not open.
bool OpenSampleView();
// The sample view's text.
inline constexpr const char* kSampleText = "视图管理器打开了这个示例视图。";

}  // namespace Game::App
