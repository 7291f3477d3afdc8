#pragma once
// An observable value: handlers registered on a BindableProperty<T> are
// called with the new value whenever an assignment changes it. Runs on the
// caller's thread, unlocked.
//
// "Null" exists for pointer-like values (raw and shared pointers,
// std::optional): two nulls are equal; a change to null stores it and
// notifies. Other values compare with their ==; a type without == counts
// every assignment as a change.
#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/event/Unregister.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"

namespace ZEL::DataBind {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
bool IsNull(const T& v) {
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return v == nullptr;
  } else if constexpr (IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (IsSmartPointer<T>::value) {
    return v == nullptr;
  } else {
    return false;
  }
}

template <class T>
std::string Text(const T& v) {
  if (IsNull(v)) return {};  // a missing value has an empty text
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  } else if constexpr (IsOptional<T>::value) {
    return Text(*v);
  } else if constexpr (requires(std::ostream& o) { o << v; }) {
    std::ostringstream out;
    out << v;
    return out.str();
  } else {
    return std::string(typeid(T).name());
  }
}
}  // namespace detail

template <class T>
class IReadonlyBindableProperty {
 public:
  using Handler = Engine::Delegate<void(T)>;
  virtual ~IReadonlyBindableProperty() = default;
  virtual T Value() const = 0;
  virtual std::shared_ptr<Event::IUnregister> RegisterWithInitValue(Handler onValueChanged) = 0;
  virtual std::shared_ptr<Event::IUnregister> Register(Handler onValueChanged) = 0;
  virtual void Unregister(const Handler& onValueChanged) = 0;
};

template <class T>
class IBindableProperty {
 public:
  virtual ~IBindableProperty() = default;
  virtual T Value() const = 0;
  virtual void SetValue(const T& value) = 0;
  virtual void SetValueWithoutEvent(const T& newValue) = 0;
};

template <class T>
class BindableProperty;

// Detaches one handler from one property, once. The handle may outlive the
// property; it then detaches nothing.
template <class T>
class BindablePropertyUnregister final : public Event::IUnregister {
 public:
  using Handler = Engine::Delegate<void(T)>;

  BindablePropertyUnregister(BindableProperty<T>* property, Handler onValueChanged)
      : _onValueChanged(std::move(onValueChanged)) {
    SetBindableProperty(property);
  }

  // The property this handle detaches from; null once used or once the
  // property is gone.
  BindableProperty<T>* GetBindableProperty() const { return _alive.expired() ? nullptr : _property; }
  void SetBindableProperty(BindableProperty<T>* property) {
    _property = property;
    _alive = property != nullptr ? property->_alive : std::weak_ptr<void>();
  }
  const Handler& OnValueChanged() const { return _onValueChanged; }
  void SetOnValueChanged(Handler onValueChanged) { _onValueChanged = std::move(onValueChanged); }

  void Unregister() override {
    if (auto* property = GetBindableProperty()) property->Unregister(_onValueChanged);
    SetBindableProperty(nullptr);
    _onValueChanged = nullptr;
  }

 private:
  BindableProperty<T>* _property = nullptr;
  std::weak_ptr<void> _alive;
  Handler _onValueChanged;
};

template <class T>
class BindableProperty : public IReadonlyBindableProperty<T>, public IBindableProperty<T> {
 public:
  using Handler = Engine::Delegate<void(T)>;

  explicit BindableProperty(T defaultValue = T{}) : _value(std::move(defaultValue)) {}
  BindableProperty(const BindableProperty&) = delete;
  BindableProperty& operator=(const BindableProperty&) = delete;
  virtual ~BindableProperty() = default;

  virtual std::string ToString() const { return detail::Text(Value()); }

  T Value() const override { return GetValue(); }

  // Stores the value and notifies, unless it equals the current one.
  void SetValue(const T& value) override {
    if (detail::IsNull(value)) {
      if (detail::IsNull(_value)) return;
    } else if constexpr (std::equality_comparable<T>) {
      if (value == _value) return;
    }
    StoreValue(value);
    if (_onValueChanged.Count() > 0) _onValueChanged.Invoke(value);
  }

  void SetValueWithoutEvent(const T& newValue) override { _value = newValue; }

  // Calls the handler at once with the stored value, then registers it.
  std::shared_ptr<Event::IUnregister> RegisterWithInitValue(Handler onValueChanged) override {
    onValueChanged(_value);
    return Register(std::move(onValueChanged));
  }

  std::shared_ptr<Event::IUnregister> Register(Handler onValueChanged) override {
    _onValueChanged.Add(onValueChanged);
    return std::make_shared<BindablePropertyUnregister<T>>(this, std::move(onValueChanged));
  }

  // Removes the most recent equal registration; nothing when absent.
  void Unregister(const Handler& onValueChanged) override { _onValueChanged.Remove(onValueChanged); }

  operator T() const { return Value(); }  // NOLINT(google-explicit-constructor)

 protected:
  // Where the value is kept; derived properties may keep it elsewhere.
  virtual void StoreValue(const T& newValue) { _value = newValue; }
  virtual T GetValue() const { return _value; }

 private:
  friend class BindablePropertyUnregister<T>;

  T _value;
  Engine::DelegateList<T> _onValueChanged;
  std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

}  // namespace ZEL::DataBind
