#pragma once
// The serialised event lists of UI controls (a button's click, a toggle's or
// slider's value change, a long press).
//
// An event list holds two kinds of listeners and calls them in this order:
//   persistent listeners: bound by a view template (or by code) to a method
//     *by name* on a target object: {"target": "path/from/root",
//     "component": "Button", "method": "Press"} with an optional "argument".
//     Only methods in the UIMethodRegistry can be bound, so content never
//     chooses code. A persistent call is either void (the method takes
//     nothing), dynamic (the method takes the event's own argument) or
//     static (the method takes the fixed argument written in the template).
//     Clones keep their persistent listeners, retargeted inside the clone.
//   runtime listeners: comparable delegates added in code (AddListener);
//     removal is by equality, the most recent equal registration first.
//     They are not copied into clones.
// Invoke runs over a snapshot, so listeners may add or remove listeners;
// a listener that throws is logged and the others still run.
// RemoveAllListeners removes the runtime listeners only; Clear removes both.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace Engine {

// The value kinds that persistent calls can pass. Other marks an event whose
// arguments cannot be passed on by name (several, or of another type).
enum class UIArgumentType { None, Bool, Int, Float, String, Vector2, Other };
using UIArgument = std::variant<std::monostate, bool, int, float, std::string, Vector2>;

const char* UIArgumentTypeName(UIArgumentType type);

template <class T>
constexpr UIArgumentType UIArgumentTypeOf() {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) return UIArgumentType::Bool;
  else if constexpr (std::is_same_v<V, int>) return UIArgumentType::Int;
  else if constexpr (std::is_same_v<V, float>) return UIArgumentType::Float;
  else if constexpr (std::is_same_v<V, std::string>) return UIArgumentType::String;
  else if constexpr (std::is_same_v<V, Vector2>) return UIArgumentType::Vector2;
  else return UIArgumentType::Other;
}

template <class... Args>
constexpr UIArgumentType UIEventArgumentType() {
  if constexpr (sizeof...(Args) == 0) return UIArgumentType::None;
  else if constexpr (sizeof...(Args) == 1) return UIArgumentTypeOf<Args...>();
  else return UIArgumentType::Other;
}

// The methods that persistent listeners may call, by component name and
// method name. "SceneObject.SetActive" (a bool) is always there.
class UIMethodRegistry {
 public:
  using Invoker = std::function<void(SceneObject& target, const UIArgument& argument)>;
  struct Method {
    std::string component;
    std::string method;
    UIArgumentType parameter = UIArgumentType::None;  // None, or the one parameter's kind
    // True when the target carries what the method runs on.
    std::function<bool(const SceneObject&)> accepts;
    Invoker invoke;
  };

  // Adds or replaces a method. Throws std::invalid_argument when a name is
  // empty, the invoker is missing or the parameter is Other.
  static void Register(Method method);
  // A method without parameters of the first component T on the target.
  template <class T>
  static void Register(const std::string& component, const std::string& method, void (T::*fn)()) {
    Register(Method{component, method, UIArgumentType::None, [](const SceneObject& o) { return o.GetComponent<T>() != nullptr; },
                    [fn](SceneObject& o, const UIArgument&) {
                      if (T* t = o.GetComponent<T>()) (t->*fn)();
                    }});
  }
  // A method of one bool, int, float, string or Vector2 parameter.
  template <class T, class A>
  static void Register(const std::string& component, const std::string& method, void (T::*fn)(A)) {
    using V = std::remove_cvref_t<A>;
    static_assert(UIArgumentTypeOf<V>() != UIArgumentType::Other, "parameter cannot be passed by name");
    Register(Method{component, method, UIArgumentTypeOf<V>(),
                    [](const SceneObject& o) { return o.GetComponent<T>() != nullptr; },
                    [fn](SceneObject& o, const UIArgument& a) {
                      T* t = o.GetComponent<T>();
                      if (t == nullptr) return;
                      if (const V* v = std::get_if<V>(&a)) (t->*fn)(*v);
                    }});
  }
  static const Method* Find(std::string_view component, std::string_view method);
  static bool Unregister(std::string_view component, std::string_view method);
};

enum class UIEventCallState { Off, RuntimeOnly };
enum class PersistentListenerMode { Void, EventDefined, Static };

struct PersistentCall {
  Ref<SceneObject> target;
  std::string component;
  std::string method;
  PersistentListenerMode mode = PersistentListenerMode::Void;
  UIArgument argument;  // for Static
  UIEventCallState callState = UIEventCallState::RuntimeOnly;
};

