#pragma once
// What the shop screens share: a repeating timer, the watch of one
// currency's count, and the price labels of real-money packs.
//
//   _tick.Start(1.0f, [weak] { if (auto v = weak.lock()) v->Tick(); }, ViewObject());
//   _tick.Cancel();                                   // on close
//   _currency.Watch("LingYu", [weak](std::int32_t n) { ... });
//   label->SetText(ShopKit::YuanText(650));           // "6.5元"
//
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/items/Item.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/Timer.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View::ShopKit {

// A timer that runs its tick every `period` seconds on its clock until it
// is cancelled, replaced by the next Start or its owner is destroyed. The
// first tick comes `firstDelay` seconds after Start (the period when
// negative). Destroying the handle cancels it.
class LoopTimer {
 public:
  LoopTimer() = default;
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;
  ~LoopTimer() { Cancel(); }

  void Start(float period, std::function<void()> tick, const Engine::Object* owner = nullptr,
             Engine::TimeMode mode = Engine::TimeMode::Unscaled, float firstDelay = -1.0f);
  void Cancel();
  bool IsRunning() const;
  // Ticks run since the last Start.
  int Ticks() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

// A countdown of `seconds` on unscaled time: `onSecond` with the whole
// seconds left each time that number changes (first at the next update
// point), then `onDone` once when it has run out (a period of 0 or less
// ends at the first update). Cancelled by the next Start, Cancel or the
// handle's end.
class Countdown {
 public:
  void Start(double seconds, std::function<void(std::int64_t)> onSecond, std::function<void()> onDone,
             const Engine::Object* owner = nullptr);
  void Cancel() { _loop.Cancel(); }
  bool IsRunning() const { return _loop.IsRunning(); }

 private:
  LoopTimer _loop;
};

// Follows the count of the one item with a flag ("JiFen", "LingYu"):
// watching another flag first stops the earlier watch.
class CurrencyWatch {
 public:
  CurrencyWatch() = default;
  CurrencyWatch(const CurrencyWatch&) = delete;
  CurrencyWatch& operator=(const CurrencyWatch&) = delete;
  ~CurrencyWatch() { Stop(); }

  void Watch(std::string flag, std::function<void(std::int32_t)> onChange);
  void Stop();
  const std::string& Flag() const { return _flag; }

 private:
  std::string _flag;
  ItemHasEvent::Callback _callback;
};

// cents / 100 as a single-precision number written the shortest way that
// reads back the same (600 gives "6", 650 "6.5", 99 "0.99", 1 "0.01").
std::string Yuan(std::int32_t cents);
// "{0}元" with Yuan(cents).
std::string YuanText(std::int32_t cents);

// The held count of an item (0 when not held).
std::int32_t Held(std::int32_t itemId);

// Plays `animation` once on track 0 and runs `done` once when it ends. A
// missing figure or animation ends at the next update point (the screen
// never waits on art that is not there). Showing the figure is the
// caller's.
void PlayOnce(Engine::SkeletalFigure* figure, const std::string& animation, std::function<void()> done);
// Loops `animation` on track 0 when the figure has it.
void PlayLoop(Engine::SkeletalFigure* figure, const std::string& animation);

// A virtualised grid or list of rows of Data over the ListView `list`: one
// Cell per shown cell (made by the ListView's reuse: CollectViews once per
// object, UpdateViews on every binding; the cell's destructor is its
// OnBeforeDestroy). Self is the component registered under the grid's name.
template <class Self, class Data, class Cell>
class ShopGrid : public Engine::ComponentOf<Self> {
 public:
  ShopGrid() = default;
  ShopGrid(const ShopGrid& other) : Engine::ComponentOf<Self>(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  // Replaces the rows with a copy of `rows`.
  void SetItems(std::vector<Data> rows) {
    Hook();
    _data = std::move(rows);
    if (!list) return;
    list->SetItemCount(static_cast<int>(_data.size()));
    list->RefreshShown();
  }
  void AddItemsAt(int index, const std::vector<Data>& rows) {
    Hook();
    index = std::clamp(index, 0, static_cast<int>(_data.size()));
    _data.insert(_data.begin() + index, rows.begin(), rows.end());
    if (list) list->InsertItems(index, static_cast<int>(rows.size()));
  }
  void RemoveItemsFrom(int index, int count) {
    Hook();
    if (index < 0 || index >= static_cast<int>(_data.size()) || count <= 0) return;
    count = std::min(count, static_cast<int>(_data.size()) - index);
    _data.erase(_data.begin() + index, _data.begin() + index + count);
    if (list) list->RemoveItems(index, count);
  }
  const std::vector<Data>& Rows() const { return _data; }
  // The cells showing a row, in row order.
  std::vector<Cell*> Shown() const {
    std::vector<Cell*> out;
    if (!list) return out;
    for (int i = 0; i < static_cast<int>(_data.size()); ++i)
      if (Engine::ListCell* cell = list->CellOf(i))
        if (auto* c = cell->template Holder<Cell>()) out.push_back(c);
    return out;
  }
  void ScrollToTop() {
    if (list) list->SetScrollOffset(0);
  }

 private:
  void Hook() {
    if (_hooked || !list) return;
    _hooked = true;
    Engine::Ref<Self> self(static_cast<Self*>(this));
    list->onCellCreated = [](Engine::ListCell& cell) {
      auto holder = std::make_shared<Cell>();
      holder->CollectViews(*cell.root);
      cell.holder = holder;
    };
    list->onFillCell = [self](Engine::ListCell& cell) {
      Self* grid = self.Get();
      auto* holder = cell.template Holder<Cell>();
      if (grid == nullptr || holder == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_data.size()))
        return;
      holder->UpdateViews(grid->_data[static_cast<std::size_t>(cell.index)]);
    };
  }

  std::vector<Data> _data;
  bool _hooked = false;
};

}  // namespace App::Runtime::View::ShopKit
