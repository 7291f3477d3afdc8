/*
 * Gathers the type registrations of the engine parts and framework components in one call. Each
 * component describes its own fields in its RegisterComponentType, so a new component needs its
 * header and one line here before templates can name it.
 */
#include "framework/components/FrameworkComponents.h"

#include "framework/components/CameraAdjustment.h"
#include "framework/components/CustomFreeCamera.h"
#include "framework/components/DontDestroy.h"
#include "framework/components/FPSDisplay.h"
#include "framework/components/FreeCamera.h"
#include "framework/components/MouseFinger.h"
#include "framework/components/Projectile.h"
#include "framework/components/ProjectileArcRenderer.h"
#include "framework/components/SmoothThirdPersonCamera.h"
#include "framework/components/StrategyCamera.h"
#include "framework/localization/LocalizationObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

namespace ZEL::Components {

void RegisterFrameworkComponents() {
  // Engine types that the components look up on their object, such as Rigidbody for Projectile and
  // LineRenderer for ProjectileArcRenderer.
  Engine::RegisterPhysicsComponents();
  Engine::RegisterColliderComponents();
  Engine::RegisterLineRendererComponent();
  Camera::SmoothThirdPersonCamera::RegisterComponentType();
  Camera::FreeCamera::RegisterComponentType();
  Camera::StrategyCamera::RegisterComponentType();
  CustomComponent::CameraAdjustment::RegisterComponentType();
  // A different class from Camera::FreeCamera above. Both register under a name that includes the
  // namespace, so neither replaces the other.
  CustomComponent::FreeCamera::RegisterComponentType();
  Input::MouseFinger::RegisterComponentType();
  Common::DontDestroy::RegisterComponentType();
  Common::FPSDisplay::RegisterComponentType();
  CustomComponent::ProjectileArcRenderer::RegisterComponentType();
  CustomComponent::Projectile::RegisterComponentType();
  Localization::Runtime::LocalizationFont::RegisterComponentType();
  Localization::Runtime::LocalizationObject::RegisterComponentType();
}

}  // namespace ZEL::Components
