/*
 * Fills the cells of the partner screens: heroine heads, gifts with their hold-to-give button, and
 * the rows of the heroine list. The list widgets share one pattern: SetItems hooks the callbacks
 * once, stores the data, then tells the list its count, and the list calls back to fill a cell by
 * index. Cells are reused, so a sprite load checks the cell's ID again before it sets the picture.
 * Taps look up the open screen at that moment, and gift buttons reach theirs through a weak
 * pointer.
 */
#include "game/views/partner/PartnerWidgets.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIManager;
using ZEL::Manager::ResManager;
namespace {

// The open screen of type V, or null if there is no manager, no such screen, or it is closing.
// Callers thus need a single null check.
template <class V>
std::shared_ptr<V> OpenScreen() {
  auto* ui = UIManager::Instance();
  auto view = ui == nullptr ? nullptr : ui->GetSingletonView<V>();
  return view != nullptr && !view->IsClosing() ? view : nullptr;
}

// The icon comes from the heroine's first row, whatever stage she is at. An empty result means
// there is no picture to load, and the heads then leave theirs as it is.
std::string HeadSpriteOf(std::int32_t partnerID) {
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  if (model == nullptr) return {};
  auto rows = model->partnerDefines.find(partnerID);
  if (rows == model->partnerDefines.end() || rows->second.empty() || rows->second.front() == nullptr) return {};
  return rows->second.front()->IconImageResources();
}

// The id is read from the head when the tap comes, not when the handler is made, so a reused head
// picks the heroine it shows by then.
void BindHeadTap(FemaleHead& head, std::function<void(std::int32_t)> pick) {
  OnClick(head.btn, head, [pick = std::move(pick)](FemaleHead& h) { pick(h.ID); });
}

}  // namespace

// ---- the heads ----

void FemaleHeadController::Show() {
  auto screen = OpenScreen<PartnerView>();
  BindHeadTap(*this, [](std::int32_t id) {
    // A tap on the heroine already shown does nothing, which spares unloading and reloading her
    // figure.
    if (auto view = OpenScreen<PartnerView>(); view != nullptr && view->PartnerID() != id) view->SetPartnerID(id);
  });
  if (isSelected) isSelected->SetActive(screen != nullptr && screen->PartnerID() == ID);
  const std::string sprite = HeadSpriteOf(ID);
  if (!head || sprite.empty()) return;
  // Self and id travel as parameters because the coroutine outlives this lambda object; captures
  // would be gone after the first wait.
  [](Engine::Ref<FemaleHead> self, std::int32_t id, std::string sprite) -> Engine::Task<void> {
    auto loaded = co_await ResManager::LoadSpriteAsync(PartnerView::kAtlas, sprite);
    // A head refilled for another heroine meanwhile keeps the newer picture.
    FemaleHead* h = self.Get();
    if (h == nullptr || h->ID != id || !h->head || loaded == nullptr) co_return;
    h->head->SetSprite(loaded);
  }(Engine::Ref<FemaleHead>(this), ID, sprite)
      .Forget();
}

// The same head for the choice screen, with its own screen type and atlas. It sets the picture at
// once or not at all: if the atlas is not complete yet, the head keeps what it had.
void StarFemaleHeadController::Show() {
  auto screen = OpenScreen<HeroineSelectView>();
  BindHeadTap(*this, [](std::int32_t id) {
    if (auto view = OpenScreen<HeroineSelectView>(); view != nullptr && view->PartnerID() != id) view->SetPartnerID(id);
  });
  if (isSelected) isSelected->SetActive(screen != nullptr && screen->PartnerID() == ID);
  // The choice screen holds the atlas loaded: the picture comes at once.
  const std::string sprite = HeadSpriteOf(ID);
  if (!head || sprite.empty()) return;
  if (auto atlas = ResManager::LoadSpriteAtlasAsync(HeroineSelectView::kAtlas); atlas.IsCompleted())
    if (auto loaded = atlas.Result(); loaded != nullptr)
      if (auto s = loaded->GetSprite(sprite)) head->SetSprite(s);
}

// Sets the fill callback once. Without a list it returns before _hooked is set, so a later
// SetItems tries again.
void FemaleHeadListAdapter::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<FemaleHeadListAdapter> self(this);
  list->onFillCell = [self](Engine::ListCell& cell) {
    FemaleHeadListAdapter* heads = self.Get();
    auto* head = cell.root->GetComponent<FemaleHead>();
    // The list may ask for an index outside the current ids; such a cell is left as it is.
    if (heads == nullptr || head == nullptr || cell.index < 0 || cell.index >= static_cast<int>(heads->_ids.size())) return;
    head->UpdateContent(heads->_ids[static_cast<std::size_t>(cell.index)]);
  };
}

// The order counts: the callback and _ids have to be in place before SetItemCount, since filling
// reads both. RefreshShown redraws the visible heads even when the ids are unchanged, which
// PartnerView relies on to move the selected mark.
void FemaleHeadListAdapter::SetItems(std::vector<std::int32_t> ids) {
  Hook();
  _ids = std::move(ids);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_ids.size()));
  list->RefreshShown();
}

