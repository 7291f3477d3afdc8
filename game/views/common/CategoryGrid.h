#pragma once
// A virtualised grid of categories: per category a header row (the
// category's name) and its cells, the flat list made by
// GridWithCategoriesUtil with the grid's current row length. The header and
// filler slots are cells with nothing shown; a header row takes
// `headerHeight`, other rows their template's height. When a fitting grid's
// row length changes with the viewport, the kept categories are flattened
// again.
//
//   CategoryGrid<CategoryModel, CellModel, MyCell> grid;   // MyCell(SceneObject&), UpdateViews(shared_ptr<CellModel>)
//   grid.Attach(listView, 70);                              // once; sets the list's hooks
//   grid.ResetData(categories);
//
// The row template has a child "HeaderInfo" with a text "HeaderInfo/title".
#include <algorithm>
#include <cctype>
#include <string_view>
#include <type_traits>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIView.h"
#include "framework/ui/widgets/GridWithCategoriesUtil.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/ListView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

// An item row's atlas name that is neither empty nor blank.
inline bool NamesAtlas(const std::string& atlas) {
  return std::any_of(atlas.begin(), atlas.end(), [](unsigned char c) { return !std::isspace(c); });
}

// Puts the loaded sprite on the image unless `fill` moved on from
// `expected` meanwhile (the cell was filled again) or the load failed.
inline Engine::Task<void> LoadSpriteFor(Engine::Task<std::shared_ptr<Engine::Sprite>> load, Engine::Ref<Engine::Image> image,
                                        std::shared_ptr<std::uint64_t> fill, std::uint64_t expected) {
  std::shared_ptr<Engine::Sprite> sprite;
  try {
    sprite = co_await std::move(load);
  } catch (const std::exception&) {
    co_return;
  }
  if (*fill != expected) co_return;
  if (Engine::Image* target = image.Get(); target != nullptr && sprite != nullptr) target->SetSprite(sprite);
}

// The same while the view's showing `showing` lasts: a sprite arriving
// after the view closed or was shown again is dropped.
inline Engine::Task<void> LoadSpriteFor(Engine::Task<std::shared_ptr<Engine::Sprite>> load, Engine::Ref<Engine::Image> image,
                                        ZEL::Core::UI::ShowingToken showing) {
  std::shared_ptr<Engine::Sprite> sprite;
  try {
    sprite = co_await std::move(load);
  } catch (const std::exception&) {
    co_return;
  }
  if (!showing.IsCurrent()) co_return;
  if (Engine::Image* target = image.Get(); target != nullptr && sprite != nullptr) target->SetSprite(sprite);
}

// A row: its header panel shows on header rows only, with the name.
class CategoryHeaderRow {
 public:
  explicit CategoryHeaderRow(Engine::SceneObject& root) {
    if (Engine::SceneObject* header = Engine::FindByPath(&root, "HeaderInfo")) _HeaderPanel = header;
    if (auto* text = Engine::FindByPath<Engine::Text>(&root, "HeaderInfo/title")) title = text;
  }
  // nullptr: not a header row.
  void UpdateViews(const std::string* header) {
    if (_HeaderPanel) _HeaderPanel->SetActive(header != nullptr);
    if (header != nullptr && title) title->SetText(*header);
  }

  Engine::Ref<Engine::SceneObject> _HeaderPanel;
  Engine::Ref<Engine::Text> title;
};

template <class TCategory, class TCell, class TItem>
class CategoryGrid {
 public:
  using CellType = ZEL::Core::UI::Widgets::CellType;

  // Sets the list's hooks (once; the grid must outlive the list's use).
  void Attach(Engine::ListView* list, float headerHeight) {
    if (list == nullptr || _list == list) return;
    _list = list;
    _headerHeight = headerHeight;
    list->onCellCreated = [](Engine::ListCell& c) { c.holder = std::make_shared<TItem>(*c.root); };
    list->onLineCreated = [](Engine::ListLine& line) { line.holder = std::make_shared<CategoryHeaderRow>(*line.root); };
    list->onFillCell = [this](Engine::ListCell& c) {
      const auto i = static_cast<std::size_t>(c.index);
      if (onFillCell) onFillCell(c);
      c.template Holder<TItem>()->UpdateViews(i < data.size() ? data[i] : nullptr);
    };
    list->onFillLine = [this](Engine::ListLine& line) {
      if (onFillLine) onFillLine(line);
      const auto first = static_cast<std::size_t>(line.firstItem);
      const TCell* cell = first < data.size() ? data[first].get() : nullptr;
      std::shared_ptr<TCategory> category;
      if (cell != nullptr && cell->Type() == CellType::IN_ROW_SEPARATING_CATEGORIES)
        category = std::dynamic_pointer_cast<TCategory>(cell->ParentCategory());
      const std::string none;
      line.template Holder<CategoryHeaderRow>()->UpdateViews(
          cell != nullptr && cell->Type() == CellType::IN_ROW_SEPARATING_CATEGORIES ? (category ? &category->name : &none)
                                                                                    : nullptr);
    };
    list->lineSize = [this](int line) {
      const auto first = static_cast<std::size_t>(line) * static_cast<std::size_t>(std::max(cellsPerRow, 1));
      if (first < data.size() && data[first]->Type() == CellType::IN_ROW_SEPARATING_CATEGORIES) return _headerHeight;
      return -1.0f;
    };
    list->onCellsPerLineChanged = [this](int perRow) {
      if (perRow != cellsPerRow) ResetData(categories);
    };
  }

  void ResetData(std::vector<std::shared_ptr<TCategory>> next) {
    categories = std::move(next);
    const int perRow = _list != nullptr ? _list->cellsPerLine() : 1;
    ZEL::Core::UI::Widgets::GridWithCategoriesUtil::ConvertCategoriesToListOfItemModels(perRow, categories, data);
    cellsPerRow = perRow;
    if (_list != nullptr) {
      _list->SetItemCount(static_cast<int>(data.size()));
      _list->RefreshShown();
    }
  }

  // The shown cell of an entry of data, or none.
  TItem* ShownItem(int index) {
    if (_list == nullptr) return nullptr;
    _list->Refresh();
    Engine::ListCell* cell = _list->CellOf(index);
    return cell != nullptr ? cell->template Holder<TItem>() : nullptr;
  }
  CategoryHeaderRow* ShownRow(int line) {
    if (_list == nullptr) return nullptr;
    _list->Refresh();
    Engine::ListLine* l = _list->LineOf(line);
    return l != nullptr ? l->template Holder<CategoryHeaderRow>() : nullptr;
  }

  std::vector<std::shared_ptr<TCell>> data;
  std::vector<std::shared_ptr<TCategory>> categories;
  int cellsPerRow = 0;
  // Optional, before a cell or row is filled (naming the objects, say).
  std::function<void(Engine::ListCell&)> onFillCell;
  std::function<void(Engine::ListLine&)> onFillLine;

 private:
  Engine::ListView* _list = nullptr;
  float _headerHeight = 70.0f;
};

}  // namespace App::Runtime::View
