#pragma once
// Binds a UI dropdown to an enumeration: one option per member, ordered by
// value, named after the member; choosing an option raises ValueChanged with
// the member. T's members are taken from the EnumRegistry (registered once
// at start-up) when the component is constructed.
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/extensions/EnumExtension.h"
#include "platform/core/Component.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::Types {

template <class T>
class EnumDropdown : public Engine::ComponentOf<EnumDropdown<T>> {
  static_assert(std::is_enum_v<T>);

 public:
  EnumDropdown() { BuildNames(); }
  EnumDropdown(const EnumDropdown& other)
      : Engine::ComponentOf<EnumDropdown<T>>(other),
        _dropdown(other._dropdown),
        _values(other._values),
        _enumNames(other._enumNames),
        _defaultOptions(other._defaultOptions) {}

  // Raised with the member the player chose.
  Engine::DelegateList<T>& ValueChanged() { return _valueChanged; }

  Engine::Dropdown* dropdown() const { return _dropdown.Get(); }
  void SetDropdown(Engine::Dropdown* dropdown) { _dropdown = dropdown; }
  const std::vector<std::string>& enumNames() const { return _enumNames; }
  const std::vector<Engine::Dropdown::OptionData>& defaultOptions() const { return _defaultOptions; }

  // Selects the member's option (the dropdown then reports the change); a
  // value that is no single member changes nothing.
  void SetValue(T newValue) {
    auto* d = dropdown();
    const auto it = std::find(_values.begin(), _values.end(), newValue);
    if (d == nullptr || it == _values.end()) return;
    d->SetValue(static_cast<int>(it - _values.begin()));
  }

  // The editor's reset: take the dropdown on this scene object, restore the
  // default options and select the first without raising the event.
  void Reset() {
    TakeDropdownOfSceneObject();
    auto* d = dropdown();
    if (d == nullptr) return;
    if (!UsesDefaultOptions()) ResetOptions();
    d->SetValueWithoutNotify(0);
  }

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(_dropdown); }

 protected:
  void Awake() override {
    if (dropdown() == nullptr) TakeDropdownOfSceneObject();
    if (dropdown() != nullptr && !UsesDefaultOptions()) ResetOptions();
  }
  void OnEnable() override {
    if (auto* d = dropdown()) d->onValueChanged().AddListener(Handler());
  }
  void OnDisable() override {
    if (auto* d = dropdown()) d->onValueChanged().RemoveListener(Handler());
  }

  bool UsesDefaultOptions() const {
    auto* d = dropdown();
    if (d == nullptr) return false;
    const auto& options = d->options();
    if (options.size() != _defaultOptions.size()) return false;
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i].text != _defaultOptions[i].text) return false;
    return true;
  }

 private:
  Engine::Delegate<void(int)> Handler() { return {this, &EnumDropdown::OnDropdownValueChanged}; }

  void OnDropdownValueChanged(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _values.size()) return;
    if (_valueChanged.Count() > 0) _valueChanged.Invoke(_values[static_cast<std::size_t>(index)]);
  }

  void TakeDropdownOfSceneObject() {
    if (auto* owner = this->sceneObject()) SetDropdown(owner->template GetComponent<Engine::Dropdown>());
  }

  void ResetOptions() {
    auto* d = dropdown();
    d->ClearOptions();
    d->AddOptions(_defaultOptions);
  }

  void BuildNames() {
    auto members = *Extensions::EnumRegistry::Members<T>();
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
      using U = std::underlying_type_t<T>;
      return static_cast<U>(a.value) < static_cast<U>(b.value);
    });
    for (const auto& m : members) {
      _values.push_back(m.value);
      _enumNames.push_back(m.name);
      _defaultOptions.push_back(Engine::Dropdown::OptionData{m.name, nullptr});
    }
  }

  Engine::Ref<Engine::Dropdown> _dropdown;
  std::vector<T> _values;  // the members, in the order of _enumNames
  std::vector<std::string> _enumNames;
  std::vector<Engine::Dropdown::OptionData> _defaultOptions;
  Engine::DelegateList<T> _valueChanged;
};

}  // namespace ZEL::Core::Types