void FemaleHeadListAdapter::ScrollTo(int index) {
  if (list) list->ScrollTo(index);
}

// Null when the list has no cell for the index, so callers have to check.
FemaleHead* FemaleHeadListAdapter::HeadAt(int index) {
  if (!list) return nullptr;
  Engine::ListCell* cell = list->CellOf(index);
  return cell == nullptr ? nullptr : cell->root->GetComponent<FemaleHead>();
}

// ---- the gifts ----

void GiftItemButtonHelper::Use() {
  // One gift from the button. The held time grows by the frame's deltaTime only when the gift was
  // given, so refused gifts bring no hold effects. At 0.1 seconds a frame the third gift makes 0.3
  // and shows the first effect, the sixth makes 0.6 and shows both.
  auto view = screen.lock();
  auto* system = QXArchitecture::Interface().GetSystem<PartnerSystem>();
  if (view == nullptr || view->IsClosing() || system == nullptr) return;
  // At full favour the player gets a message and the gift is not spent.
  if (system->IsFavorabilityFull()) {
    ViewKit::Toast(PartnerView::kFull);
    return;
  }
  view->ShowLoveEffect();
  if (!system->GiveGift(itemID, isDouble)) return;
  time += Engine::Time::deltaTime();
  view->ShowHoldEffects(time);
  RefreshCount(false);
}

// The gift is used up: the next press starts from 0, and the screen fetches its gifts again, which
// takes the cell out of the list.
void GiftItemButtonHelper::RunOut() {
  time = 0.0f;
  auto view = screen.lock();
  if (view != nullptr && !view->IsClosing()) view->OnOpenGiftPanelClick();
}

// Fills a gift cell. The item comes from the gift row, or straight from the item table when there
// is no such row, and the favour shown is then 0. An item the player does not hold counts as 0.
void GiftItemHolder::Fill(const GiftData& gift) {
  const auto* giftRow = ConfigManager::Tables().Gift().GetOrDefault(gift.giftID);
  const auto* item = giftRow != nullptr ? giftRow->ItemID_Ref() : ItemHelper::GetItemCfg(gift.giftID);
  if (doubleTag) doubleTag->SetActive(gift.isDouble);
  Item* held = ItemHelper::GetItem(gift.giftID);
  Show(item, item != nullptr ? static_cast<int>(item->Quality()) : 0, held != nullptr ? held->LeftNum() : 0,
       giftRow != nullptr ? giftRow->AddFavorability() : 0);
  if (buttonHelper) {
    // A reused cell may still show the effect of its former gift. Id and double flag are renewed
    // as well, since Use gives exactly these two.
    if (buttonHelper->cardEffect) buttonHelper->cardEffect->sceneObject()->SetActive(false);
    buttonHelper->itemID = gift.giftID;
    buttonHelper->isDouble = gift.isDouble;
    buttonHelper->itemCount = held != nullptr ? held->LeftNum() : 0;
  }
}

// ---- the heroine list ----

void PartnerItemHolder::CollectViews() {
  // Found on the cell's own object, which is why selfButton has no entry in
  // RegisterPartnerWidgets. It runs when the cell is created, before Fill and the tap handler need
  // it.
  selfButton = sceneObject()->GetComponent<Engine::Button>();
}

// Fills one row of the heroine list. ID is set first, because the tap and the icon load below go
// by it.
void PartnerItemHolder::Fill(const PartnerItemData& entry) {
  ID = entry.partnerID;
  // The entry's name is the row's Name, which names her name plate sprite
  // ("Name_SuWanQing"): the row's PartnerName is what a player reads.
  if (name) {
    auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
    const auto* row = model != nullptr ? model->GetCurPartnerDefineByPartnerID(entry.partnerID) : nullptr;
    name->SetText(row != nullptr && !row->PartnerName().empty() ? row->PartnerName() : entry.partnerName);
  }
  if (curStage) curStage->SetText(entry.curStageName);
  if (nextStage) nextStage->SetText(entry.nextStageName);
  // Progress within the stage: 30 of 120 gives 0.25 and "30/120". The test for a need above 0 also
  // keeps the division from having a zero divisor.
  if (entry.curStageNeedFavorability > 0) {
    if (favorabilitySlider)
      favorabilitySlider->SetNormalizedValue(static_cast<float>(entry.curStageHaveFavorability) /
                                             static_cast<float>(entry.curStageNeedFavorability));
    if (favorability)
      favorability->SetText(std::to_string(entry.curStageHaveFavorability) + "/" +
                            std::to_string(entry.curStageNeedFavorability));
  } else {
    // Her last stage: full, also when the final gift went past it.
    if (favorabilitySlider) favorabilitySlider->SetNormalizedValue(1.0f);
    if (favorability) favorability->SetText("好感已满");
  }
  if (!Icon || entry.partnerIcon.empty()) return;
  [](Engine::Ref<PartnerItemHolder> self, std::int32_t id, std::string sprite) -> Engine::Task<void> {
    auto loaded = co_await ResManager::LoadSpriteAsync(PartnerView::kAtlas, sprite);
    PartnerItemHolder* h = self.Get();
    // The row may have been refilled for another heroine while the icon loaded; the late picture
    // is then dropped.
    if (h == nullptr || h->ID != id || !h->Icon || loaded == nullptr) co_return;
    h->Icon->SetSprite(loaded);
  }(Engine::Ref<PartnerItemHolder>(this), ID, entry.partnerIcon)
      .Forget();
}

