/*
 * Re-parents transforms and gives them a known local state, or empties a parent of its children.
 * Both placing functions re-parent first, because the local values they write afterwards are
 * relative to the new parent.
 */
#include "framework/ui/widgets/ExtensionMethodHelper.h"

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

void ExtensionMethodHelper::SetTransformDefalutWithParentNotStretch(Engine::Transform* transform,
                                                                   Engine::Transform* parent) {
  if (transform == nullptr) return;
  transform->SetParent(parent, true);
  transform->SetLocalPosition(Engine::Vector3(0.0f, 0.0f, 0.0f));
  transform->SetLocalEulerAngles(Engine::Vector3(0.0f, 0.0f, 0.0f));
  transform->SetLocalScale(Engine::Vector3(1.0f, 1.0f, 1.0f));
  transform->sceneObject()->SetActive(true);
}

void ExtensionMethodHelper::SetRectTransformStretchAllWithParent(Engine::Transform* transform,
                                                                Engine::Transform* parent) {
  if (transform == nullptr) return;
  transform->SetParent(parent, true);
  // Anchors go before offsets, since offsets are measured from the anchors: with the anchors on
  // the parent's corners, zero offsets make the two rectangles coincide.
  if (auto* rt = dynamic_cast<Engine::RectTransform*>(transform)) {
    rt->SetAnchorMin(Engine::Vector2(0.0f, 0.0f));
    rt->SetAnchorMax(Engine::Vector2(1.0f, 1.0f));
    rt->SetPivot(Engine::Vector2(0.5f, 0.5f));
    rt->SetOffsetMin(Engine::Vector2(0.0f, 0.0f));
    rt->SetOffsetMax(Engine::Vector2(0.0f, 0.0f));
  }
  transform->SetLocalEulerAngles(Engine::Vector3(0.0f, 0.0f, 0.0f));
  transform->SetLocalScale(Engine::Vector3(1.0f, 1.0f, 1.0f));
  transform->sceneObject()->SetActive(true);
}

void ExtensionMethodHelper::DestroyAllChild(Engine::Transform* transform) {
  if (transform == nullptr) return;
  // Counting down keeps the indices still to be visited valid, whether or not a child leaves the
  // list during the loop.
  for (int i = transform->childCount() - 1; i >= 0; --i) {
    Engine::Object::Destroy(transform->GetChild(i)->sceneObject());
  }
}
