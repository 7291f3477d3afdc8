#pragma once
// Registers every component type of the engine layer for view templates:
// the transform, the layout components, the UI graphics and renderers, the
// controls with the event system, the physics bodies and colliders, and the
// line renderer. The program (or a test that builds
// templates) calls it once at start-up, before the first template; calling
// again redefines the same entries.
namespace Engine {

void RegisterEngineComponents();

}  // namespace Engine
