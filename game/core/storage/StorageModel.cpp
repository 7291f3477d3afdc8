/*
 * Looks storage record types up in the type registry by module identity and full type name.
 * StorageModelOf is the gate the other lookups share: a type whose declared attributes hold no
 * storage attribute is treated as no record at all.
 */
#include "game/core/storage/StorageModel.h"

namespace ZEL::App::Storage {

using ZEL::Core::Extensions::TypeExtension;
using ZEL::Core::Extensions::TypeRegistry;

const StorageModelAttribute* StorageModelOf(Type type) {
  if (type == nullptr) return nullptr;
  for (const auto& a : type->DeclaredAttributes())
    if (const auto* s = dynamic_cast<const StorageModelAttribute*>(a.get())) return s;
  return nullptr;
}

std::string Type2Key(Type type) {
  if (type == nullptr) throw std::invalid_argument("type");
  return type->GetModule()->FullName() + "|" + type->FullName();
}

Type FindStorageModel(const std::string& assembly, const std::string& typeFullName) {
  for (auto module : TypeRegistry::Modules()) {
    if (module->FullName() != assembly) continue;
    Type t = module->GetType(typeFullName);
    // The search ends at the first module with this name, whether or not it holds the type.
    // StorageModelOf accepts null, so t needs no check of its own.
    return StorageModelOf(t) != nullptr ? t : nullptr;
  }
  return nullptr;
}

std::vector<Type> AllStorageModels() {
  std::vector<Type> out;
  for (Type t : TypeExtension::GetTypesWithClassAttributeInAssemblies<StorageModelAttribute>())
    if (StorageModelOf(t) != nullptr) out.push_back(t);
  return out;
}

namespace detail {
Type CheckExistingRegistration(Type existing, const std::string& typeFullName, const std::string& module,
                               const std::type_info& cpp) {
  // Name, module and attribute must all match: a class registered as "ItemsData" and then as
  // "Items" throws, so one class never gets two archive identities.
  if (existing->FullName() == typeFullName && existing->GetModule()->FullName() == module &&
      StorageModelOf(existing) != nullptr)
    return existing;
  throw std::invalid_argument(std::string("The storage record ") + cpp.name() + " is already registered as \"" +
                              existing->GetModule()->FullName() + "|" + existing->FullName() + "\"");
}
}  // namespace detail

}  // namespace ZEL::App::Storage
