#include "framework/ui/widgets/DisableRawImages.h"

#include "platform/ui/RawImage.h"
#include "platform/core/SceneObject.h"

void DisableRawImages::LateUpdate() {
  Engine::SceneObject* o = sceneObject();
  if (o == nullptr) return;
  for (Engine::RawImage* image : o->GetComponentsInChildren<Engine::RawImage>(false)) image->SetEnabled(false);
}
