/*
 * Answers queries about registered types by scanning the module list copied from
 * TypeRegistry::Modules() and each module's type list, so results come in registration order. The
 * registry's lock is held only while that list is copied, so registration must be finished before
 * other threads query. Class queries follow BaseType() links, and interface queries use the
 * flattened list from GetInterfaces().
 */
#include "framework/extensions/TypeExtension.h"

namespace ZEL::Core::Extensions {

Type TypeExtension::GetType(const std::string& moduleFullName, const std::string& typeFullName) {
  for (Module m : TypeRegistry::Modules())
    if (m->FullName() == moduleFullName) return m->GetType(typeFullName);
  throw std::logic_error("Sequence contains no matching element");
}

std::vector<Type> TypeExtension::GetSubTypesInAssemblies(Type type) {
  std::vector<Type> out;
  for (Module m : TypeRegistry::Modules())
    for (Type t : m->GetTypes())
      if (t->IsSubclassOf(type)) out.push_back(t);
  return out;
}

std::vector<Type> TypeExtension::GetAllChildClasses(Type type, bool allowAbstract, bool ignoreObsolete) {
  if (type == nullptr) throw ArgumentNullError("type");
  std::vector<Type> out;
  for (Module m : TypeRegistry::Modules()) {
    for (Type t : m->GetTypes()) {
      // IsSubclassOf needs the exact base pointer, which a class derived from a constructed
      // generic would not have for the open definition.
      const bool related = type->IsGenericType() ? IsSubclassOfGeneric(t, type) : t->IsSubclassOf(type);
      if (!related || !t->IsVisible()) continue;
      if (t->IsAbstract() && !allowAbstract) continue;
      if (ignoreObsolete && t->IsDefined<ObsoleteAttribute>()) continue;
      out.push_back(t);
    }
  }
  return out;
}

bool TypeExtension::IsSubclassOfGeneric(Type type, Type generic) {
  for (; type != nullptr; type = type->BaseType()) {
    // Reducing to the definition means `generic` must itself be an open definition or a plain
    // type; a constructed generic passed there matches nothing.
    const Type current = type->IsGenericType() ? type->GetGenericTypeDefinition() : type;
    if (current == generic) return true;
  }
  return false;
}

bool TypeExtension::ImplementsInterface(Type type, Type interfaceType) {
  if (type == nullptr) throw ArgumentNullError("type");
  if (interfaceType == nullptr) throw ArgumentNullError("interfaceType");
  for (Type i : type->GetInterfaces()) {
    if (interfaceType->IsGenericTypeDefinition()) {
      if (i->IsConstructedGenericType() && i->GetGenericTypeDefinition() == interfaceType) return true;
    } else if (i == interfaceType) {
      return true;
    }
  }
  return false;
}

}  // namespace ZEL::Core::Extensions
