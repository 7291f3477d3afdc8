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

class CellTreasureModel : public ICellModel {
 public:
  std::shared_ptr<ICategoryModel> ParentCategory() const override { return _parent.lock(); }
  void SetParentCategory(std::shared_ptr<ICategoryModel> value) override { _parent = value; }
  int Id() const override { return _id; }
  void SetId(int value) override { _id = value; }
  CellType Type() const override { return _type; }
  void SetType(CellType value) override { _type = value; }

  SoulItemData soulItemData;

 private:
  std::weak_ptr<ICategoryModel> _parent;
  int _id = 0;
  CellType _type = CellType::VALID;
};

class CategoryTreasureModel : public ICategoryModel {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  std::shared_ptr<ICellModel> operator[](int index) const override {
    return items.at(static_cast<std::size_t>(index));
  }

  std::string name;
  std::vector<std::shared_ptr<CellTreasureModel>> items;
};

}  // namespace App::Runtime
