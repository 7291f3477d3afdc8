/*
 * Clones, switches, keeps and measures scene objects through the platform's object calls.
 * ToStretchParent builds on GetOrAddComponent from the header, and InstantiateSelf leaves the
 * clone's placement to TransformExtension. A missing object is an argument error in
 * InstantiateSelf and GetRectTransform, a silent return in CustomSetActive and 0 in
 * GetParticleSystemDuration.
 */
#include "framework/extensions/SceneObjectExtension.h"

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/TransformExtension.h"
#include "platform/core/Application.h"
#include "platform/render/Renderers.h"

namespace ZEL::Core::Extensions {

std::shared_ptr<Engine::SceneObject> SceneObjectExtension::InstantiateSelf(const Engine::SceneObject* self,
                                                                           Engine::Transform* parent) {
  if (Engine::IsNull(self)) throw ArgumentNullError("self");
  auto clone = Engine::Instantiate(*self, parent);
  // The clone is already under its parent here, so the reset works on values relative to that
  // parent.
  TransformExtension::ResetTRS(clone->transform());
  return clone;
}

Engine::RectTransform* SceneObjectExtension::GetRectTransform(const Engine::SceneObject* self) {
  if (Engine::IsNull(self)) throw ArgumentNullError("self");
  return dynamic_cast<Engine::RectTransform*>(self->transform());
}

Engine::RectTransform* SceneObjectExtension::ToStretchParent(Engine::SceneObject* self) {
  Engine::RectTransform* rect = GetOrAddComponent<Engine::RectTransform>(self);
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  // Offsets are measured from the anchors, so zero puts each corner on its anchor, which is now
  // the parent's own corner.
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  return rect;
}

void SceneObjectExtension::CustomSetActive(Engine::SceneObject* self, bool active) {
  if (Engine::IsNull(self) || self->activeSelf() == active) return;
  self->SetActive(active);
}

void SceneObjectExtension::SetLayerRecursively(Engine::SceneObject* self, int layer) {
  self->SetLayer(layer);
  for (const auto& child : self->children()) SetLayerRecursively(child.get(), layer);
}

void SceneObjectExtension::DestroySafe(Engine::SceneObject* self, float delay) { Engine::Object::Destroy(self, delay); }

void SceneObjectExtension::DontDestroyOnLoad(Engine::SceneObject* self) {
  if (Engine::Application::isPlaying()) Engine::DontDestroyOnLoad(self);
}

void SceneObjectExtension::DontDestroyOnLoad(Engine::Component* self) {
  if (Engine::Application::isPlaying()) Engine::DontDestroyOnLoad(self->sceneObject());
}

float SceneObjectExtension::GetParticleSystemDuration(const Engine::SceneObject* self) {
  if (Engine::IsNull(self)) return 0.0f;
  float d = 0.0f;
  if (const auto* own = self->GetComponent<Engine::ParticleSystem>()) d = own->duration();
  for (const auto* ps : self->GetComponentsInChildren<Engine::ParticleSystem>(false)) {
    // The start delay counts only in this loop. An own looping system of 2 s and a child lasting 3
    // s after a 0.5 s delay give 3.5; a looping child is ignored.
    const float c = ps->duration() + ps->startDelayMultiplier();
    if (c > d && !ps->loop()) d = c;
  }
  return d;
}

}  // namespace ZEL::Core::Extensions
