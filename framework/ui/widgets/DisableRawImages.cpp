/*
 * Searches for raw images afresh each frame, so those added, activated or switched on again later
 * are caught too.
 */
#include "framework/ui/widgets/DisableRawImages.h"

#include "platform/ui/RawImage.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Widgets {

void DisableRawImages::LateUpdate() {
  Engine::SceneObject* o = sceneObject();
  if (o == nullptr) return;
  for (Engine::RawImage* image : o->GetComponentsInChildren<Engine::RawImage>(false)) image->SetEnabled(false);
}

}  // namespace ZEL::Core::UI::Widgets
