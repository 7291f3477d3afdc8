#pragma once
// Base of every engine object (scene objects and components).
//
// Ownership: the scene owns its root objects, an object owns its children and
// its components. Code that does not own an object refers to it through a
// Ref (Ref.h), which knows when it is destroyed; owners hold std::shared_ptr
// (the object stays referenced after destruction but counts as missing).
// Every missing-object test goes through IsNull: true for none and for
// destroyed.
// Destroyed objects are kept alive to the end of the frame in which they were
// destroyed, so a raw pointer taken during a frame never dangles within it.
#include <memory>
#include <string>

namespace Engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  virtual const std::string& name() const { return _name; }
  virtual void SetName(std::string name) { _name = std::move(name); }
  int GetInstanceID() const { return _instanceId; }
  // True once the engine has destroyed the object (not merely asked to).
  bool IsDestroyed() const { return _destroyed; }

  // Destroys the object at the end of the frame, or after `delay` seconds of
  // game time. Destroying a scene object destroys its children and components.
  static void Destroy(const Object* obj, float delay = 0.0f);
  // Destroys the object now.
  static void DestroyImmediate(const Object* obj);

 protected:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: fresh id, not destroyed.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;

 private:
  friend class World;
  std::string _name;
  int _instanceId;
  bool _destroyed = false;
  bool _dying = false;  // destruction under way
};

inline bool IsNull(const Object* o) { return o == nullptr || o->IsDestroyed(); }
template <class T>
bool IsNull(const std::shared_ptr<T>& o) {
  return IsNull(static_cast<const Object*>(o.get()));
}

// Shared pointer of an engine object from a raw pointer (none stays none).
template <class T>
std::shared_ptr<T> Share(T* o) {
  if (o == nullptr) return nullptr;
  return std::static_pointer_cast<T>(std::const_pointer_cast<Object>(
      static_cast<const Object*>(o)->shared_from_this()));
}

}  // namespace Engine
