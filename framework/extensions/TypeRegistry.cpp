/*
 * Holds the process-wide registry of modules and types and the builders that fill it.
 * ModuleBuilder::AddType creates a TypeInfo under the registry lock, then the returned TypeBuilder
 * sets its base, interfaces, attributes and flags without that lock, so a type must be complete
 * before other threads read it. Types refer to each other by raw pointer, and lookups such as
 * GetInterfaces and IsSubclassOf follow those links at call time, so later changes to a base show
 * up in its derived types.
 */
#include "framework/extensions/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "framework/extensions/ArgumentErrors.h"

namespace ZEL::Core::Extensions {

namespace {

// Modules are held by unique_ptr so their addresses survive growth of the vector; Module and Type
// handles rely on that. The map does not own its types, their modules do.
struct RegistryState {
  std::vector<std::unique_ptr<ModuleInfo>> modules;
  std::map<std::type_index, Type> byCpp;
};

// A function-local static is built on first use, so registration also works during static
// initialisation. Callers hold TypeRegistry::Mutex().
RegistryState& State() {
  static RegistryState s;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// ModuleInfo, TypeInfo

Type ModuleInfo::GetType(const std::string& fullName) const {
  for (Type t : _types)
    if (t->FullName() == fullName) return t;
  return nullptr;
}

std::string TypeInfo::Name() const {
  // "App.Outer+Inner" gives "Inner"; a name with no separator is returned whole.
  const std::size_t cut = _fullName.find_last_of(".+");
  return cut == std::string::npos ? _fullName : _fullName.substr(cut + 1);
}

std::string TypeInfo::Namespace() const {
  // The outermost type is used because only its name has the plain namespace prefix: for
  // "App.Runtime.Outer+Inner" the loop reaches "App.Runtime.Outer", giving "App.Runtime".
  Type outer = this;
  while (outer->_declaring != nullptr) outer = outer->_declaring;
  const std::size_t cut = outer->_fullName.find_last_of('.');
  return cut == std::string::npos ? std::string() : outer->_fullName.substr(0, cut);
}

std::vector<Type> TypeInfo::GetInterfaces() const {
  std::vector<Type> out;
  // The lambda takes itself as a parameter in order to recurse. Checking `out` before descending
  // keeps each interface single and also ends the recursion if two interfaces name each other.
  auto add = [&out](Type i, auto& self) -> void {
    if (std::find(out.begin(), out.end(), i) != out.end()) return;
    out.push_back(i);
    for (Type parent : i->_interfaces) self(parent, self);
  };
  for (Type t = this; t != nullptr; t = t->_base)
    for (Type i : t->_interfaces) add(i, add);
  return out;
}

std::vector<const Attribute*> TypeInfo::GetCustomAttributes() const {
  std::vector<const Attribute*> out;
  for (const auto& a : _attributes) out.push_back(a.get());
  // Walks from the nearest base upwards, so for a single-use attribute the closest declaration is
  // already in `out` and hides those further up. The match is on exact dynamic type, so a derived
  // attribute class does not hide its parent class. Attributes declared on this type are all kept,
  // even repeated ones.
  for (Type t = _base; t != nullptr; t = t->_base) {
    for (const auto& a : t->_attributes) {
      if (!a->Inherited()) continue;
      const bool hidden = !a->AllowMultiple() && std::any_of(out.begin(), out.end(), [&](const Attribute* have) {
        return typeid(*have) == typeid(*a);
      });
      if (!hidden) out.push_back(a.get());
    }
  }
  return out;
}

Type TypeInfo::GetGenericTypeDefinition() const {
  if (_genericDefinition) return this;
  if (_definition != nullptr) return _definition;
  throw std::logic_error("This operation is only valid on generic types.");
}

bool TypeInfo::IsSubclassOf(Type other) const {
  if (other == nullptr) return false;
  for (Type t = _base; t != nullptr; t = t->_base)
    if (t == other) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TypeBuilder

TypeBuilder& TypeBuilder::Base(Type base) {
  if (base == nullptr) throw ArgumentNullError("base");
  if (base->IsInterface()) throw std::invalid_argument("A base class cannot be an interface: " + base->FullName());
  // Every walk over `_base` runs until null, so a cycle would never end. With B derived from A,
  // giving A the base B is refused here.
  if (base == _type || base->IsSubclassOf(_type))
    throw std::invalid_argument("Circular base class: " + _type->FullName());
  _type->_base = base;
  return *this;
}

TypeBuilder& TypeBuilder::Implements(Type interfaceType) {
  if (interfaceType == nullptr) throw ArgumentNullError("interfaceType");
  if (!interfaceType->IsInterface()) throw std::invalid_argument("Not an interface: " + interfaceType->FullName());
  if (interfaceType == _type) throw std::invalid_argument("An interface cannot implement itself: " + _type->FullName());
  if (std::find(_type->_interfaces.begin(), _type->_interfaces.end(), interfaceType) == _type->_interfaces.end())
    _type->_interfaces.push_back(interfaceType);
  return *this;
}

TypeBuilder& TypeBuilder::With(std::shared_ptr<const Attribute> attribute) {
  if (attribute == nullptr) throw ArgumentNullError("attribute");
  _type->_attributes.push_back(std::move(attribute));
  return *this;
}

TypeBuilder& TypeBuilder::Interface() {
  if (_type->_base != nullptr) throw std::invalid_argument("An interface has no base class: " + _type->FullName());
  _type->_interface = true;
  return *this;
}

TypeBuilder& TypeBuilder::Abstract() {
  _type->_abstract = true;
  return *this;
}

TypeBuilder& TypeBuilder::NotPublic() {
  _type->_public = false;
  return *this;
}

TypeBuilder& TypeBuilder::GenericDefinition() {
  if (_type->_definition != nullptr) throw std::invalid_argument("Already a constructed generic: " + _type->FullName());
  _type->_genericDefinition = true;
  return *this;
}

TypeBuilder& TypeBuilder::GenericOf(Type definition, std::vector<Type> arguments) {
  if (definition == nullptr || !definition->IsGenericTypeDefinition())
    throw std::invalid_argument("Not a generic type definition");
  if (_type->_genericDefinition) throw std::invalid_argument("Already a generic definition: " + _type->FullName());
  _type->_definition = definition;
  _type->_arguments = std::move(arguments);
  // The interface flag is copied now, so the definition must have had Interface() called before
  // this point.
  _type->_interface = definition->IsInterface();
  return *this;
}

// ---------------------------------------------------------------------------
// ModuleBuilder, TypeRegistry

std::string ModuleBuilder::NestedName(Type outer, const std::string& name) {
  if (outer == nullptr) throw ArgumentNullError("outer");
  return outer->FullName() + "+" + name;
}

// All checks come before the first change, so a rejected registration leaves the registry as it
// was. The mutex is not recursive, so this code must use State() directly; calling
// TypeRegistry::Find here would lock it twice.
TypeBuilder ModuleBuilder::AddType(const std::string& fullName, std::optional<std::type_index> cpp, Type outer) {
  std::lock_guard lock(TypeRegistry::Mutex());
  RegistryState& s = State();
  if (fullName.empty() || fullName.back() == '.' || fullName.back() == '+')
    throw std::invalid_argument("Invalid type name \"" + fullName + "\"");
  if (_module->GetType(fullName) != nullptr)
    throw std::invalid_argument("Type \"" + fullName + "\" is already registered in " + _module->FullName());
  // Full names are unique per module, but a C++ type is unique across all modules, since Find can
  // give only one answer.
  if (cpp && s.byCpp.count(*cpp) > 0)
    throw std::invalid_argument("The C++ type of \"" + fullName + "\" is already registered as \"" +
                                s.byCpp[*cpp]->FullName() + "\"");
  auto type = std::make_unique<TypeInfo>();
  type->_fullName = fullName;
  type->_module = _module;
  type->_cpp = cpp;
  type->_declaring = outer;
  TypeInfo* raw = type.get();
  // `_owned` keeps the type alive while `_types` exposes it as a const pointer in the same order;
  // both must grow together.
  _module->_owned.push_back(std::move(type));
  _module->_types.push_back(raw);
  if (cpp) s.byCpp.emplace(*cpp, raw);
  return TypeBuilder(raw);
}

std::mutex& TypeRegistry::Mutex() {
  static std::mutex m;
  return m;
}

ModuleBuilder TypeRegistry::Module(const std::string& fullName) {
  if (fullName.empty()) throw std::invalid_argument("Invalid module name \"\"");
  std::lock_guard lock(Mutex());
  RegistryState& s = State();
  // An existing module is reused, so separate pieces of code can add types to it by giving the
  // same identity text.
  for (auto& m : s.modules)
    if (m->FullName() == fullName) return ModuleBuilder(m.get());
  auto module = std::make_unique<ModuleInfo>();
  module->_fullName = fullName;
  ModuleInfo* raw = module.get();
  s.modules.push_back(std::move(module));
  return ModuleBuilder(raw);
}

// Returns a copy, so callers iterate without holding the lock and may call Find inside the loop.
std::vector<Extensions::Module> TypeRegistry::Modules() {
  std::lock_guard lock(Mutex());
  std::vector<Extensions::Module> out;
  for (const auto& m : State().modules) out.push_back(m.get());
  return out;
}

Type TypeRegistry::Find(std::type_index cpp) {
  std::lock_guard lock(Mutex());
  const auto& map = State().byCpp;
  auto it = map.find(cpp);
  return it == map.end() ? nullptr : it->second;
}

// Destroys the modules and with them their types, so every Type, Module or builder obtained
// earlier dangles afterwards. The map is emptied under the same lock so Find cannot return a
// destroyed type.
void TypeRegistry::Clear() {
  std::lock_guard lock(Mutex());
  State().modules.clear();
  State().byCpp.clear();
}

}  // namespace ZEL::Core::Extensions
