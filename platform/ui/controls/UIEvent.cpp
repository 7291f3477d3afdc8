/*
 * Binds UI events to registered methods by name and runs those bindings. One process-wide table,
 * keyed by component and method name, holds the methods. Code and templates both add calls to an
 * event's list, and both go through the same check, which compares the method's parameter with the
 * event's argument and fixes the call's mode. Invoking walks a copy of the list, looks each method
 * up again and picks the argument by mode. A method must therefore be registered before anything
 * binds to it and still be registered when the event fires.
 */
#include "platform/ui/controls/UIEvent.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"

namespace Engine {

// The phrases are worded to follow "takes" or "passes" in the error messages, as in "method
// 'Panel.Open' takes a bool, not an int".
const char* UIArgumentTypeName(UIArgumentType type) {
  switch (type) {
    case UIArgumentType::None: return "nothing";
    case UIArgumentType::Bool: return "a bool";
    case UIArgumentType::Int: return "an int";
    case UIArgumentType::Float: return "a float";
    case UIArgumentType::String: return "a string";
    case UIArgumentType::Vector2: return "a Vector2";
    case UIArgumentType::Other: return "arguments that cannot be passed by name";
  }
  return "?";
}

// ---------------------------------------------------------------------------
// Registry

namespace {

using MethodKey = std::pair<std::string, std::string>;

// The table is a function-local static, so it is built on first use and registration works even
// from another file's static initialiser.
std::map<MethodKey, UIMethodRegistry::Method, std::less<>>& Methods() {
  static std::map<MethodKey, UIMethodRegistry::Method, std::less<>> methods = [] {
    std::map<MethodKey, UIMethodRegistry::Method, std::less<>> m;
    UIMethodRegistry::Method setActive{"SceneObject", "SetActive", UIArgumentType::Bool,
                                       [](const SceneObject&) { return true; },
                                       [](SceneObject& o, const UIArgument& a) {
                                         if (const bool* v = std::get_if<bool>(&a)) o.SetActive(*v);
                                       }};
    // Inserted directly rather than through Register, which would call Methods() again while this
    // static is still being initialised.
    m[{setActive.component, setActive.method}] = setActive;
    return m;
  }();
  return methods;
}

// The case numbers are the positions of the alternatives in UIArgument, so reordering or extending
// that variant means changing this switch too.
UIArgumentType KindOf(const UIArgument& a) {
  switch (a.index()) {
    case 0: return UIArgumentType::None;
    case 1: return UIArgumentType::Bool;
    case 2: return UIArgumentType::Int;
    case 3: return UIArgumentType::Float;
    case 4: return UIArgumentType::String;
    case 5: return UIArgumentType::Vector2;
  }
  return UIArgumentType::Other;
}

// Checks a binding and returns its mode; throws std::invalid_argument.
PersistentListenerMode CheckBinding(const UIEventBase& event, const std::string& component, const std::string& method,
                                    const UIArgument* argument) {
  // A null argument pointer means that no fixed argument was given, which is different from
  // pointing at an empty UIArgument.
  const auto* m = UIMethodRegistry::Find(component, method);
  if (m == nullptr) throw std::invalid_argument("no registered method '" + component + "." + method + "'");
  if (argument != nullptr) {
    const UIArgumentType kind = KindOf(*argument);
    if (m->parameter == UIArgumentType::None)
      throw std::invalid_argument("method '" + component + "." + method + "' takes no argument");
    // Kinds must match exactly, with no conversion: an int 1 given to a method that takes a float
    // throws.
    if (kind != m->parameter)
      throw std::invalid_argument("method '" + component + "." + method + "' takes " +
                                  UIArgumentTypeName(m->parameter) + ", not " + UIArgumentTypeName(kind));
    return PersistentListenerMode::Static;
  }
  // Tested before the event's kind, so a method without parameters fits every event; on an event
  // that passes a bool, the value is simply dropped.
  if (m->parameter == UIArgumentType::None) return PersistentListenerMode::Void;
  // An event of kind Other never matches here, because Register refuses methods with that
  // parameter kind.
  if (m->parameter == event.eventArgumentType()) return PersistentListenerMode::EventDefined;
  throw std::invalid_argument("method '" + component + "." + method + "' takes " + UIArgumentTypeName(m->parameter) +
                              " but the event passes " + UIArgumentTypeName(event.eventArgumentType()) +
                              "; give an \"argument\"");
}

}  // namespace

void UIMethodRegistry::Register(Method method) {
  if (method.component.empty() || method.method.empty())
    throw std::invalid_argument("a registered method needs a component and a method name");
  if (!method.invoke) throw std::invalid_argument("a registered method needs an invoker");
  if (method.parameter == UIArgumentType::Other)
    throw std::invalid_argument("a registered method takes nothing or one bool, int, float, string or Vector2");
  // Filling in a default lets ReadPersistentListeners call accepts without testing for an empty
  // function.
  if (!method.accepts) method.accepts = [](const SceneObject&) { return true; };
  // The key copies both names before the method is moved into the table.
  MethodKey key{method.component, method.method};
  Methods()[std::move(key)] = std::move(method);
}

// The pointer leads into the map: it survives the registration of other methods, shows the new
// contents when its own entry is replaced, and dangles once that entry is unregistered.
const UIMethodRegistry::Method* UIMethodRegistry::Find(std::string_view component, std::string_view method) {
  auto& methods = Methods();
  auto it = methods.find(MethodKey{std::string(component), std::string(method)});
  return it == methods.end() ? nullptr : &it->second;
}

// Calls already bound to the method stay in their events. InvokePersistent skips them while the
// name is missing and runs them again if it is registered anew.
bool UIMethodRegistry::Unregister(std::string_view component, std::string_view method) {
  return Methods().erase(MethodKey{std::string(component), std::string(method)}) != 0;
}

// ---------------------------------------------------------------------------
// Persistent calls

SceneObject* UIEventBase::GetPersistentTarget(int index) const {
  // The negative test has to come before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
  return _persistent[static_cast<std::size_t>(index)].target.Get();
}

std::string UIEventBase::GetPersistentMethodName(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return {};
  return _persistent[static_cast<std::size_t>(index)].method;
}

std::string UIEventBase::GetPersistentComponentName(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return {};
  return _persistent[static_cast<std::size_t>(index)].component;
}

void UIEventBase::SetPersistentListenerState(int index, UIEventCallState state) {
  if (index < 0 || index >= GetPersistentEventCount()) return;
  _persistent[static_cast<std::size_t>(index)].callState = state;
}

void UIEventBase::AddPersistentListener(SceneObject* target, const std::string& component, const std::string& method) {
  if (IsNull(target)) throw std::invalid_argument("Value cannot be null. (Parameter 'target')");
  PersistentCall call;
  // A failed check throws before anything is appended, so the event's list stays as it was.
  call.mode = CheckBinding(*this, component, method, nullptr);
  call.target = target;
  call.component = component;
  call.method = method;
  _persistent.push_back(std::move(call));
}

void UIEventBase::AddPersistentListener(SceneObject* target, const std::string& component, const std::string& method,
                                        UIArgument argument) {
  if (IsNull(target)) throw std::invalid_argument("Value cannot be null. (Parameter 'target')");
  PersistentCall call;
  call.mode = CheckBinding(*this, component, method, &argument);
  call.target = target;
  call.component = component;
  call.method = method;
  call.argument = std::move(argument);
  _persistent.push_back(std::move(call));
}

// Later calls move down one place: after removing index 0 of three, the former 1 and 2 are 0 and
// 1.
void UIEventBase::RemovePersistentListener(int index) {
  if (index < 0 || index >= GetPersistentEventCount()) return;
  _persistent.erase(_persistent.begin() + index);
}

void UIEventBase::VisitReferences(ReferenceVisitor& v) {
  for (auto& call : _persistent) v(call.target);
}

void UIEventBase::InvokePersistent(const UIArgument& eventArgument) const {
  // A listener added during the loop first runs at the next invoke, and one removed or switched
  // off during it still runs this time.
  const auto calls = _persistent;  // a call may change the list
  for (const auto& call : calls) {
    if (call.callState == UIEventCallState::Off) continue;
    auto target = call.target.Lock();  // held for the call
    if (target == nullptr) continue;
    // Looked up by name on each invoke, so a replaced method takes effect for calls bound earlier.
    const auto* m = UIMethodRegistry::Find(call.component, call.method);
    if (m == nullptr) continue;
    // Static is the default case: if the event passes 0.5 and the call stores 1.0, the method
    // receives 1.0.
    const UIArgument* arg = &call.argument;
    UIArgument none;
    if (call.mode == PersistentListenerMode::EventDefined) arg = &eventArgument;
    if (call.mode == PersistentListenerMode::Void) arg = &none;
    try {
      m->invoke(*target, *arg);
    } catch (const std::exception& e) {
      Debug::LogException(e, target.get());
    } catch (...) {
      Debug::LogError("unknown exception in " + call.component + "." + call.method, target.get());
    }
  }
}

// ---------------------------------------------------------------------------
// Templates

namespace {

// The method's parameter kind chooses the reader, not the JSON value's own type.
UIArgument ReadArgument(const Json& v, UIArgumentType type) {
  switch (type) {
    case UIArgumentType::Bool: return TemplateValue::Bool(v);
    case UIArgumentType::Int: return TemplateValue::Int(v);
    case UIArgumentType::Float: return TemplateValue::Float(v);
    case UIArgumentType::String: return TemplateValue::String(v);
    case UIArgumentType::Vector2: return TemplateValue::Vec2(v);
    default: throw TemplateError("this method takes no argument");
  }
}

}  // namespace

void ReadPersistentListeners(UIEventBase& event, const Json& value, TemplateContext& ctx) {
  if (!value.is_array()) throw TemplateError("expected a list of listeners, got " + value.dump());
  for (const auto& entry : value) {
    if (!entry.is_object()) throw TemplateError("a listener must be a JSON object, got " + entry.dump());
    // Unknown keys are refused so that a misspelt "argument" cannot silently bind the call without
    // its value.
    for (const auto& [key, _] : entry.items())
      if (key != "target" && key != "component" && key != "method" && key != "argument")
        throw TemplateError("a listener has no key '" + key + "'");
    if (!entry.contains("component") || !entry.contains("method"))
      throw TemplateError("a listener needs a \"component\" and a \"method\"");
    const std::string component = TemplateValue::String(entry["component"]);
    const std::string method = TemplateValue::String(entry["method"]);
    const std::string path = entry.contains("target") ? TemplateValue::String(entry["target"]) : std::string();
    const auto* m = UIMethodRegistry::Find(component, method);
    if (m == nullptr) throw TemplateError("no registered method '" + component + "." + method + "'");

    PersistentCall call;
    call.component = component;
    call.method = method;
    try {
      if (entry.contains("argument")) {
        if (m->parameter == UIArgumentType::None)
          throw TemplateError("method '" + component + "." + method + "' takes no argument");
        call.argument = ReadArgument(entry["argument"], m->parameter);
        call.mode = CheckBinding(event, component, method, &call.argument);
      } else {
        call.mode = CheckBinding(event, component, method, nullptr);
      }
    } catch (const std::invalid_argument& e) {
      // Gives callers one error type for every bad listener.
      throw TemplateError(e.what());
    }
    // Taken before the append, so it is the new call's position: with two calls already in the
    // list, it is 2.
    const std::size_t index = event.persistentCalls().size();
    // Saved now because the deferred step runs later and needs the listener's own place for its
    // messages.
    const std::string where = ctx.CurrentPath();
    // Appended now to keep the authored order; the target follows once the
    // tree is complete.
    event.AddPersistentListenerUnchecked(std::move(call));
    UIEventBase* ev = &event;
    // The event must keep its address, and the list its order, until this runs, since it holds a
    // raw pointer and an index. The names are copied because the loop's strings are gone by then.
    ctx.Defer([ev, index, path, where, component, method, &ctx] {
      SceneObject* o = ctx.Resolve(path);
      if (o == nullptr) throw TemplateError(where + ": listener '" + component + "." + method + "' refers to missing object '" + path + "'");
      // Looked up afresh instead of keeping the earlier pointer, as the registry may have changed
      // in between.
      const auto* found = UIMethodRegistry::Find(component, method);
      if (found == nullptr || !found->accepts(*o))
        throw TemplateError(where + ": listener '" + component + "." + method + "' needs a component '" + component +
                            "' on '" + path + "' that is not there");
      ev->SetPersistentTargetUnchecked(index, o);
    });
  }
}

void UIEventBase::AddPersistentListenerUnchecked(PersistentCall call) { _persistent.push_back(std::move(call)); }

void UIEventBase::SetPersistentTargetUnchecked(std::size_t index, SceneObject* target) {
  // If the list has become shorter in the meantime, the target is dropped: index 2 with two calls
  // left changes nothing.
  if (index < _persistent.size()) _persistent[index].target = target;
}

}  // namespace Engine
