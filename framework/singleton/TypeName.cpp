/*
 * Turns the runtime's type names into readable ones by demangling them, then cutting the result
 * after its last outer scope separator.
 */
#include "framework/singleton/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ZEL::Singleton {

std::string TypeFullName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so the owner releases it with std::free. When
  // demangling fails, the raw name is returned instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TypeShortName(const std::type_info& type) {
  const std::string full = TypeFullName(type);
  // The last "::"-separated part outside template arguments and parameter
  // lists: "(anonymous namespace)::Foo" and "Bar::Run()::Foo" both give "Foo".
  int depth = 0;
  // "ZEL::Manager::UpdateManager" moves this to 5, then to 14; a name without a scope leaves it at
  // 0 and comes back whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return full.substr(start);
}

}  // namespace ZEL::Singleton
