#pragma once
// One row of the rewards grid: an item, its count and its quality (0 where
// a caller leaves it unset, which sorts below every quality).
#include <cstdint>

#include "App/Config/Gen/Types.h"

namespace App::Runtime::View {

struct ItemGainsData {
  std::int32_t itemID = 0;
  std::int32_t itemCount = 0;
  ::cfg::TypeQuality quality{};

  friend bool operator==(const ItemGainsData&, const ItemGainsData&) = default;
};

}  // namespace App::Runtime::View
