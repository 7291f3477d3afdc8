#pragma once
// Shows a red dot, and optionally its count, for one path of the red-dot
// tree. A self-registering widget listens to `Path` while its object is
// active; with `HandAddListener` set, the screen hands it a path with
// HandAddRegister each time it shows the widget (becoming active again does
// not listen again). The dot shows while the value is above 0.
//
// Template fields: "Path", "HandAddListener", "IsHasValue", "RedPointObj"
// (object path of the dot) and "RedPointValue" (object path of a text
// element; may be left out).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI::Widgets {

class RedPointHelper : public Engine::ComponentOf<RedPointHelper> {
 public:
  RedPointHelper() = default;
  RedPointHelper(const RedPointHelper& other);

  std::string Path;
  bool HandAddListener = false;
  bool IsHasValue = false;
  Engine::Ref<Engine::SceneObject> RedPointObj;
  Engine::Ref<Engine::Text> RedPointValue;

  // Shows the dot exactly when value > 0; with IsHasValue, the count's
  // object is shown with the value in decimal (0 included).
  void RedPointCallBack(int value);
  // Stops listening to the old path (when there is one and the tree is
  // still there), listens to `path` and shows its value at once.
  void HandAddRegister(const std::string& path);

  void VisitReferences(Engine::ReferenceVisitor& v) override {
    v(RedPointObj);
    v(RedPointValue);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Listen();
  void StopListening();
};

// Registers "RedPointHelper" for view templates. Call at start-up with the
// other UI registrations.
void RegisterRedPointComponents();

}  // namespace ZEL::Core::UI::Widgets
