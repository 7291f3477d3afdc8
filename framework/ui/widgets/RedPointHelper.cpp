/*
 * Shows or hides a marker object, and optionally a number, according to the value of a red dot
 * node. Enabling starts listening on Path unless HandAddListener leaves that to HandAddRegister,
 * and disabling stops it. Path is the key for adding and removing alike, so while listening it
 * should change only through HandAddRegister.
 */
#include "framework/ui/widgets/RedPointHelper.h"

#include "framework/extensions/StringExtension.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "platform/content/ComponentRegistry.h"

namespace ZEL::Core::UI::Widgets {

using ZEL::Core::Extensions::StringExtension;
using ZEL::RedDot::Runtime::RedDotMananger;

RedPointHelper::RedPointHelper(const RedPointHelper& other)
    : ComponentOf(other),
      Path(other.Path),
      HandAddListener(other.HandAddListener),
      IsHasValue(other.IsHasValue),
      RedPointObj(other.RedPointObj),
      RedPointValue(other.RedPointValue) {}

void RedPointHelper::RedPointCallBack(int value) {
  if (!Engine::IsNull(RedPointObj)) RedPointObj->SetActive(value > 0);
  if (IsHasValue && !Engine::IsNull(RedPointValue)) {
    if (Engine::SceneObject* o = RedPointValue->sceneObject()) o->SetActive(true);
    RedPointValue->SetText(std::to_string(value));
  }
}

void RedPointHelper::HandAddRegister(const std::string& path) {
  // The old listener is removed under the old Path, so this must come before Path is overwritten.
  StopListening();
  Path = path;
  Listen();
}

void RedPointHelper::OnEnable() {
  if (!HandAddListener) Listen();
}

void RedPointHelper::OnDisable() { StopListening(); }

void RedPointHelper::Listen() {
  RedDotMananger* m = RedDotMananger::Instance();
  if (m == nullptr) return;  // the application is quitting
  auto node = m->AddListener(Path, {this, &RedPointHelper::RedPointCallBack});
  // Applies the node's present value at once, so the display does not wait for the next change.
  if (node != nullptr) RedPointCallBack(node->Value());
}

void RedPointHelper::StopListening() {
  // A helper still waiting for HandAddRegister can be disabled with an empty Path; it has nothing
  // to remove.
  if (StringExtension::IsNullOrEmptyOrWhiteSpace(Path)) return;
  RedDotMananger* m = RedDotMananger::Instance();
  if (m == nullptr) return;  // gone while the application quits
  m->RemoveListener(Path, {this, &RedPointHelper::RedPointCallBack});
}

void RegisterRedPointComponents() {
  Engine::ComponentRegistry::Define<RedPointHelper>("RedPointHelper")
      .Field("Path", &RedPointHelper::Path)
      .Field("HandAddListener", &RedPointHelper::HandAddListener)
      .Field("IsHasValue", &RedPointHelper::IsHasValue)
      .Reference("RedPointObj", &RedPointHelper::RedPointObj)
      .Reference("RedPointValue", &RedPointHelper::RedPointValue);
}

}  // namespace ZEL::Core::UI::Widgets
