#pragma once
// The paranormal item collection between lives, a collection screen
// (common/EquipmentBagBase.h): every item of the item table by quality on a
// virtualised grid with a header row per quality; each cell shows the
// item's stars (its permanent level) and a mask while it is locked, and
// opens the item's level screen. The atlas "GongFaAtlas" is loaded before
// the first showing and released when the screen closes. It redraws on
// WeaponRefreshEvent.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/views/common/EquipmentBagBase.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

using WeaponsGridViewsHolder = CategoryHeaderRow;

// One item's cell.
class WeaponsItem {
 public:
  explicit WeaponsItem(Engine::SceneObject& root);
  void UpdateViews(const std::shared_ptr<CellWeaponsModel>& model);

  Engine::SceneObject* root = nullptr;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<Engine::Image> Bg;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Button> GoBtn;
  Engine::Ref<Engine::SceneObject> Mask;
  Engine::Ref<Engine::SceneObject> UpTips;
  Engine::Ref<Engine::SceneObject> RootStar;
  std::vector<Engine::Ref<Engine::SceneObject>> StarObjList;

  std::shared_ptr<CellWeaponsModel> _model;
  std::int32_t _weaponsId = 0;
  bool _isMaxLevel = false;
  bool _isUnLock = false;

 private:
  std::shared_ptr<std::uint64_t> _fill = std::make_shared<std::uint64_t>(0);
};

class WeaponsGridView : public Engine::ComponentOf<WeaponsGridView> {
 public:
  WeaponsGridView() = default;
  WeaponsGridView(const WeaponsGridView& other) : ComponentOf(other), list(other.list), headerHeight(other.headerHeight) {}

  void ResetData(std::vector<std::shared_ptr<CategoryWeaponsModel>> categories);
  void Refresh();
  const std::vector<std::shared_ptr<CellWeaponsModel>>& Data() const { return _grid.data; }
  WeaponsItem* ShownItem(int index) { return _grid.ShownItem(index); }
  WeaponsGridViewsHolder* ShownRow(int line) { return _grid.ShownRow(line); }

  Engine::Ref<Engine::ListView> list;
  float headerHeight = 70.0f;

  static void Register();

 private:
  CategoryGrid<CategoryWeaponsModel, CellWeaponsModel, WeaponsItem> _grid;
};

class WeaponsBagViewController : public Engine::ComponentOf<WeaponsBagViewController, EquipmentBagController> {
 public:
  Engine::Ref<WeaponsGridView> GridView;

  static void Register();
};

class WeaponsBagView : public EquipmentBagBase<WeaponsBagViewController> {
 public:
  static constexpr const char* kAtlas = "GongFaAtlas";

  WeaponsBagView() : EquipmentBagBase(kAtlas, true) {}

 protected:
  void OnShow() override;
  void FillGrid(int tab) override;
};

}  // namespace App::Runtime::View