class UIEventBase {
 public:
  virtual ~UIEventBase() = default;

  // The kind of argument the event passes (None for an event without).
  virtual UIArgumentType eventArgumentType() const = 0;

  int GetPersistentEventCount() const { return static_cast<int>(_persistent.size()); }
  // None when the index is out of range or the target is gone.
  SceneObject* GetPersistentTarget(int index) const;
  std::string GetPersistentMethodName(int index) const;
  std::string GetPersistentComponentName(int index) const;
  // Off: the call stays bound but is skipped. Out-of-range indexes are ignored.
  void SetPersistentListenerState(int index, UIEventCallState state);
  // Binds a registered method on the target. Without an argument the method
  // must take nothing or the event's own argument; with one it must take one
  // parameter of that kind. Throws std::invalid_argument otherwise.
  void AddPersistentListener(SceneObject* target, const std::string& component, const std::string& method);
  void AddPersistentListener(SceneObject* target, const std::string& component, const std::string& method,
                             UIArgument argument);
  void RemovePersistentListener(int index);
  void RemoveAllPersistentListeners() { _persistent.clear(); }
  const std::vector<PersistentCall>& persistentCalls() const { return _persistent; }

  // Remaps the persistent targets (for clones); call from the owning
  // component's VisitReferences.
  void VisitReferences(ReferenceVisitor& v);

 protected:
  void InvokePersistent(const UIArgument& eventArgument) const;
  std::vector<PersistentCall> _persistent;

 private:
  friend void ReadPersistentListeners(UIEventBase& event, const Json& value, TemplateContext& ctx);
  void AddPersistentListenerUnchecked(PersistentCall call);
  void SetPersistentTargetUnchecked(std::size_t index, SceneObject* target);
};

void ReadPersistentListeners(UIEventBase& event, const Json& value, TemplateContext& ctx);

template <class... Args>
class UIEvent : public UIEventBase {
 public:
  using Listener = Delegate<void(Args...)>;

  UIEvent() = default;
  // A copy keeps the persistent listeners only.
  UIEvent(const UIEvent& other) : UIEventBase(other) {}
  UIEvent& operator=(const UIEvent& other) {
    if (this != &other) {
      UIEventBase::operator=(other);
      _runtime.Clear();
    }
    return *this;
  }

  UIArgumentType eventArgumentType() const override { return UIEventArgumentType<Args...>(); }

  void AddListener(Listener listener) { _runtime.Add(std::move(listener)); }
  // Removes the most recent equal runtime listener.
  bool RemoveListener(const Listener& listener) { return _runtime.Remove(listener); }
  // Removes every runtime listener (persistent ones stay).
  void RemoveAllListeners() { _runtime.Clear(); }
  // Removes every listener, persistent ones too.
  void Clear() {
    _runtime.Clear();
    _persistent.clear();
  }
  std::size_t GetListenerCount() const { return _runtime.Count(); }
  bool HasListener(const Listener& listener) const { return _runtime.Contains(listener); }

  void Invoke(Args... args) const {
    if (!_persistent.empty()) InvokePersistent(ToArgument(args...));
    _runtime.Invoke(args...);
  }

 private:
  static UIArgument ToArgument(const Args&... args) {
    if constexpr (sizeof...(Args) == 1 && UIEventArgumentType<Args...>() != UIArgumentType::Other) {
      return UIArgument(std::remove_cvref_t<Args>(args)...);
    } else {
      ((void)args, ...);
      return UIArgument{};
    }
  }

  DelegateList<Args...> _runtime;
};

// Reads a template's persistent listeners into an event:
//   [ {"target": "Panel/Close", "component": "Button", "method": "Press"},
//     {"target": "Panel", "component": "SceneObject", "method": "SetActive", "argument": false} ]
// "target" is a path from the template root ("" or absent: the root). The
// method must be registered and fit the event; the target must carry the
// component once the tree is complete. Throws TemplateError otherwise.
void ReadPersistentListeners(UIEventBase& event, const Json& value, TemplateContext& ctx);

// A template field setter for an event list reached through an accessor:
//   .Field("onClick", UIEventField(&Button::onClick))
template <class T, class E>
  requires std::is_base_of_v<UIEventBase, E>
std::function<void(T&, const Json&, TemplateContext&)> UIEventField(E& (T::*accessor)()) {
  return [accessor](T& component, const Json& value, TemplateContext& ctx) {
    ReadPersistentListeners((component.*accessor)(), value, ctx);
  };
}

}  // namespace Engine
