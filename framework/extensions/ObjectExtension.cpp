/*
 * Runtime side of a registry that maps a type to its named fields, properties, attributes and
 * bases. The header's templates fill it and turn typed calls into type_index lookups here; a found
 * Member then does the access through its stored functions.
 */
#include "framework/extensions/ObjectExtension.h"

#include "framework/singleton/TypeName.h"

namespace ZEL::Core::Extensions {

// Built on first call, so types can be defined during static initialisation. Map nodes do not move
// on insertion, so Member pointers and TypeInfo references outlast later registrations.
std::map<std::type_index, ObjectExtension::TypeInfo>& ObjectExtension::Registry() {
  static std::map<std::type_index, TypeInfo> registry;
  return registry;
}

// Matches the exact type only; unlike attributes, members are not searched for in bases.
const ObjectExtension::Member* ObjectExtension::Find(std::type_index type, std::string_view name, bool field) {
  auto& registry = Registry();
  auto t = registry.find(type);
  if (t == registry.end()) return nullptr;
  const auto& members = field ? t->second.fields : t->second.properties;
  auto m = members.find(name);
  return m == members.end() ? nullptr : &m->second;
}

void ObjectExtension::Set(const Member* member, void* obj, const std::any& value) {
  if (member == nullptr) return;
  // An unknown name is ignored above, but a read-only property throws.
  if (!member->set) throw std::invalid_argument("Property set method not found.");
  member->set(obj, value);
}

const std::any* ObjectExtension::FindAttribute(std::type_index type, std::type_index attribute) {
  auto& registry = Registry();
  // Bases are walked breadth first; a cycle cannot form through Base<B>().
  std::vector<std::type_index> pending{type};
  for (std::size_t i = 0; i < pending.size(); ++i) {
    auto t = registry.find(pending[i]);
    if (t == registry.end()) continue;
    if (auto a = t->second.attributes.find(attribute); a != t->second.attributes.end()) return &a->second;
    pending.insert(pending.end(), t->second.bases.begin(), t->second.bases.end());
  }
  return nullptr;
}

std::string ObjectExtension::ConversionMessage(const std::type_info& from, const std::type_info& to) {
  return "Object of type '" + Singleton::TypeFullName(from) + "' cannot be converted to type '" +
         Singleton::TypeFullName(to) + "'.";
}

}  // namespace ZEL::Core::Extensions
