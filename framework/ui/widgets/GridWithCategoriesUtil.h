#pragma once
// The flat cell list of a grid whose rows never mix two categories: per
// category a full header row, the category's cells, and filler cells up to
// the end of its last row.
//
//   4 slots per row, categories of 5 and 2 cells:
//   4 header, 5 cells, 3 filler, 4 header, 2 cells, 2 filler (20 cells, 5 rows)
//
// Cells are shared objects; a category hands out its own cells, which must be
// of the grid's cell type (std::invalid_argument otherwise).
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZEL::Core::UI::Widgets {

enum class CellType { VALID = 0, FOR_ROW_COMPLETION = 1, IN_ROW_SEPARATING_CATEGORIES = 2 };

class ICellModel;

class ICategoryModel {
 public:
  virtual ~ICategoryModel() = default;
  virtual int Count() const = 0;
  virtual std::shared_ptr<ICellModel> operator[](int index) const = 0;
};

// Implementations keep the parent category as a weak reference: the
// category owns its cells.
class ICellModel {
 public:
  virtual ~ICellModel() = default;
  virtual std::shared_ptr<ICategoryModel> ParentCategory() const = 0;
  virtual void SetParentCategory(std::shared_ptr<ICategoryModel> value) = 0;
  virtual int Id() const = 0;
  virtual void SetId(int value) = 0;
  virtual CellType Type() const = 0;
  virtual void SetType(CellType value) = 0;
};

// The usual cell: its place (parent, id, type) and nothing more; a grid's
// cell type adds its data.
class CellModelBase : public ICellModel {
 public:
  std::shared_ptr<ICategoryModel> ParentCategory() const override { return _parent.lock(); }
  void SetParentCategory(std::shared_ptr<ICategoryModel> value) override { _parent = value; }
  int Id() const override { return _id; }
  void SetId(int value) override { _id = value; }
  CellType Type() const override { return _type; }
  void SetType(CellType value) override { _type = value; }

 private:
  std::weak_ptr<ICategoryModel> _parent;
  int _id = 0;
  CellType _type = CellType::VALID;
};

// The usual category: a name and its cells, in order.
template <class TCell>
class ListCategoryModel : public ICategoryModel {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  std::shared_ptr<ICellModel> operator[](int index) const override { return items.at(static_cast<std::size_t>(index)); }

  std::string name;
  std::vector<std::shared_ptr<TCell>> items;
};

class GridWithCategoriesUtil {
 public:
  GridWithCategoriesUtil() = delete;

  // `cells` is replaced by a new list. No header row and no filler when
  // itemSlotsPerRow is 0 or less.
  template <class TCategory, class TCell>
    requires std::derived_from<TCategory, ICategoryModel> && std::derived_from<TCell, ICellModel> &&
             std::default_initializable<TCell>
  static void ConvertCategoriesToListOfItemModels(int itemSlotsPerRow,
                                                  const std::vector<std::shared_ptr<TCategory>>& categories,
                                                  std::vector<std::shared_ptr<TCell>>& cells) {
    cells = {};
    for (const auto& category : categories) {
      if (category == nullptr) continue;
      for (int i = 0; i < itemSlotsPerRow; ++i) cells.push_back(CreateItemModelInRowSeparatingCategories<TCell>(category));
      const int count = category->Count();
      for (int i = 0; i < count; ++i) {
        auto cell = std::dynamic_pointer_cast<TCell>((*category)[i]);
        if (cell == nullptr) throw std::invalid_argument("The category's cell is not of the grid's cell type.");
        cells.push_back(std::move(cell));
      }
      if (itemSlotsPerRow <= 0) continue;
      while (cells.size() % static_cast<std::size_t>(itemSlotsPerRow) != 0) {
        cells.push_back(CreateItemModelForRowCompletion<TCell>(category));
      }
    }
  }

  template <class TCell>
  static std::shared_ptr<TCell> CreateItemModelInRowSeparatingCategories(std::shared_ptr<ICategoryModel> parentCategory) {
    return Make<TCell>(std::move(parentCategory), CellType::IN_ROW_SEPARATING_CATEGORIES);
  }
  template <class TCell>
  static std::shared_ptr<TCell> CreateItemModelForRowCompletion(std::shared_ptr<ICategoryModel> parentCategory) {
    return Make<TCell>(std::move(parentCategory), CellType::FOR_ROW_COMPLETION);
  }

 private:
  template <class TCell>
  static std::shared_ptr<TCell> Make(std::shared_ptr<ICategoryModel> parentCategory, CellType type) {
    auto cell = std::make_shared<TCell>();
    cell->SetParentCategory(std::move(parentCategory));
    cell->SetId(-1);
    cell->SetType(type);
    return cell;
  }
};

}  // namespace ZEL::Core::UI::Widgets
