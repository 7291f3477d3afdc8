#pragma once
// The grid of held items whose cells use one item on a tap and, held past
// the long press, again and again: the talent tree's goods, the player
// level's elixirs and the heroine's gifts.
//
// - HeldItemButton, on a cell's root beside its ButtonLongPressUpSound: a
//   tap uses one (the long press's own click: the release of a hold gives
//   none); held past the long press, one at once and then one each time
//   more than its interval of real time has passed (at most one a frame).
//   Its screen polls it once a frame through HeldItemPresses. A kind says
//   what one use does (Use) and what follows once the last unit is gone
//   (RunOut); a kind that saves holds asks for one item save when a hold
//   ends (released, stopped or cut short by the cell's destruction).
// - HeldItemCell<Button>: a cell's elements, declared in its template
//   (itemName, frame, icon, count, value), and its button.
// - HeldItemGrid<Row, Cell>: the rows over a ListView; only the cells shown
//   are filled, and `onFilled` hears of each (the screen registers its
//   button).
//
// A cell's clone (the list makes one per shown cell) binds its own button:
// the binding, a hold in progress and the screen's list are never copied,
// only the declared elements, which point into the clone.
//
// Templates: {"type": "<Grid>", "list": "<object with the ListView>"}; the
// ListView's cell carries the Cell and Button kinds and a
// ButtonLongPressUpSound on its root, the Cell with its elements.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "game/views/common/HoldRepeat.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

class HeldItemPresses;

class HeldItemButton : public Engine::Component {
 public:
  std::int32_t itemID = 0;
  // The units held as last counted.
  std::int32_t itemCount = 0;
  Engine::Ref<Engine::Text> ItemCountText;
  Engine::Ref<ZEL::Core::UI::Widgets::ButtonLongPressUpSound> longPress;

  // Binds the long press's click to one use, once for this object.
  void Bind();
  bool Bound() const { return _bound; }
  // One use, as a tap gives it.
  void OnUseItemClick() { Use(); }
  // Once a frame while its screen holds it.
  void UpdatePress();
  // Ends a hold in progress (with its save where the kind saves holds).
  void StopHold();
  bool Holding() const { return _repeat.Repeating(); }

 protected:
  HeldItemButton(double interval, bool savesHolds) : _interval(interval), _savesHolds(savesHolds), _repeat(interval) {}
  HeldItemButton(const HeldItemButton& other)
      : Component(other),
        ItemCountText(other.ItemCountText),
        _interval(other._interval),
        _savesHolds(other._savesHolds),
        _repeat(other._interval) {}

  // One unit used (a tap or a step of a hold).
  virtual void Use() = 0;
  // The last unit is gone: the hold has ended and the button has left its
  // screen's list.
  virtual void RunOut() = 0;
  // Each frame the button is not held.
  virtual void OnNotHeld() {}

  // After a use: the units left shown, or, once none is left, the end of
  // the hold (saved when `saveHold`), the button off its screen's list and
  // RunOut.
  void RefreshCount(bool saveHold);
  void OnDestroy() override;

 private:
  friend class HeldItemPresses;
  void Leave();

  double _interval;
  bool _savesHolds;
  HoldRepeat _repeat;
  bool _bound = false;
  std::weak_ptr<HeldItemPresses> _presses;
};

// The buttons a screen polls once a frame. The screen owns it (shared) and
// adds each cell's button as the cell is filled; a button leaves on its own
// when it runs out or is destroyed.
class HeldItemPresses : public std::enable_shared_from_this<HeldItemPresses> {
 public:
  // Once per button.
  void Add(HeldItemButton* button);
  // Takes the button off (and any that are gone).
  void Remove(HeldItemButton* button);
  // UpdatePress on each, over a snapshot: a button that runs out leaves the
  // list and may rebuild its panel from inside its own step.
  void Tick();
  // Ends every hold (each with its save).
  void StopHolds();
  // StopHolds and empties the list.
  void StopAll();
  // Empties the list.
  void Clear() { _buttons.clear(); }
  const std::vector<Engine::Ref<HeldItemButton>>& Buttons() const { return _buttons; }

