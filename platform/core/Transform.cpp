/*
 * Keeps a transform's local position, rotation and scale, and works out world values on demand by
 * recursing up the parent chain, so no matrix is cached and nothing needs invalidating when a
 * parent moves. World setters convert their argument into the parent's space and pass it to the
 * local setters, which end in OnLocalChanged, the hook a derived transform can override. Parent,
 * children and sibling order are read from the owning scene object; reparenting goes through
 * World, while sibling moves edit the owning list directly. A transform without a scene object
 * acts as a root without children.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/core/SceneObject.h"
#include "platform/core/WorldState.h"

namespace Engine {

void Transform::SetLocalPosition(const Vector3& p) {
  _localPosition = p;
  OnLocalChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  _localRotation = q;
  OnLocalChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  _localScale = s;
  OnLocalChanged();
}
// Both fields are stored before the single OnLocalChanged call, so an override never sees the new
// position with the old rotation.
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  _localPosition = p;
  _localRotation = q;
  OnLocalChanged();
}

void Transform::CopyLocalFrom(const Transform& other) {
  _localPosition = other._localPosition;
  _localRotation = other._localRotation;
  _localScale = other._localScale;
  OnLocalChanged();
}

// The parent's matrix stands on the left, so a point is first scaled, rotated and moved locally
// and then carried through each ancestor. The cost grows with the depth of the hierarchy.
Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// Only the parent's matrix is applied, because a transform's own rotation and scale do not move
// its origin.
Vector3 Transform::position() const {
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vector3& pos) {
  const Transform* p = parent();
  SetLocalPosition(p != nullptr ? p->worldToLocalMatrix().MultiplyPoint3x4(pos) : pos);
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p != nullptr ? p->rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
  const Transform* p = parent();
  SetLocalRotation(p != nullptr ? Quaternion::Inverse(p->rotation()) * q : q);
}

// Neither call reads the other's result, since both conversions depend on the parent alone;
// OnLocalChanged runs twice.
void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
  SetPosition(pos);
  SetRotation(q);
}

// Multiplies scales component by component and ignores rotation, so it is only approximate when a
// rotated child sits under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p != nullptr ? Vector3::Scale(p->lossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& v) const { return localToWorldMatrix().MultiplyPoint3x4(v); }
Vector3 Transform::InverseTransformPoint(const Vector3& v) const { return worldToLocalMatrix().MultiplyPoint3x4(v); }
// Directions use rotation alone, so length is kept; TransformVector goes through the matrix and
// therefore also scales.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

// ---- the hierarchy ----

Transform* Transform::parent() const {
  SceneObject* o = sceneObject();
  return o != nullptr && o->parent() != nullptr ? o->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (SceneObject* o = sceneObject())
    World::Get().SetParent(o, parent != nullptr ? parent->sceneObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

int Transform::childCount() const {
  SceneObject* o = sceneObject();
  return o != nullptr ? static_cast<int>(o->children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
  SceneObject* o = sceneObject();
  if (o == nullptr || index < 0 || index >= static_cast<int>(o->children().size()))
    throw std::out_of_range("Transform child out of bounds");
  return o->children()[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  const SceneObject* o = sceneObject();
  while (o != nullptr) {
    const auto slash = path.find('/');
    // For "a/b" head is "a" and path becomes "b"; without a slash substr takes the whole rest. The
    // first child with a matching name is followed and later namesakes are not tried.
    const std::string_view head = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : o->children())
      if (child->name() == head) {
        next = child.get();
        break;
      }
    if (next == nullptr) return nullptr;
    if (slash == std::string_view::npos) return next->transform();
    o = next;
    path = path.substr(slash + 1);
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  SceneObject* o = sceneObject();
  if (o == nullptr) return 0;
  const auto& list = o->parent() != nullptr ? o->parent()->children()
                     : o->scene() != nullptr ? o->scene()->GetRootObjects()
                                             : std::vector<std::shared_ptr<SceneObject>>{};
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  SceneObject* parent = o->parent();
  std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
  if (parent != nullptr) {
    list = &parent->_children;
  } else if (o->_scene != nullptr) {
    list = &o->_scene->_roots;
  }
  if (list == nullptr) return;
  auto it = std::find_if(list->begin(), list->end(), [o](const auto& p) { return p.get() == o; });
  if (it == list->end()) return;
  auto self = *it;
  // The index counts after removal: moving A to 2 in A, B, C, D leaves B, C, D and then gives B,
  // C, A, D.
  list->erase(it);
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, self);
  World::NotifyChildrenChanged(parent);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

bool Transform::IsChildOf(const Transform* parent) const {
  for (const Transform* t = this; t != nullptr; t = t->parent())
    if (t == parent) return true;
  return false;
}

void Transform::DetachChildren() {
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  auto children = o->children();
  for (auto& c : children) c->SetParent(nullptr, true);
}

}  // namespace Engine
