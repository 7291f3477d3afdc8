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

class CellTreasureModel : public ZEL::Core::UI::Widgets::ICellModel {
 public:
  std::shared_ptr<ZEL::Core::UI::Widgets::ICategoryModel> ParentCategory() const override { return _parent.lock(); }
  void SetParentCategory(std::shared_ptr<ZEL::Core::UI::Widgets::ICategoryModel> value) override { _parent = value; }
  int Id() const override { return _id; }
  void SetId(int value) override { _id = value; }
  ZEL::Core::UI::Widgets::CellType Type() const override { return _type; }
  void SetType(ZEL::Core::UI::Widgets::CellType value) override { _type = value; }

  SoulItemData soulItemData;

 private:
  std::weak_ptr<ZEL::Core::UI::Widgets::ICategoryModel> _parent;
  int _id = 0;
  ZEL::Core::UI::Widgets::CellType _type = ZEL::Core::UI::Widgets::CellType::VALID;
};

class CategoryTreasureModel : public ZEL::Core::UI::Widgets::ICategoryModel {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  std::shared_ptr<ZEL::Core::UI::Widgets::ICellModel> operator[](int index) const override {
    return items.at(static_cast<std::size_t>(index));
  }

  std::string name;
  std::vector<std::shared_ptr<CellTreasureModel>> items;
};

}  // namespace App::Runtime
