/*
 * Holds the registry's lock and map as function-local statics, built on first use, so registration
 * can run during start-up.
 */
#include "framework/extensions/EnumExtension.h"

namespace ZEL::Core::Extensions {

std::mutex& EnumRegistry::Mutex() {
  static std::mutex m;
  return m;
}

std::map<std::type_index, std::shared_ptr<const void>>& EnumRegistry::Lists() {
  static std::map<std::type_index, std::shared_ptr<const void>> lists;
  return lists;
}

}  // namespace ZEL::Core::Extensions
