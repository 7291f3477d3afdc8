#pragma once
// One comparable callback type for events, update lists and listeners.
//
// Handlers are removed by equality, the way the system was written: two
// delegates are equal when they call the same method on the same object (or
// the same free function). A delegate made from a lambda or other callable is
// equal only to itself and its copies, unless it is given an explicit key
// (`Delegate::Keyed`), which lets a caller rebuild an equal handler later.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Engine {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A method on an object: equal to any other delegate of the same method on
  // the same object.
  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  Delegate(T* target, M method)
      : _fn([target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); }),
        _target(target),
        _kind(&typeid(M)) {
    static_assert(sizeof(M) <= sizeof(_method), "member pointer too large");
    std::memcpy(_method, &method, sizeof(M));
  }

  // A free function: equal to any delegate of the same function.
  Delegate(R (*fn)(Args...)) : _fn(fn), _target(reinterpret_cast<void*>(fn)), _kind(&typeid(fn)) {}

  // Any other callable: equal only to itself and its copies.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, F&, Args...>)
  Delegate(F&& f) : _fn(std::forward<F>(f)), _serial(NextSerial()) {}

  // A callable with an explicit identity (an owner and a tag); two keyed
  // delegates with the same owner and tag are equal.
  template <class F>
  static Delegate Keyed(const void* owner, std::uintptr_t tag, F&& f) {
    Delegate d;
    d._fn = std::function<R(Args...)>(std::forward<F>(f));
    d._target = const_cast<void*>(owner);
    d._kind = &typeid(Delegate);
    std::memcpy(d._method, &tag, sizeof(tag));
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(_fn); }
  R operator()(Args... args) const { return _fn(std::forward<Args>(args)...); }

  // The object whose method this calls, or none.
  void* Target() const { return _kind == nullptr ? nullptr : _target; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (!a._fn || !b._fn) return !a._fn && !b._fn;
    if (a._serial != 0 || b._serial != 0) return a._serial == b._serial;
    return a._target == b._target && a._kind != nullptr && b._kind != nullptr && *a._kind == *b._kind &&
           std::memcmp(a._method, b._method, sizeof(a._method)) == 0;
  }

 private:
  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
  }

  std::function<R(Args...)> _fn;
  void* _target = nullptr;
  const std::type_info* _kind = nullptr;
  alignas(void*) unsigned char _method[2 * sizeof(void*)] = {};
  std::uint64_t _serial = 0;
};

using Action = Delegate<void()>;

}  // namespace Engine
