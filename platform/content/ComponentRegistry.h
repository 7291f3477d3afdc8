#pragma once
// The known component types, by name, with the fields a view template may
// set. Templates build only registered types: content never chooses code.
//
//   ComponentRegistry::Define<Image>("Image")
//       .Field("color", &Image::SetColor)
//       .Field("sprite", [](Image& i, const Json& v, TemplateContext&) { ... });
//
// Registration is explicit (a module's Register... function called at
// start-up, RegisterEngineComponents for the engine's own), never a static
// initialiser: a static library drops those.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"
#include "platform/core/ReferenceFields.h"
#include "platform/core/SceneObject.h"

namespace Engine {

using Json = nlohmann::json;

// A template that cannot be built: the message names the object path, the
// component and the field.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field setter may use while a template is built: references to other
// objects of the same template are resolved once the whole tree exists.
class TemplateContext {
 public:
  // Resolves "a/b" (relative to the template root; "" is the root itself)
  // to an object of the template, after the tree is complete.
  void Defer(std::function<void()> fn) { _deferred.push_back(std::move(fn)); }
  SceneObject* Resolve(std::string_view path) const;
  // The object being built, for messages.
  const std::string& CurrentPath() const { return _currentPath; }

 private:
  friend class Template;
  SceneObject* _root = nullptr;
  std::string _currentPath;
  std::vector<std::function<void()>> _deferred;
};

// Conversions from template JSON to the engine's value types.
// Vectors are arrays [x, y(, z)]; colours "#RRGGBB(AA)" or [r, g, b(, a)] in 0..1.
namespace TemplateValue {
float Float(const Json& v);
int Int(const Json& v);
bool Bool(const Json& v);
std::string String(const Json& v);
Vector2 Vec2(const Json& v);
Vector3 Vec3(const Json& v);
Vector4 Vec4(const Json& v);
Color Colour(const Json& v);
Rect RectValue(const Json& v);

template <class T>
T As(const Json& v) {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return static_cast<T>(Float(v));
  else if constexpr (std::is_same_v<T, bool>) return Bool(v);
  else if constexpr (std::is_integral_v<T>) return static_cast<T>(Int(v));
  else if constexpr (std::is_enum_v<T>) return static_cast<T>(Int(v));
  else if constexpr (std::is_same_v<T, std::string>) return String(v);
  else if constexpr (std::is_same_v<T, Vector2>) return Vec2(v);
  else if constexpr (std::is_same_v<T, Vector3>) return Vec3(v);
  else if constexpr (std::is_same_v<T, Vector4>) return Vec4(v);
  else if constexpr (std::is_same_v<T, Color>) return Colour(v);
  else if constexpr (std::is_same_v<T, Rect>) return RectValue(v);
  else static_assert(sizeof(T) == 0, "no template conversion for this type");
}
}  // namespace TemplateValue

class ComponentType {
 public:
  using Setter = std::function<void(Component&, const Json&, TemplateContext&)>;

  const std::string& name() const { return _name; }
  // Adds the component to the object (a transform kind replaces the
  // object's transform) and returns it.
  Component* AddTo(SceneObject& o) const { return _add(o); }
  const Setter* FindField(std::string_view field) const;
  std::vector<std::string> FieldNames() const;

 private:
  friend class ComponentRegistry;
  template <class T>
  friend class ComponentDefinition;
  std::string _name;
  std::function<Component*(SceneObject&)> _add;
  std::map<std::string, Setter, std::less<>> _fields;
};

template <class T>
class ComponentDefinition {
 public:
  explicit ComponentDefinition(ComponentType& type) : _type(type) {}

