#include "platform/EngineComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/LayoutRegistration.h"
#include "platform/ui/UIGraphicsRegistration.h"
#include "platform/ui/controls/UIControlsRegistration.h"

namespace Engine {

void RegisterEngineComponents() {
  RegisterCoreComponents();
  RegisterLayoutComponents();
  RegisterUIGraphicsComponents();
  RegisterUIControlComponents();
}

}  // namespace Engine
