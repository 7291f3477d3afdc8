/*
 * Gives raw pointers, std::shared_ptr and Engine::Ref the same test by passing each to
 * Engine::IsNull, with IsNotNull as its exact negation. The holders are taken by const reference,
 * so a test neither copies them nor changes who owns the object.
 */
#pragma once
// The missing-object test: none or destroyed.
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace ZEL::Core::Extensions {

class EngineObjectExtension {
 public:
  static bool IsNull(const Engine::Object* self) { return Engine::IsNull(self); }
  template <class T>
  static bool IsNull(const std::shared_ptr<T>& self) {
    return Engine::IsNull(self);
  }
  template <class T>
  static bool IsNull(const Engine::Ref<T>& self) {
    return Engine::IsNull(self);
  }
  static bool IsNotNull(const Engine::Object* self) { return !Engine::IsNull(self); }
  template <class T>
  static bool IsNotNull(const std::shared_ptr<T>& self) {
    return !Engine::IsNull(self);
  }
  template <class T>
  static bool IsNotNull(const Engine::Ref<T>& self) {
    return !Engine::IsNull(self);
  }
};

}  // namespace ZEL::Core::Extensions
