#pragma once
// Objects stored under a type: the static type given at registration, not the
// object's run-time type.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ZEL::IOC {

class IOCContainer {
 public:
  // Stores the instance under K, replacing an earlier one.
  template <class K>
  void Register(std::shared_ptr<K> instance) {
    RegisterAs(std::type_index(typeid(K)), std::shared_ptr<void>(std::move(instance)));
  }
  // The instance stored under K, or none.
  template <class K>
  K* Get() const {
    return static_cast<K*>(GetAs(std::type_index(typeid(K))));
  }

  // The same by type key; `instance` must point to an object of the key's type.
  void RegisterAs(std::type_index key, std::shared_ptr<void> instance) { _instances[key] = std::move(instance); }
  void* GetAs(std::type_index key) const {
    auto it = _instances.find(key);
    return it == _instances.end() ? nullptr : it->second.get();
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> _instances;
};

}  // namespace ZEL::IOC
