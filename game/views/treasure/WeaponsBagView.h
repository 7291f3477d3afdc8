#pragma once
// The paranormal item collection between lives: every item of the item
// table by quality (all qualities, or one per tab) on a virtualised grid
// with a header row per quality; each cell shows the item's stars (its
// permanent level) and a mask while it is locked, and opens the item's
// level screen. The atlas "GongFaAtlas" is loaded before the first showing
// and released when the screen closes. A tab switch that overtakes a slower
// earlier one wins.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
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

class WeaponsBagViewController : public Engine::ComponentOf<WeaponsBagViewController, ZEL::Core::UI::UIController> {
 public:
  WeaponsBagViewController() = default;
  WeaponsBagViewController(const WeaponsBagViewController&) = default;

  Engine::Ref<Engine::Button> closeBtn;
  Engine::Ref<Engine::Button> PackageBtn;
  Engine::Ref<Engine::Text> prestigeText;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<WeaponsGridView> GridView;

  static void Register();
};

class WeaponsBagView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kAtlas = "GongFaAtlas";
  inline static const std::array<std::string, 5> _tabStr{"全部", "神话", "传说", "史诗", "普通"};

  void onTabClick(int index);
  int iType = 0;
  std::uint64_t RefreshCount() const { return _refreshes; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> Rebuild(std::weak_ptr<ZEL::Core::UI::UIView> weak, std::uint64_t number);

  Engine::Ref<WeaponsBagViewController> _controller;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
  std::uint64_t _refreshes = 0;
  bool _atlasHeld = false;
};

}  // namespace App::Runtime::View
