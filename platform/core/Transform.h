#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// The hierarchy itself (parent, ordered children) lives on the scene object;
// the transform offers it under the names the game uses.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Engine {

class Transform : public ComponentOf<Transform> {
 public:
  Transform() = default;
  Transform(const Transform&) = default;

  // Local values.
  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& s);

  // World values.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 forward() const { return rotation() * Vector3::forward; }
  void Translate(const Vector3& d) { SetLocalPosition(_localPosition + d); }

  // Hierarchy.
  Transform* parent() const;
  // worldPositionStays: keep the world position, rotation and scale.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // A child by name, or a descendant by a "a/b/c" path; none when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* parent) const;
  void DetachChildren();

  // Copies the local values of another transform (used when a transform is
  // replaced by a derived kind).
  virtual void CopyLocalFrom(const Transform& other);

 protected:
  // Called after any local value changed.
  virtual void OnLocalChanged() {}

 private:
  Vector3 _localPosition{0, 0, 0};
  Quaternion _localRotation = Quaternion::identity;
  Vector3 _localScale{1, 1, 1};
};

}  // namespace Engine
