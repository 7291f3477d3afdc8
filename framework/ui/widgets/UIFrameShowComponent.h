#pragma once
// A frames-per-second overlay: once a second of real time the frame line
// shows "<frames> FPS <ms>ms"; a button hides and shows the panel; another
// writes the memory line (no figure is measured: -1).
#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

class UIFrameShowComponent : public Engine::ComponentOf<UIFrameShowComponent> {
 public:
  UIFrameShowComponent() = default;
  UIFrameShowComponent(const UIFrameShowComponent&) = default;

  Engine::Ref<Engine::Button> ButtonOpen;
  bool isClose = true;
  Engine::Ref<Engine::SceneObject> goPerformance;
  Engine::Ref<Engine::Text> TextShowFrame;
  Engine::Ref<Engine::Text> TextShowMemory;
  Engine::Ref<Engine::Button> ButtonShowFps;
  int TimesEachSeconds = 0;
  float currTime = 0.0f;

  void OnButtonOpenClick();
  void OnButtonShowFpsClick();
  static int GetUseMemory() { return -1; }
  // "60 FPS 16.7ms": the milliseconds per frame to one decimal at most.
  static std::string FormatFrameLine(int frames);

  void VisitReferences(Engine::ReferenceVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace App::Runtime::View