 private:
  std::vector<Engine::Ref<HeldItemButton>> _buttons;
};

class HeldItemCellBase : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> itemName;
  Engine::Ref<Engine::Image> frame;
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> count;
  Engine::Ref<Engine::Text> value;

 protected:
  HeldItemCellBase() = default;
  HeldItemCellBase(const HeldItemCellBase&) = default;
  // The item's name in the colour of `quality` and its frame and icon (none
  // without a row), the units held and "+gain".
  void Show(const ::cfg::item::ItemCfg* item, int quality, std::int32_t held, std::int32_t gain);
  // Binds the button found on the cell's root (once a cell); its count
  // text is the cell's unless its template names another.
  void BindButton(HeldItemButton* button);
};

template <class Button>
class HeldItemCell : public HeldItemCellBase {
 public:
  Engine::Ref<Button> buttonHelper;

  // Once, as the list makes the cell.
  void Bind() {
    if (!buttonHelper) buttonHelper = sceneObject()->template GetComponent<Button>();
    BindButton(buttonHelper.Get());
  }

 protected:
  HeldItemCell() = default;
  // The button is found on the clone's own root.
  HeldItemCell(const HeldItemCell& other) : HeldItemCellBase(other) {}
};

// The list of one kind's rows; Cell has Bind() and Fill(const Row&).
template <class Row, class Cell>
class HeldItemGrid : public Engine::Component {
 public:
  Engine::Ref<Engine::ListView> list;
  // Called with each cell as it is filled (the screen registers its button).
  std::function<void(Cell&)> onFilled;

  void SetItems(std::vector<Row> rows) {
    Hook();
    _data = std::move(rows);
    if (!list) return;
    list->SetItemCount(static_cast<int>(_data.size()));
    list->RefreshShown();
  }
  // Shows no cell.
  void Clear() {
    _data.clear();
    if (list) list->SetItemCount(0);
  }
  const std::vector<Row>& Data() const { return _data; }
  // The cells showing a row, in row order.
  std::vector<Cell*> Shown() const {
    std::vector<Cell*> out;
    if (!list) return out;
    for (int i = 0; i < static_cast<int>(_data.size()); ++i)
      if (Engine::ListCell* cell = list->CellOf(i))
        if (auto* holder = cell->root->template GetComponent<Cell>()) out.push_back(holder);
    return out;
  }

 protected:
  HeldItemGrid() = default;
  // The hooks are the clone's own, set on its first use.
  HeldItemGrid(const HeldItemGrid& other) : Component(other), list(other.list) {}
  // Once, on the first SetItems (a kind binds its own buttons here).
  virtual void OnHooked() {}

 private:
  void Hook() {
    if (_hooked) return;
    _hooked = true;
    OnHooked();
    if (!list) return;
    Engine::Ref<HeldItemGrid> self(this);
    list->onCellCreated = [](Engine::ListCell& cell) {
      if (auto* holder = cell.root->template GetComponent<Cell>()) holder->Bind();
    };
    list->onFillCell = [self](Engine::ListCell& cell) {
      HeldItemGrid* grid = self.Get();
      auto* holder = cell.root->template GetComponent<Cell>();
      if (grid == nullptr || holder == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_data.size())) return;
      holder->Fill(grid->_data[static_cast<std::size_t>(cell.index)]);
      if (grid->onFilled) grid->onFilled(*holder);
    };
  }

  std::vector<Row> _data;
  bool _hooked = false;
};

// Declares a cell kind's elements for templates: "itemName", "frame",
// "icon", "count", "value" (the button is the one on the cell's root).
template <class Definition>
void DeclareHeldItemCell(Definition&& d) {
  d.Reference("itemName", &HeldItemCellBase::itemName)
      .Reference("frame", &HeldItemCellBase::frame)
      .Reference("icon", &HeldItemCellBase::icon)
      .Reference("count", &HeldItemCellBase::count)
      .Reference("value", &HeldItemCellBase::value);
}

}  // namespace App::Runtime::View
