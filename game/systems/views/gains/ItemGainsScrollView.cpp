/*
 * Shows a list of reward rows in a pool of cells cloned from a template. SetItems starts a
 * coroutine that waits for Start, stores the list and rebuilds. The rebuild adds the cells that
 * are lacking, fills them in row order and hides the surplus, which stays in the pool for a longer
 * list later.
 */
#include "game/systems/views/gains/ItemGainsScrollView.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;

void ItemGainsScrollView::Start() {
  _initialized = true;
  if (!IsNull(cellTemplate) && cellTemplate->sceneObject() != nullptr) cellTemplate->sceneObject()->SetActive(false);
}

void ItemGainsScrollView::SetItems(std::shared_ptr<Rows> items) {
  Apply(this, std::move(items)).Forget();
}

Engine::Task<void> ItemGainsScrollView::Apply(Engine::Ref<ItemGainsScrollView> self, std::shared_ptr<Rows> items) {
  // Also true once the grid is gone, so the wait ends then too and the null check after it
  // returns.
  const auto started = [self] {
    ItemGainsScrollView* g = self.Get();
    return g == nullptr || g->_initialized;
  };
  if (!started()) co_await Engine::Tasks::WaitUntil(started);
  ItemGainsScrollView* grid = self.Get();
  if (grid == nullptr) co_return;
  grid->_data = items ? std::move(items) : std::make_shared<Rows>();
  grid->Rebuild();
}

void ItemGainsScrollView::Rebuild() {
  if (IsNull(cellTemplate) || cellTemplate->sceneObject() == nullptr) return;
  Engine::Transform* parent = !IsNull(content) ? static_cast<Engine::Transform*>(content.Get())
                                               : cellTemplate->sceneObject()->transform()->parent();
  const std::size_t count = _data ? _data->size() : 0;
  // Destroyed cells go first: the loops below count on live cells and use each one without a null
  // test.
  std::erase_if(_cells, [](const auto& c) { return IsNull(c); });
  // With 3 cells and 5 rows, two copies are made, Cell3 and Cell4. With 5 cells and 2 rows none is
  // made, and the last three are hidden below.
  while (_cells.size() < count) {
    auto copy = Engine::Instantiate(*cellTemplate->sceneObject(), parent);
    copy->SetName("Cell" + std::to_string(_cells.size()));
    _cells.push_back(copy->GetComponent<ItemGainsHolder>());
  }
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    ItemGainsHolder* cell = _cells[i].Get();
    // Activated before it is filled: a copy of the inactive template binds its elements when it
    // wakes, and the fill skips elements that are not bound.
    cell->sceneObject()->SetActive(i < count);
    if (i < count) cell->UpdateViews((*_data)[i]);
  }
}

std::vector<ItemGainsHolder*> ItemGainsScrollView::Cells() const {
  std::vector<ItemGainsHolder*> out;
  const std::size_t count = _data ? _data->size() : 0;
  for (const auto& cell : _cells) {
    // The cells past the row count are the hidden surplus, so the list stops before them.
    if (out.size() == count) break;
    if (ItemGainsHolder* c = cell.Get()) out.push_back(c);
  }
  return out;
}

void ItemGainsScrollView::Register() {
  Engine::ComponentRegistry::Define<ItemGainsScrollView>("ItemGainsScrollView")
      .Reference("content", &ItemGainsScrollView::content)
      .Reference("cellTemplate", &ItemGainsScrollView::cellTemplate);
}

}  // namespace App::Runtime::View
