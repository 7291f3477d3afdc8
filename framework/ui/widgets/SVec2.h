#pragma once
// An item id with a count, as the end-of-life screens hand gained goods on.
#include <cstdint>

namespace ZEL::Core::UI::Widgets {

class SVec2 {
 public:
  SVec2() = default;
  SVec2(std::int32_t id, std::int32_t num) : ID(id), Num(num) {}

  std::int32_t ID = 0;
  std::int32_t Num = 0;

  friend bool operator==(const SVec2&, const SVec2&) = default;
};

}  // namespace ZEL::Core::UI::Widgets
