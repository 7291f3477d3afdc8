#pragma once
// Makes the framework's general-purpose components known to view templates:
// the cameras (SmoothThirdPersonCamera, the two FreeCameras under their full
// names, StrategyCamera, CameraAdjustment), MouseFinger, DontDestroy,
// FPSDisplay, Projectile, ProjectileArcRenderer, LocalizationObject and
// LocalizationFont, with the engine's rigid bodies, colliders and line
// renderer they work with. Call once at start-up; calling again
// redefines the same types.
namespace ZEL::Components {
void RegisterFrameworkComponents();
}
