/*
 * Asks the engine, as early as Awake, to keep the object across scene loads; the type has no
 * template fields.
 */
#include "framework/components/DontDestroy.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Components::Common {

void DontDestroy::Awake() { Engine::DontDestroyOnLoad(sceneObject()); }

void DontDestroy::RegisterComponentType() { Engine::ComponentRegistry::Define<DontDestroy>("DontDestroy"); }

}  // namespace ZEL::Components::Common
