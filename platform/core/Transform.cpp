#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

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

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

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

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
  SetPosition(pos);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p != nullptr ? Vector3::Scale(p->lossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& v) const { return localToWorldMatrix().MultiplyPoint3x4(v); }
Vector3 Transform::InverseTransformPoint(const Vector3& v) const { return worldToLocalMatrix().MultiplyPoint3x4(v); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

}  // namespace Engine