  // A setter member: void T::SetX(V) or void T::SetX(const V&).
  template <class B, class V>
    requires std::is_base_of_v<B, T>
  ComponentDefinition& Field(const std::string& name, void (B::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    _type._fields[name] = [setter](Component& c, const Json& v, TemplateContext&) {
      (static_cast<T&>(c).*setter)(TemplateValue::As<Value>(v));
    };
    return *this;
  }
  // A public data member.
  template <class B, class V>
    requires(!std::is_function_v<V> && std::is_base_of_v<B, T>)
  ComponentDefinition& Field(const std::string& name, V B::*member) {
    _type._fields[name] = [member](Component& c, const Json& v, TemplateContext&) {
      static_cast<T&>(c).*member = TemplateValue::As<V>(v);
    };
    return *this;
  }
  // A reference to an object of the same template: the JSON value is its
  // path from the template root; the member is a handle (Ref) to a scene
  // object or to a component type found on that object. The member may be
  // one of a base class of T (a controller's inherited references). Clones
  // remap it (ReferenceFields): no VisitReferences entry is needed for it.
  template <class B, class R>
    requires std::is_base_of_v<B, T>
  ComponentDefinition& Reference(const std::string& name, Ref<R> B::*member) {
    // The same declaration remaps the field in clones.
    ReferenceFields::Declare(std::type_index(typeid(T)), name,
                             [member](Component& c, ReferenceVisitor& v) { v(static_cast<T&>(c).*member); });
    return Deferred<R>(name, [member](T& self, R* target) { self.*member = target; });
  }
  // A list of references of the same template: the JSON value is an array
  // of paths; each element is resolved as for Reference, in order. Clones
  // remap the whole list.
  template <class B, class R>
    requires std::is_base_of_v<B, T>
  ComponentDefinition& ReferenceList(const std::string& name, std::vector<Ref<R>> B::*member) {
    ReferenceFields::Declare(std::type_index(typeid(T)), name,
                             [member](Component& c, ReferenceVisitor& v) { v(static_cast<T&>(c).*member); });
    _type._fields[name] = [member, name](Component& c, const Json& v, TemplateContext& ctx) {
      if (!v.is_array()) throw TemplateError(ctx.CurrentPath() + ": field '" + name + "' needs a list of paths");
      std::vector<std::string> paths;
      for (const auto& p : v) paths.push_back(TemplateValue::String(p));
      const std::string where = ctx.CurrentPath();
      auto* self = &static_cast<T&>(c);
      ctx.Defer([self, member, paths, where, name, &ctx] {
        auto& list = self->*member;
        list.clear();
        for (const auto& path : paths) {
          SceneObject* o = ctx.Resolve(path);
          if (o == nullptr) throw TemplateError(where + ": list '" + name + "' refers to missing object '" + path + "'");
          if constexpr (std::is_same_v<R, SceneObject>) {
            list.emplace_back(o);
          } else {
            R* target = o->GetComponent<R>();
            if (target == nullptr)
              throw TemplateError(where + ": list '" + name + "' needs a component on '" + path + "' that is not there");
            list.emplace_back(target);
          }
        }
      });
    };
    return *this;
  }
  // The same, set through a setter that takes the object: void T::SetX(R*).
  template <class B, class R>
    requires std::is_base_of_v<B, T>
  ComponentDefinition& Reference(const std::string& name, void (B::*setter)(R*)) {
    return Deferred<R>(name, [setter](T& self, R* target) { (self.*setter)(target); });
  }
  // Any custom setter.
  ComponentDefinition& Field(const std::string& name, std::function<void(T&, const Json&, TemplateContext&)> fn) {
    _type._fields[name] = [fn](Component& c, const Json& v, TemplateContext& ctx) { fn(static_cast<T&>(c), v, ctx); };
    return *this;
  }

 private:
  // Resolves the path once the whole tree exists and hands the object (or
  // the component R on it) to `set`.
  template <class R, class Set>
  ComponentDefinition& Deferred(const std::string& name, Set set) {
    _type._fields[name] = [set, name](Component& c, const Json& v, TemplateContext& ctx) {
      const std::string path = TemplateValue::String(v);
      const std::string where = ctx.CurrentPath();
      auto* self = &static_cast<T&>(c);
      ctx.Defer([self, set, path, where, name, &ctx] {
        SceneObject* o = ctx.Resolve(path);
        if (o == nullptr) throw TemplateError(where + ": field '" + name + "' refers to missing object '" + path + "'");
        if constexpr (std::is_same_v<R, SceneObject>) {
          set(*self, o);
        } else {
          R* target = o->GetComponent<R>();
          if (target == nullptr)
            throw TemplateError(where + ": field '" + name + "' needs a component on '" + path + "' that is not there");
          set(*self, target);
        }
      });
    };
    return *this;
  }

  ComponentType& _type;
};

class ComponentRegistry {
 public:
  // Defines (or redefines) a component type under a name.
  template <class T>
  static ComponentDefinition<T> Define(const std::string& name) {
    auto& type = Slot(name);
    type._name = name;
    if constexpr (std::is_base_of_v<Transform, T>) {
      type._add = [](SceneObject& o) -> Component* {
        if (auto* t = dynamic_cast<T*>(o.transform())) return t;
        return o.AddComponent<T>();
      };
    } else {
      type._add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
    }
    return ComponentDefinition<T>(type);
  }
  static const ComponentType* Find(std::string_view name);
  static std::vector<std::string> Names();

 private:
  static ComponentType& Slot(const std::string& name);
};

// Registers the content layer's own component type ("Transform"); runs by
// itself before the first lookup. The UI and the other engine components are
// registered by RegisterEngineComponents (platform/EngineComponents.h).
void RegisterCoreComponents();

}  // namespace Engine
