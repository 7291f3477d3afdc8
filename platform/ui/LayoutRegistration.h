#pragma once
// Registers the layout components for view templates: rect transforms,
// canvases, canvas scalers and groups, cameras. Call once at start-up;
// calling again redefines them the same way.
namespace Engine {

void RegisterLayoutComponents();

}  // namespace Engine
