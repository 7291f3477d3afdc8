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
  Apply(std::static_pointer_cast<ItemGainsScrollView>(Engine::Share(this)), std::move(items)).Forget();
}

Engine::Task<void> ItemGainsScrollView::Apply(std::weak_ptr<ItemGainsScrollView> self, std::shared_ptr<Rows> items) {
  if (auto grid = self.lock(); !IsNull(grid) && !grid->_initialized) {
    grid.reset();
    co_await Engine::Tasks::WaitUntil([self] {
      auto g = self.lock();
      return IsNull(g) || g->_initialized;
    });
  }
  auto grid = self.lock();
  if (IsNull(grid)) co_return;
  grid->_data = items ? std::move(items) : std::make_shared<Rows>();
  grid->Rebuild();
}

void ItemGainsScrollView::Rebuild() {
  if (IsNull(cellTemplate) || cellTemplate->sceneObject() == nullptr) return;
  Engine::Transform* parent = !IsNull(content) ? static_cast<Engine::Transform*>(content.get())
                                               : cellTemplate->sceneObject()->transform()->parent();
  const std::size_t count = _data ? _data->size() : 0;
  std::erase_if(_cells, [](const auto& c) { return IsNull(c.lock()); });
  while (_cells.size() < count) {
    auto copy = Engine::Instantiate(*cellTemplate->sceneObject(), parent);
    copy->SetName("Cell" + std::to_string(_cells.size()));
    auto* holder = copy->GetComponent<ItemGainsHolder>();
    _cells.push_back(Engine::Share(holder));
  }
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    auto cell = _cells[i].lock();
    cell->sceneObject()->SetActive(i < count);
    if (i < count) cell->UpdateViews((*_data)[i]);
  }
}

std::vector<ItemGainsHolder*> ItemGainsScrollView::Cells() const {
  std::vector<ItemGainsHolder*> out;
  const std::size_t count = _data ? _data->size() : 0;
  for (const auto& weak : _cells) {
    if (out.size() == count) break;
    if (auto c = weak.lock(); !IsNull(c)) out.push_back(c.get());
  }
  return out;
}

void ItemGainsScrollView::Register() {
  Engine::ComponentRegistry::Define<ItemGainsScrollView>("ItemGainsScrollView")
      .Reference("content", &ItemGainsScrollView::content)
      .Reference("cellTemplate", &ItemGainsScrollView::cellTemplate);
}

}  // namespace App::Runtime::View
