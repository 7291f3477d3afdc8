#pragma once
// Names a view class and its template, and the registry of view classes.
//
// Every view class is registered once at start-up:
//   UIViewRegistry::Register<AlertView>();
// which records its name (the class name, without namespaces), its template
// key (the same name), a factory and whether it keeps one view open at a
// time (its IsSingleton; the registry makes one instance to read it, so a
// view's constructor does no work). The view manager opens only registered
// classes; FindByName gives the class of a view name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "framework/singleton/TypeName.h"

namespace ZEL::Core::UI {

class UIView;

class UIViewInfoAttribute final {
 public:
  explicit UIViewInfoAttribute(std::string name) : _name(name), _path(std::move(name)) {}
  const std::string& Name() const { return _name; }
  // The content key of the view's template.
  const std::string& Path() const { return _path; }
  void SetPath(std::string path) { _path = std::move(path); }

 private:
  std::string _name;
  std::string _path;
};

struct UIViewClassInfo {
  std::type_index type;
  UIViewInfoAttribute attribute;
  std::function<std::shared_ptr<UIView>()> factory;
  bool isSingleton = true;
};

class UIViewRegistry {
 public:
  UIViewRegistry() = delete;

  // Registers T under its class name (again: replaces the entry).
  template <class T>
  static const UIViewClassInfo& Register() {
    return Register<T>(UIViewInfoAttribute(ZEL::Singleton::TypeShortName<T>()));
  }
  template <class T>
  static const UIViewClassInfo& Register(UIViewInfoAttribute attribute) {
    static_assert(std::is_base_of_v<UIView, T>, "a view class derives from UIView");
    static_assert(std::is_default_constructible_v<T>, "a view class needs a parameterless constructor");
    std::function<std::shared_ptr<UIView>()> factory = [] { return std::static_pointer_cast<UIView>(std::make_shared<T>()); };
    const bool singleton = IsSingletonOf(factory());
    return Add(UIViewClassInfo{std::type_index(typeid(T)), std::move(attribute), std::move(factory), singleton});
  }

  // Registers S in the place of T: T's type and the attribute's name and
  // template, views made as S. Calls by T's type reach the stand-in; typed
  // look-ups that cast to T find none. For tests that put a light screen
  // where a heavy one stands.
  template <class T, class S>
  static const UIViewClassInfo& RegisterStandIn(UIViewInfoAttribute attribute) {
    static_assert(std::is_base_of_v<UIView, T> && std::is_base_of_v<UIView, S>, "view classes derive from UIView");
    std::function<std::shared_ptr<UIView>()> factory = [] { return std::static_pointer_cast<UIView>(std::make_shared<S>()); };
    const bool singleton = IsSingletonOf(factory());
    return Add(UIViewClassInfo{std::type_index(typeid(T)), std::move(attribute), std::move(factory), singleton});
  }

  // The entry of a class, or none when it was never registered.
  static const UIViewClassInfo* Find(std::type_index type);
  // The entry of a view name, or none.
  static const UIViewClassInfo* FindByName(std::string_view name);
  template <class T>
  static const UIViewClassInfo* Find() {
    return Find(std::type_index(typeid(T)));
  }
  static std::vector<const UIViewClassInfo*> All();
  static bool Unregister(std::type_index type);

 private:
  static const UIViewClassInfo& Add(UIViewClassInfo info);
  static bool IsSingletonOf(const std::shared_ptr<UIView>& view);
};

}  // namespace ZEL::Core::UI