// Like the heads' Hook, with one callback more: onCellCreated finds the row's button before a fill
// wires it.
void PartnerListScrollView::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<PartnerListScrollView> self(this);
  list->onCellCreated = [](Engine::ListCell& cell) {
    if (auto* row = cell.root->GetComponent<PartnerItemHolder>()) row->CollectViews();
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    PartnerListScrollView* grid = self.Get();
    auto* row = cell.root->GetComponent<PartnerItemHolder>();
    if (grid == nullptr || row == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_data.size())) return;
    row->Fill(grid->_data[static_cast<std::size_t>(cell.index)]);
    // The tap passes on the row's ID as it is then. onPick is looked up at that moment too, so it
    // may be set after the rows are filled.
    OnClick(row->selfButton, *row, [self](PartnerItemHolder& r) {
      PartnerListScrollView* g = self.Get();
      if (g != nullptr && g->onPick) g->onPick(r.ID);
    });
  };
}

void PartnerListScrollView::SetItems(std::vector<PartnerItemData> rows) {
  Hook();
  _data = std::move(rows);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_data.size()));
  list->RefreshShown();
}

// Inserts rows without a full refill. The index is clamped, so 9 in a list of 5 appends at 5.
// _data grows before the list is told, because new cells are filled from it.
void PartnerListScrollView::AddItemsAt(int index, const std::vector<PartnerItemData>& rows) {
  Hook();
  index = std::clamp(index, 0, static_cast<int>(_data.size()));
  _data.insert(_data.begin() + index, rows.begin(), rows.end());
  if (list) list->InsertItems(index, static_cast<int>(rows.size()));
}

// Removes what exists: with 5 rows, index 3 and count 10 take away 2. A bad index or count changes
// nothing. The list gets the trimmed count, so it stays in step with _data.
void PartnerListScrollView::RemoveItemsFrom(int index, int count) {
  if (index < 0 || count <= 0 || index >= static_cast<int>(_data.size())) return;
  count = std::min(count, static_cast<int>(_data.size()) - index);
  _data.erase(_data.begin() + index, _data.begin() + index + count);
  if (list) list->RemoveItems(index, count);
}

PartnerItemHolder* PartnerListScrollView::RowAt(int index) {
  if (!list) return nullptr;
  Engine::ListCell* cell = list->CellOf(index);
  return cell == nullptr ? nullptr : cell->root->GetComponent<PartnerItemHolder>();
}

// Makes the widgets known under the names their components go by, with a key per reference. The
// two head types list the same three keys, each for its own class, so a new reference on the heads
// has to be added twice.
void RegisterPartnerWidgets() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Define<FemaleHeadController>("FemaleHeadController")
      .Reference("head", &FemaleHeadController::head)
      .Reference("isSelected", &FemaleHeadController::isSelected)
      .Reference("btn", &FemaleHeadController::btn);
  ComponentRegistry::Define<StarFemaleHeadController>("StarFemaleHeadController")
      .Reference("head", &StarFemaleHeadController::head)
      .Reference("isSelected", &StarFemaleHeadController::isSelected)
      .Reference("btn", &StarFemaleHeadController::btn);
  ComponentRegistry::Define<FemaleHeadListAdapter>("FemaleHeadListAdapter").Reference("list", &FemaleHeadListAdapter::list);
  ComponentRegistry::Define<GiftItemButtonHelper>("GiftItemButtonHelper")
      .Reference("cardEffect", &GiftItemButtonHelper::cardEffect);
  DeclareHeldItemCell(ComponentRegistry::Define<GiftItemHolder>("GiftItemHolder").Reference("doubleTag", &GiftItemHolder::doubleTag));
  ComponentRegistry::Define<PartnerGiftsScrollView>("PartnerGiftsScrollView").Reference("list", &PartnerGiftsScrollView::list);
  ComponentRegistry::Define<PartnerItemHolder>("PartnerItemHolder")
      .Reference("Icon", &PartnerItemHolder::Icon)
      .Reference("name", &PartnerItemHolder::name)
      .Reference("curStage", &PartnerItemHolder::curStage)
      .Reference("nextStage", &PartnerItemHolder::nextStage)
      .Reference("favorabilitySlider", &PartnerItemHolder::favorabilitySlider)
      .Reference("favorability", &PartnerItemHolder::favorability);
  ComponentRegistry::Define<PartnerListScrollView>("PartnerListScrollView").Reference("list", &PartnerListScrollView::list);
}

}  // namespace App::Runtime::View
