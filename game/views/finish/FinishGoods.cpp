/*
 * Fills a scroll list with item rows, cloning a template cell when the pool is too small and
 * reusing the clones on later calls. SetItems stores the rows and shows or hides each cell; ShowUI
 * then starts a task that sets the count first and the images as they load. Register makes both
 * component kinds and their element fields known to templates.
 */
#include "game/views/finish/FinishGoods.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

void GoodsItemHolder::ShowUI(const SVec2& row) {
  _row = row;
  // The task gets a Ref instead of a bare pointer, so it can notice that the cell was destroyed
  // during a load.
  LoadAsync(Engine::Ref<GoodsItemHolder>(this), row).Forget();
}

Engine::Task<void> GoodsItemHolder::LoadAsync(Engine::Ref<GoodsItemHolder> self, SVec2 row) {
  const auto* cfg = ItemHelper::GetItemCfg(row.ID);
  GoodsItemHolder* h = self.Get();
  if (h == nullptr || cfg == nullptr) co_return;
  // A reused cell may still show the marker of its previous item, so it is hidden until this
  // item's own marker has loaded.
  if (h->suiPianImage) h->suiPianImage->sceneObject()->SetActive(false);
  if (h->textNum) h->textNum->SetText(std::to_string(row.Num));
  // The id is captured by value, so a click depends on neither the task's locals nor the config
  // row.
  OnClick(h->tipBtn, *h, [id = row.ID](GoodsItemHolder&) {
    auto param = std::make_shared<CommonItemTipViewParam>();
    param->ItemId = id;
    param->pos = {0.0f, -357.0f, 0.0f};
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<CommonItemTipView>(param).Forget();
  });
  // What the images need is copied out of the config row before the first await; cfg is not
  // touched after it.
  const auto quality = cfg->Quality();
  // Both conditions must hold: type 1 with bag type 2 gets no marker.
  const bool piece = cfg->Type() == 1 && cfg->BagType() == 1;
  const std::string atlas = cfg->AltasName();
  const std::string icon = cfg->Icon();
  if (!icon.empty() && h->imgIcon) co_await LoadSpriteHelper::LoadSpriteByRes(h->imgIcon.Get(), atlas, icon);
  auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
  // The pointer may dangle after an await, so it is fetched again before the next use.
  h = self.Get();
  if (h == nullptr) co_return;
  if (h->imgBG) LoadSpriteHelper::LoadSpriteByRes(h->imgBG.Get(), frame);
  if (piece && h->suiPianImage) {
    auto mark = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
    h = self.Get();
    if (h == nullptr || !h->suiPianImage) co_return;
    h->suiPianImage->sceneObject()->SetActive(true);
    LoadSpriteHelper::LoadSpriteByRes(h->suiPianImage.Get(), mark);
  }
}

void FinishGoodsScrollView::SetItems(std::vector<SVec2> rows) {
  _data = std::move(rows);
  if (!cellTemplate || cellTemplate->sceneObject() == nullptr) return;
  Engine::Transform* parent =
      content ? static_cast<Engine::Transform*>(content.Get()) : cellTemplate->sceneObject()->transform()->parent();
  // Destroyed cells go first, because the loops below count and dereference the entries. With 3
  // live cells and 5 rows, Cell3 and Cell4 are added; a next call with 2 rows hides the last three
  // and keeps them for reuse.
  std::erase_if(_cells, [](const auto& c) { return !c; });
  while (_cells.size() < _data.size()) {
    auto copy = Engine::Instantiate(*cellTemplate->sceneObject(), parent);
    copy->SetName("Cell" + std::to_string(_cells.size()));
    _cells.push_back(copy->GetComponent<GoodsItemHolder>());
  }
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    _cells[i]->sceneObject()->SetActive(i < _data.size());
    if (i < _data.size()) _cells[i]->ShowUI(_data[i]);
  }
}

std::vector<GoodsItemHolder*> FinishGoodsScrollView::Cells() const {
  std::vector<GoodsItemHolder*> out;
  // The pool can be longer than the data, so the hidden spare cells at its end are left out.
  for (std::size_t i = 0; i < _cells.size() && i < _data.size(); ++i) out.push_back(_cells[i].Get());
  return out;
}

void FinishGoodsScrollView::Register() {
  Engine::ComponentRegistry::Define<GoodsItemHolder>("GoodsItemHolder")
      .Reference("imgIcon", &GoodsItemHolder::imgIcon)
      .Reference("imgBG", &GoodsItemHolder::imgBG)
      .Reference("textNum", &GoodsItemHolder::textNum)
      .Reference("tipBtn", &GoodsItemHolder::tipBtn)
      .Reference("suiPianImage", &GoodsItemHolder::suiPianImage);
  Engine::ComponentRegistry::Define<FinishGoodsScrollView>("FinishGoodsScrollView")
      .Reference("content", &FinishGoodsScrollView::content)
      .Reference("cellTemplate", &FinishGoodsScrollView::cellTemplate);
}

}  // namespace App::Runtime::View
