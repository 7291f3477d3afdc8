#pragma once
// The soul bag's grid: the souls by quality on a virtualised grid, one
// header row per category (its name) followed by its cells; the filler and
// header slots of GridWithCategoriesUtil's flat list are hidden cells. The
// grid fits as many cells to a row as the viewport takes and flattens the
// kept categories again when that number changes.
//
// Template: {"type": "SoulGridView", "list": "Scroll", "headerHeight": 70}
// where "Scroll" holds the ScrollRect and the ListView (its cell template a
// SoulItem cell, its line template a row with a "HeaderInfo/title" child).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/systems/soul/SoulLists.h"
#include "game/views/common/CategoryGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

// A row of the grid: its header panel shows on the header rows only.
using GroupViewsHolder = CategoryHeaderRow;

// One soul's cell: name in its quality colour, level, piece progress, the
// can-level-up mark; a tap opens the soul's level-up screen.
class SoulItem {
 public:
  static constexpr float kBarWidth = 144.0f;
  static constexpr float kBarHeight = 24.0f;
  static constexpr const char* kMaxLevel = "已满级";

  explicit SoulItem(Engine::SceneObject& root);
  // Fills the cell from the model (hidden for filler and header slots).
  void UpdateViews(const std::shared_ptr<CellTreasureModel>& model);
  void RefreshUI();
  void onGoHeroBtn(const SoulItemData& data) const;
  // Opens the level-up dialog of that soul with those counts.
  static void OpenUpLevel(const SoulItemData& data, std::int32_t held, std::int32_t needed);

  Engine::SceneObject* root = nullptr;
  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> heroBg;
  Engine::Ref<Engine::Image> heroIcon;
  Engine::Ref<Engine::Text> levelLabel;
  Engine::Ref<Engine::Text> progressLabel;
  Engine::Ref<Engine::Image> progressImage;
  Engine::Ref<Engine::Image> upLevelCan;
  Engine::Ref<Engine::Button> goHeroBtn;

  std::shared_ptr<CellTreasureModel> _model;
  SoulItemData _soulItemData;
  std::int32_t _curHasNum = 0;
  std::int32_t _needNum = 0;

 private:
  // Counts fills, so that a sprite arriving for an earlier fill of a
  // recycled cell is dropped.
  std::shared_ptr<std::uint64_t> _fill = std::make_shared<std::uint64_t>(0);
};

class SoulGridView : public Engine::ComponentOf<SoulGridView> {
 public:
  SoulGridView() = default;
  SoulGridView(const SoulGridView& other) : ComponentOf(other), list(other.list), headerHeight(other.headerHeight) {}

  void ResetData(std::vector<std::shared_ptr<CategoryTreasureModel>> categories);
  // Fills the shown cells again (counts and levels changed).
  void Refresh();

  const std::vector<std::shared_ptr<CellTreasureModel>>& Data() const { return _grid.data; }
  const std::vector<std::shared_ptr<CategoryTreasureModel>>& Categories() const { return _grid.categories; }
  int CellsPerRow() const { return _grid.cellsPerRow; }
  // The shown cell of an entry of Data, or none.
  SoulItem* ShownItem(int index) { return _grid.ShownItem(index); }
  GroupViewsHolder* ShownRow(int line) { return _grid.ShownRow(line); }

  Engine::Ref<Engine::ListView> list;
  float headerHeight = 70.0f;

  static void Register();

 private:
  CategoryGrid<CategoryTreasureModel, CellTreasureModel, SoulItem> _grid;
};

}  // namespace App::Runtime::View
