/*
 * Fills the recycled cells of the chapter grid and carries out their clicks. SetItems stores the
 * chapters and hands the list a count; the list then calls back through the hook set by Hook,
 * which picks the item for the cell's index and passes it to UpdateViews. Lock state, passed
 * endings and today's skips are read from the chapter model at each fill, so a change shows only
 * after a refill. The click handlers are static and work from ids, and a finished skip is
 * announced by an event.
 */
#include "game/views/chapter/ChapterGridAdapter.h"

#include <algorithm>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"
#include "framework/ui/core/UIManager.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/ImmortalSelectView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void MyGridItemViewsHolder::UpdateViews(const ChapterGridInfo& model) {
  auto& tables = ConfigManager::Tables();
  // Both rows are used without a null check, so an item must name a chapter that exists in both
  // tables.
  const auto& cfg = tables.ChapterInfo().Get(model.ChapterId);
  const auto& endings = tables.ChapterEnding().Get(model.ChapterId);
  auto& architecture = QXArchitecture::Interface();
  auto* chapters = architecture.GetModel<ChapterManagerModel>();
  auto* system = architecture.GetSystem<ChapterManagerSystem>();
  _chapterId = model.ChapterId;

  if (ChapterTitleImage) {
    // A recycled cell drops the picture of the chapter it showed before.
    Engine::Ref<MyGridItemViewsHolder> self(this);
    // Numbers this fill so that a late load can tell it is stale: if fill 1 is still loading when
    // the cell is reused for another chapter, _fills becomes 2 and the first sprite is dropped.
    const std::uint64_t fill = ++_fills;
    // Everything the coroutine needs comes in as parameters, which its frame keeps. Captures would
    // live in the temporary lambda, which is gone once this statement ends, while the load may
    // still be suspended.
    [](Engine::Ref<MyGridItemViewsHolder> self, std::uint64_t fill, std::string path) -> Engine::Task<void> {
      auto sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(std::move(path));
      MyGridItemViewsHolder* cell = self.Get();
      if (cell == nullptr || cell->_fills != fill || sprite == nullptr || !cell->ChapterTitleImage) co_return;
      cell->ChapterTitleImage->SetSprite(sprite);
    }(self, fill, model.TitleImagePath).Forget();
  }
  if (ChapterBrief) ChapterBrief->SetText(model.ChapterBrief);
  const std::int32_t id = cfg.Id();
  const std::int32_t difficulty = cfg.Difficulty();
  // The handlers copy the id and difficulty, so a click depends on neither the config row nor the
  // item passed in.
  OnClick(EntryButton, *this, [id, difficulty](MyGridItemViewsHolder&) { OnEntryButtonClick(id, difficulty); });
  OnClick(SkipButton, *this, [id, difficulty](MyGridItemViewsHolder&) { OnSkipButtonClick(id, difficulty); });

  bool unlocked = false;
  bool skippable = false;
  std::int32_t skipsToday = 0;
  // Without the model the chapter stays locked, unskippable and at 0 skips; an id missing from a
  // dictionary gives the same defaults.
  if (chapters != nullptr) {
    auto& unlocks = chapters->GetChapterUnlockDict();
    if (auto it = unlocks.find(id); it != unlocks.end()) unlocked = it->second;
    auto& passed = chapters->GetPassedEndingDict();
    // One passed ending of the chapter is enough to allow skipping; an ending absent from the
    // dictionary counts as not passed.
    skippable = std::any_of(endings.EndingList().begin(), endings.EndingList().end(), [&passed](std::int32_t e) {
      auto it = passed.find(e);
      return it != passed.end() && it->second;
    });
    auto& skips = chapters->GetChapterSkipDict();
    if (auto it = skips.find(id); it != skips.end()) skipsToday = it->second;
  }
  // The grey look the cell template keeps on its material container.
  std::shared_ptr<Engine::Material> grey = MaterialContainer ? Engine::UIMaterial::Of(MaterialContainer.Get()) : nullptr;
  if (grey == nullptr) grey = Engine::Material::Grey();

  if (LockMask) LockMask->sceneObject()->SetActive(!unlocked);
  if (HintText) HintText->SetText(system != nullptr ? system->GetUnlockHintText(id) : std::string());
  if (EntryButton) {
    EntryButton->SetInteractable(unlocked);
    // A null material takes the grey off again, which matters because the same cell may have shown
    // a locked chapter before.
    if (auto* image = EntryButton->sceneObject()->GetComponent<Engine::Image>())
      Engine::UIMaterial::Set(image, unlocked ? nullptr : grey);
  }
  // The skip lock covers chapters with no passed ending. It reacts to a tap only when the chapter
  // itself is unlocked, and then shows the chapter's hint.
  if (SkipLock) {
    SkipLock->sceneObject()->SetActive(!skippable);
    if (auto* lockButton = SkipLock->sceneObject()->GetComponent<Engine::Button>()) {
      lockButton->SetInteractable(unlocked);
      OnClick(Engine::Ref<Engine::Button>(lockButton), *this, [id](MyGridItemViewsHolder&) { OnSkipLockButtonClick(id); });
    }
  }
  if (SkipButton) {
    SkipButton->SetInteractable(skippable);
    if (auto* image = SkipButton->sceneObject()->GetComponent<Engine::Image>()) {
      image->SetRaycastTarget(skippable);
      Engine::UIMaterial::Set(image, skippable ? nullptr : grey);
    }
  }
  if (AdIcon) AdIcon->sceneObject()->SetActive(skippable);
  // Used over allowed: 2 skips today with a SkipTime of 3 reads "2/3".
  if (SkipCountText) SkipCountText->SetText(std::to_string(skipsToday) + "/" + std::to_string(cfg.SkipTime()));
}

