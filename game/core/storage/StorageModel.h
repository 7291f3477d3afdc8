#pragma once
// Storage records: the account-level records of the save archive, registered
// by their module identity and full type name. Only registered record types
// are ever made from an archive; a type text read from a file is looked up
// among them and nowhere else.
//
// A record is a class with a parameterless constructor that names its
// fields with VisitFields (RecordJson.h). Its subsystem registers it at
// start-up, before the store starts, under the type text that stored files
// carry (StorageTypeNames.h):
//
//   ZEL::App::Storage::RegisterStorageModel<ItemsData>(ZEL::App::Storage::StorageTypeNames::ItemsData);
//
// Registering the same class under the same name again does nothing.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "framework/extensions/TypeExtension.h"
#include "framework/extensions/TypeRegistry.h"
#include "game/core/storage/RecordJson.h"

namespace ZEL::App::Storage {

using ZEL::Core::Extensions::Type;

// The identity of the game's code module: the "assembly" text of every
// record the game writes. Stored files match records by it: never change it.
inline constexpr const char* kGameModuleIdentity = "App.Runtime";

// Marks a registered type as a storage record and makes, writes and reads
// its objects.
class StorageModelAttribute : public ZEL::Core::Extensions::Attribute {
 public:
  bool Inherited() const override { return false; }
  // A record as its parameterless constructor makes it.
  virtual std::shared_ptr<void> Create() const = 0;
  // The record as a JSON object.
  virtual void Write(JsonWriter& w, const void* record) const = 0;
  // A new record filled from a JSON object; RecordJsonError when it does not fit.
  virtual std::shared_ptr<void> Read(const nlohmann::json& data) const = 0;
  // A copy of the record that shares nothing with it (CopyRecord).
  virtual std::shared_ptr<void> Copy(const void* record) const = 0;
  // Makes `record` such a copy of `from`, reusing the room it has.
  virtual void Assign(void* record, const void* from) const = 0;
};

template <class T>
class StorageModelCodec final : public StorageModelAttribute {
 public:
  std::shared_ptr<void> Create() const override { return std::make_shared<T>(); }
  void Write(JsonWriter& w, const void* record) const override { WriteRecord(w, *static_cast<const T*>(record)); }
  std::shared_ptr<void> Read(const nlohmann::json& data) const override {
    auto record = std::make_shared<T>();
    if (!data.is_object()) throw RecordJsonError(std::string("the record should be an object, not ") + data.type_name());
    ReadRecord(data, *record);
    return record;
  }
  std::shared_ptr<void> Copy(const void* record) const override { return CopyRecord(*static_cast<const T*>(record)); }
  void Assign(void* record, const void* from) const override {
    auto& r = *static_cast<T*>(record);
    r = *static_cast<const T*>(from);
    detail::Deepen(r);
  }
};

// The storage attribute of a registered type, or none.
const StorageModelAttribute* StorageModelOf(Type type);
// Module identity + "|" + full name.
std::string Type2Key(Type type);
// The registered storage record of that module identity and full name, or none.
Type FindStorageModel(const std::string& assembly, const std::string& typeFullName);
// Every registered storage record, in registration order.
std::vector<Type> AllStorageModels();

namespace detail {
Type CheckExistingRegistration(Type existing, const std::string& typeFullName, const std::string& module,
                               const std::type_info& cpp);
}

// Registers T as a storage record (see above). std::invalid_argument when T
// or the name is registered already in another way.
template <class T>
Type RegisterStorageModel(const std::string& typeFullName, const std::string& module = kGameModuleIdentity) {
  if (Type existing = ZEL::Core::Extensions::TypeRegistry::Of<T>())
    return detail::CheckExistingRegistration(existing, typeFullName, module, typeid(T));
  return ZEL::Core::Extensions::TypeRegistry::Module(module).Add<T>(typeFullName).template With<StorageModelCodec<T>>();
}

}  // namespace ZEL::App::Storage
