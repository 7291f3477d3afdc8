#pragma once
// The rewards grid: one cell (a copy of the cell template, an
// ItemGainsHolder) per row of Data under `content`, filled in row order.
// The dialogs that show rewards and a few screens of their own hand it rows
// with SetItems.
//
// Template: {"type": "ItemGainsScrollView", "content": "Viewport/Content",
//            "cellTemplate": "Viewport/Content/Cell"} with the cell template
// inactive; its layout group places the cells.
#include <cstddef>
#include <memory>
#include <vector>

#include "game/systems/views/gains/ItemGainsData.h"
#include "game/systems/views/gains/ItemGainsHolder.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/RectTransform.h"

namespace App::Runtime::View {

class ItemGainsScrollView : public Engine::ComponentOf<ItemGainsScrollView> {
 public:
  using Rows = std::vector<ItemGainsData>;

  ItemGainsScrollView() = default;
  // A copy starts without rows and without cells of its own.
  ItemGainsScrollView(const ItemGainsScrollView& other)
      : ComponentOf(other), content(other.content), cellTemplate(other.cellTemplate) {}

  // Waits, checking once per frame, until the grid has started, then shows
  // these rows (the list object itself is kept). Returns at once.
  void SetItems(std::shared_ptr<Rows> items);
  // The rows shown (none before the first SetItems has taken effect).
  const std::shared_ptr<Rows>& Data() const { return _data; }
  // True once the grid has set itself up.
  bool IsInitialized() const { return _initialized; }
  // The cells in use, in row order.
  std::vector<ItemGainsHolder*> Cells() const;

  Engine::Ref<Engine::RectTransform> content;
  Engine::Ref<ItemGainsHolder> cellTemplate;

  static void Register();

 protected:
  void Start() override;

 private:
  static Engine::Task<void> Apply(Engine::Ref<ItemGainsScrollView> self, std::shared_ptr<Rows> items);
  void Rebuild();

  std::shared_ptr<Rows> _data;
  std::vector<Engine::Ref<ItemGainsHolder>> _cells;
  bool _initialized = false;
};

}  // namespace App::Runtime::View