// The new life is set up before any view opens, and this happens even when there is no UI manager
// to switch screens.
void MyGridItemViewsHolder::OnEntryButtonClick(std::int32_t chapterId, std::int32_t difficulty) {
  LifeRules::EnterChapter(chapterId, difficulty);
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) return;
  ui->CloseView<MainCityView>();
  ui->OpenView<ImmortalSelectView>().Forget();
  ui->CloseView<ChapterSelectView>();
}

// The daily limit is checked before the ad starts, so a player with no skips left gets the toast
// and no ad.
void MyGridItemViewsHolder::OnSkipButtonClick(std::int32_t chapterId, std::int32_t difficulty) {
  auto* system = QXArchitecture::Interface().GetSystem<ChapterManagerSystem>();
  if (system == nullptr || !system->CheckSkipTime(chapterId)) {
    ViewKit::Toast(kSkipsUsedUp);
    return;
  }
  // The callback holds only the two numbers and looks the system up again, so it doesn't rely on
  // the cell still existing when the ad ends. The event follows SkipChapter so that listeners
  // refill from the updated state.
  SDKHelper::WatchRewardAd(
      [chapterId, difficulty](bool ok) {
        if (!ok) return;
        auto& architecture = QXArchitecture::Interface();
        if (auto* s = architecture.GetSystem<ChapterManagerSystem>()) s->SkipChapter(chapterId, difficulty);
        architecture.SendEvent(System::ChapterSkipEvent{});
      },
      kSkipAd);
}

void MyGridItemViewsHolder::OnSkipLockButtonClick(std::int32_t chapterId) {
  // A chapter without a row gives an empty hint text.
  const auto* row = ConfigManager::Tables().ChapterInfo().GetOrDefault(chapterId);
  ViewKit::Toast(row != nullptr ? row->HintText() : std::string());
}

// ---- the grid ----

void ChapterGridAdapter::Hook() {
  // With no list yet _hooked stays false, so the next SetItems tries again.
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<ChapterGridAdapter> self(this);
  list->onFillCell = [self](Engine::ListCell& cell) {
    ChapterGridAdapter* grid = self.Get();
    auto* holder = cell.root->GetComponent<MyGridItemViewsHolder>();
    // Leaves the cell as it is when the adapter is gone, the cell has no holder or the index lies
    // outside the current items.
    if (grid == nullptr || holder == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_items.size())) return;
    // Named after the item it shows, so that a path names a chapter's cell.
    cell.root->SetName("Cell" + std::to_string(cell.index));
    holder->UpdateViews(grid->_items[static_cast<std::size_t>(cell.index)]);
  };
}

// The items are replaced before the list is told the count, because the fill hook reads _items
// when cells are refreshed.
void ChapterGridAdapter::SetItems(std::vector<ChapterGridInfo> items) {
  Hook();
  _items = std::move(items);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_items.size()));
  list->RefreshShown();
  list->Refresh();
}

MyGridItemViewsHolder* ChapterGridAdapter::ShownCell(int item) const {
  Engine::ListCell* cell = list ? list->CellOf(item) : nullptr;
  return cell != nullptr ? cell->root->GetComponent<MyGridItemViewsHolder>() : nullptr;
}

// Asks for each item in turn, so the cost grows with all items, not just the shown ones.
std::vector<MyGridItemViewsHolder*> ChapterGridAdapter::Cells() const {
  std::vector<MyGridItemViewsHolder*> out;
  for (int i = 0; i < static_cast<int>(_items.size()); ++i)
    if (MyGridItemViewsHolder* c = ShownCell(i)) out.push_back(c);
  return out;
}

// Accepts 0 to size - 1, so with 5 items both -1 and 5 are ignored. The target is recorded only
// when the list accepts the scroll.
void ChapterGridAdapter::SmoothScrollTo(int item, float duration) {
  if (!list || item < 0 || item >= static_cast<int>(_items.size())) return;
  if (list->SmoothScrollTo(item, duration)) _scrollTarget = item;
}

void ChapterGridAdapter::Register() {
  using H = MyGridItemViewsHolder;
  Engine::ComponentRegistry::Define<H>("MyGridItemViewsHolder")
      .Reference("ChapterTitleImage", &H::ChapterTitleImage)
      .Reference("ChapterBrief", &H::ChapterBrief)
      .Reference("SkipButton", &H::SkipButton)
      .Reference("SkipCountText", &H::SkipCountText)
      .Reference("SkipLock", &H::SkipLock)
      .Reference("AdIcon", &H::AdIcon)
      .Reference("EntryButton", &H::EntryButton)
      .Reference("LockMask", &H::LockMask)
      .Reference("HintText", &H::HintText)
      .Reference("MaterialContainer", &H::MaterialContainer);
  Engine::ComponentRegistry::Define<ChapterGridAdapter>("ChapterGridAdapter").Reference("list", &ChapterGridAdapter::list);
}

}  // namespace App::Runtime::View
