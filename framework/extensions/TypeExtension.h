#pragma once
// Queries over the registered types (see TypeRegistry.h): by module and full
// name, by attribute, by base class and by interface. Every query walks the
// modules in registration order and their types in registration order, and
// sees registered types only. Results are fresh lists, taken at the call.
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/TypeRegistry.h"

namespace ZEL::Core::Extensions {

class TypeExtension {
 public:
  TypeExtension() = delete;

  // The type of the full name in the first module of that identity text, or
  // none when the module has no such type. No such module: std::logic_error.
  static Type GetType(const std::string& moduleFullName, const std::string& typeFullName);

  // Every type of every module that carries the attribute A.
  template <class A>
  static std::vector<Type> GetTypesWithClassAttributeInAssemblies() {
    std::vector<Type> out;
    for (Module m : TypeRegistry::Modules()) Append<A>(m, out);
    return out;
  }
  // Every type of the module that carries A.
  template <class A>
  static std::vector<Type> GetTypesWithClassAttribute(Module module) {
    std::vector<Type> out;
    if (module != nullptr) Append<A>(module, out);
    return out;
  }
  // Every type that derives from the class (not the class itself, not
  // implementers of an interface).
  static std::vector<Type> GetSubTypesInAssemblies(Type type);
  template <class A>
  static std::vector<Type> GetSubTypesWithClassAttributeInAssemblies(Type type) {
    std::vector<Type> out;
    for (Type t : GetSubTypesInAssemblies(type))
      if (t->IsDefined<A>()) out.push_back(t);
    return out;
  }
  // The visible subclasses of the type (for a generic definition: the
  // classes built on it, itself included), without abstract ones unless
  // allowAbstract, without obsolete ones when ignoreObsolete.
  static std::vector<Type> GetAllChildClasses(Type type, bool allowAbstract = false, bool ignoreObsolete = true);
  // Whether the type or one of its base classes is `generic`, comparing a
  // generic type by its definition.
  static bool IsSubclassOfGeneric(Type type, Type generic);
  // Whether the type implements the interface (for an open generic
  // interface: any interface built on it). std::invalid_argument for none.
  static bool ImplementsInterface(Type type, Type interfaceType);
  // The attribute A the type carries, or none; std::logic_error when it
  // carries more than one.
  template <class A>
  static const A* GetAttribute(Type type) {
    if (type == nullptr) throw ArgumentNullError("type");
    const auto found = type->GetCustomAttributes<A>();
    if (found.size() > 1) throw std::logic_error("Multiple custom attributes of the same type found.");
    return found.empty() ? nullptr : found.front();
  }

 private:
  template <class A>
  static void Append(Module m, std::vector<Type>& out) {
    for (Type t : m->GetTypes())
      if (t->IsDefined<A>()) out.push_back(t);
  }
};

}  // namespace ZEL::Core::Extensions
