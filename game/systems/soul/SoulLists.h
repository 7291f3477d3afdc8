#pragma once
// The records the soul screens show: one soul (SoulItemData) and the
// categories and cells of the soul bag's grid.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/widgets/GridWithCategoriesUtil.h"

namespace App::Runtime {

struct SoulItemData {
  std::int32_t SoulID = 0;
  std::string Name;
  // The persistent level when the record was made.
  std::int32_t Level = 0;
  std::string IconRes;
  ::cfg::TypeQuality Quality{};
};

class CategoryTreasureModel;

class CellTreasureModel : public ZEL::Core::UI::Widgets::CellModelBase {
 public:
  SoulItemData soulItemData;
};

class CategoryTreasureModel : public ZEL::Core::UI::Widgets::ListCategoryModel<CellTreasureModel> {};

}  // namespace App::Runtime
