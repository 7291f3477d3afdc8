#pragma once
// The parts of the talent tree screen: the node grid (TalentTreeGridView,
// one ItemTalentNode per visible cell, placed by the node's Pos, empty
// places hidden) and the goods panel (TalentElixirScrollView, a held-item
// grid (common/HeldItemGrid.h): one TalentElixirHolder per visible
// experience item, each with its exchange button TalentElixirButton).
//
// The exchange button exchanges one unit on a tap and, while held past the
// long press, one at once and then one each time more than btnSoulInterval
// of real time has passed; the release of a hold requests one more item
// save and exchanges nothing.
//
// Templates:
//   {"type": "TalentTreeGridView", "list": "<object with the ListView>"}: the
//   cell carries an ItemTalentNode and a Button on its root and the children
//   iconPar (with a RedPointHelper), iconPar/nameBg/name, iconPar/Icon,
//   iconPar/LvlInfo, iconPar/LvlInfo/num, a SkeletalFigure child of iconPar
//   (the top-level effect), and the link objects under objPar/Active and
//   objPar/Disactive in direction order.
//   {"type": "TalentElixirScrollView", "list": "...", "exitButton": "..."}:
//   the cell carries a TalentElixirHolder (its elements ElixirName,
//   ElixirBG, ElixirBG/Elixir, ElixirBG/ElixirNum and ExpValue declared), a
//   TalentElixirButton and a ButtonLongPressUpSound on its root.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "game/views/common/HeldItemGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime {
class TalentNode;
}

namespace App::Runtime::View {

class TalentTreeView;

// One node cell of the grid.
class ItemTalentNode : public Engine::ComponentOf<ItemTalentNode> {
 public:
  ItemTalentNode() = default;
  // A copy carries the elements (remapped to its own), not the node shown;
  // its button is bound when it is first collected.
  ItemTalentNode(const ItemTalentNode& other)
      : ComponentOf(other),
        name(other.name),
        icon(other.icon),
        num(other.num),
        maxEffect(other.maxEffect),
        RedPoint(other.RedPoint),
        objLvlInfo(other.objLvlInfo),
        _activeLinkObjs(other._activeLinkObjs),
        _disableLinkObjs(other._disableLinkObjs) {}

  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> num;
  Engine::Ref<Engine::SkeletalFigure> maxEffect;
  Engine::Ref<ZEL::Core::UI::Widgets::RedPointHelper> RedPoint;
  Engine::Ref<Engine::SceneObject> objLvlInfo;
  Engine::Ref<Engine::Button> btn;
  std::vector<Engine::Ref<Engine::SceneObject>> _activeLinkObjs;
  std::vector<Engine::Ref<Engine::SceneObject>> _disableLinkObjs;

  // Binds the button once (the elements are declared references).
  void CollectViews();
  // Shows the node; none (an empty place) hides the cell's content.
  void UpdateViews(TalentNode* node);
  void RefreshColorLine();
  void OnBtnClick();
  TalentNode* Node() const { return _talentNode; }

  // The colour of a tree's active links.
  static const char* LinkColour(::cfg::TalentTreeType type);

 private:
  bool _collected = false;
  TalentNode* _talentNode = nullptr;
};

class TalentTreeGridView : public Engine::ComponentOf<TalentTreeGridView> {
 public:
  TalentTreeGridView() = default;
  TalentTreeGridView(const TalentTreeGridView& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  // One entry per place (Pos − 1); empty places none.
  void SetItems(std::vector<TalentNode*> nodes);
  const std::vector<TalentNode*>& Data() const { return _data; }
  // The cell showing place i, or none while it is not shown.
  ItemTalentNode* CellAt(int place);

  static void Register();

 private:
  void Hook();
  std::vector<TalentNode*> _data;
  bool _hooked = false;
};

// The exchange button of one goods cell: one unit a use.
class TalentElixirButton : public Engine::ComponentOf<TalentElixirButton, HeldItemButton> {
 public:
  static constexpr float btnSoulInterval = 0.05f;

  TalentElixirButton() : ComponentOf(btnSoulInterval, true) {}

  // The screen whose list holds it.
  std::weak_ptr<TalentTreeView> screen;

 protected:
  void Use() override;
  // The panel is built again without the item.
  void RunOut() override;
};

class TalentElixirHolder : public Engine::ComponentOf<TalentElixirHolder, HeldItemCell<TalentElixirButton>> {
 public:
  // Fills the cell for the held item of that id (nothing when none is held).
  void Fill(std::int32_t itemId);
};

// The items by id: an item exchanged away leaves the inventory, so the
// panel never keeps its object.
class TalentElixirScrollView
    : public Engine::ComponentOf<TalentElixirScrollView, HeldItemGrid<std::int32_t, TalentElixirHolder>> {
 public:
  TalentElixirScrollView() = default;
  TalentElixirScrollView(const TalentElixirScrollView& other) : ComponentOf(other), exitButton(other.exitButton) {}

  Engine::Ref<Engine::Button> exitButton;

  void OnCloseScrollClick();

  static void Register();

 protected:
  void OnHooked() override;
};

}  // namespace App::Runtime::View
