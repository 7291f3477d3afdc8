#pragma once
// Readable names of C++ types, for object names and messages.
#include <string>
#include <typeinfo>

namespace ZEL::Singleton {

// The demangled name with its namespaces: "ZEL::Manager::UpdateManager".
std::string TypeFullName(const std::type_info& type);
// The name without namespaces or enclosing scopes: "UpdateManager".
std::string TypeShortName(const std::type_info& type);

template <class T>
std::string TypeFullName() {
  return TypeFullName(typeid(T));
}
template <class T>
std::string TypeShortName() {
  return TypeShortName(typeid(T));
}

}  // namespace ZEL::Singleton
