#include "framework/components/FrameworkComponents.h"

#include "framework/components/DontDestroy.h"
#include "framework/components/FPSDisplay.h"
#include "framework/components/Projectile.h"
#include "framework/components/ProjectileArcRenderer.h"
#include "framework/localization/LocalizationObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

namespace ZEL::Components {

void RegisterFrameworkComponents() {
  Engine::RegisterPhysicsComponents();
  Engine::RegisterLineRendererComponent();
  Common::DontDestroy::RegisterComponentType();
  Common::FPSDisplay::RegisterComponentType();
  CustomComponent::ProjectileArcRenderer::RegisterComponentType();
  CustomComponent::Projectile::RegisterComponentType();
  Localization::Runtime::LocalizationFont::RegisterComponentType();
  Localization::Runtime::LocalizationObject::RegisterComponentType();
}

}  // namespace ZEL::Components
