#pragma once
// A view-template field of an enumeration member, given as its member name
// or its number: `names` lists the names of the values 0, 1, ...
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/content/ComponentRegistry.h"

namespace ZEL::Components {

template <class T, class E, std::size_t N>
std::function<void(T&, const Engine::Json&, Engine::TemplateContext&)> EnumField(E T::*member,
                                                                                   std::array<std::string_view, N> names) {
  return [member, names](T& self, const Engine::Json& v, Engine::TemplateContext&) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) {
          self.*member = static_cast<E>(i);
          return;
        }
      throw Engine::TemplateError("unknown value " + v.dump());
    }
    const int n = Engine::TemplateValue::Int(v);
    if (n < 0 || n >= static_cast<int>(N)) throw Engine::TemplateError("value out of range: " + v.dump());
    self.*member = static_cast<E>(n);
  };
}

}  // namespace ZEL::Components
