#pragma once
// The bag's grid: the held items of a tab by category on a virtualised
// grid, a header row per category. A cell shows the count, the name in its
// quality's colour, the icon and frame, and by kind the piece marker (the
// account bag's soul pieces), the stars (a soul's one, a paranormal item's
// permanent level) or the equipped marker (a candle worn in this life).
// Rows are named "CommonItemGroup{n}", cells "CommonItem{n}".
//
// Template: {"type": "ItemBagGridView", "list": "Scroll", "headerHeight": 70}
#include <cstdint>
#include <memory>
#include <vector>

#include "game/systems/itembag/ItemBagSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

using MyCellGroupViewsHolder = CategoryHeaderRow;

class MyCellViewsHolder {
 public:
  explicit MyCellViewsHolder(Engine::SceneObject& root);
  void UpdateViews(const std::shared_ptr<CellModel>& model);
  // What a tap does: the detail screens for the life's bag, the tip for the
  // account bag.
  static void OnItemClick(Item* item);

  Engine::SceneObject* root = nullptr;
  Engine::Ref<Engine::Text> nameText;
  Engine::Ref<Engine::Image> goodsBg;
  Engine::Ref<Engine::Image> goodsIcon;
  Engine::Ref<Engine::Text> numText;
  Engine::Ref<Engine::Image> LeftBottomImage;
  Engine::Ref<Engine::SceneObject> rootStarObj;
  Engine::Ref<Engine::Image> leftTopImage;
  Engine::Ref<Engine::SceneObject> levelObj;
  Engine::Ref<Engine::Text> levelText;
  Engine::Ref<Engine::Button> Btn;
  std::shared_ptr<CellModel> _model;

  // The lit stars (children of the star row shown).
  int LitStars() const;

 private:
  std::shared_ptr<std::uint64_t> _fill = std::make_shared<std::uint64_t>(0);
};

class ItemBagGridView : public Engine::ComponentOf<ItemBagGridView> {
 public:
  ItemBagGridView() = default;
  ItemBagGridView(const ItemBagGridView& other) : ComponentOf(other), list(other.list), headerHeight(other.headerHeight) {}

  void ResetData(std::vector<std::shared_ptr<CategoryModel>> categories);

  const std::vector<std::shared_ptr<CellModel>>& Data() const { return _grid.data; }
  const std::vector<std::shared_ptr<CategoryModel>>& Categories() const { return _grid.categories; }
  int CellsPerRow() const { return _grid.cellsPerRow; }
  MyCellViewsHolder* ShownItem(int index) { return _grid.ShownItem(index); }
  MyCellGroupViewsHolder* ShownRow(int line) { return _grid.ShownRow(line); }

  Engine::Ref<Engine::ListView> list;
  float headerHeight = 70.0f;

  static void Register();

 private:
  CategoryGrid<CategoryModel, CellModel, MyCellViewsHolder> _grid;
};

}  // namespace App::Runtime::View
