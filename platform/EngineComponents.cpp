/*
 * An engine component type can be built from a template once its module's register function has
 * run, so a new engine module needs its call added to this list.
 */
#include "platform/EngineComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/LayoutRegistration.h"
#include "platform/ui/UIGraphicsRegistration.h"
#include "platform/ui/controls/UIControlsRegistration.h"

namespace Engine {

void RegisterEngineComponents() {
  RegisterCoreComponents();
  RegisterLayoutComponents();
  RegisterUIGraphicsComponents();
  RegisterUIControlComponents();
  RegisterPhysicsComponents();
  RegisterColliderComponents();
  RegisterLineRendererComponent();
}

}  // namespace Engine
