/*
 * Shows the heroines as a strip of heads paged three at a time, previews the picked one by figure
 * and name, and passes the pick on when the player continues. The view owns the list of ids and
 * the pick; the adapter keeps copies of both and fills recycled cells from them. A press on a head
 * travels from the cell through the adapter's onPick to SetPartnerID, which redraws the preview,
 * refills the heads and puts the strip back where it stood. Each showing rebuilds the ids before a
 * page or a pick is set, since both depend on them.
 */
#include "game/views/setup/HeroineSelectView.h"

#include <algorithm>

#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/HeroineInfoPanels.h"
#include "game/views/setup/AssignAttrView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {
// Heads to a page. The arrows' step, the page arithmetic and the rounding in ScrollTo all rest on
// this one value, so they stay in step when it changes.
constexpr int kPage = 3;
}

// ---- the head row ----

Engine::Button* NvZhuHeadItem::Button() const { return sceneObject()->GetComponent<Engine::Button>(); }

// Fills a recycled cell for one heroine. The name and the mark change at once, while the icon
// arrives later, so each call takes a new fill number even when no icon is to be loaded, which
// outdates any load still on its way.
void NvZhuHeadItem::Fill(std::int32_t partnerID, bool picked) {
  _partnerID = partnerID;
  const std::uint64_t fill = ++*_fill;
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  const auto* row = model != nullptr ? model->GetCurPartnerDefineByPartnerID(partnerID) : nullptr;
  if (Engine::Text* text = nameText.Get()) text->SetText(row != nullptr ? row->PartnerName() : "");
  if (Engine::Image* image = iconImage.Get(); image != nullptr && row != nullptr && !row->IconImageResources().empty()) {
    // The lambda captures nothing and takes all it needs as parameters by value: those live in the
    // coroutine's frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    [](Engine::Ref<Engine::Image> image, std::weak_ptr<std::uint64_t> fills, std::uint64_t fill,
       std::string res) -> Engine::Task<void> {
      auto sprite = co_await ZEL::Manager::ResManager::LoadSpriteAsync(HeroineSelectView::kAtlas, res);
      auto current = fills.lock();
      // Drops a sprite that comes too late. If fill 4 is still loading when the cell is reused as
      // fill 5, 4 no longer equals the counter and the newer heroine's icon stays; an expired
      // counter means that the item itself is gone.
      if (current == nullptr || *current != fill || sprite == nullptr || !image) co_return;
      image->SetSprite(sprite);
    }(image, _fill, fill, row->IconImageResources()).Forget();
  }
  if (Engine::SceneObject* mark = selectedMark.Get()) mark->SetActive(picked);
}

void NvZhuHeadListAdapter::Register() {
  // The quoted names here and below are the field names that templates use, odd spellings
  // included, so renaming one breaks the templates that set it.
  Engine::ComponentRegistry::Define<NvZhuHeadItem>("NvZhuHeadItem")
      .Reference("nameText", &NvZhuHeadItem::nameText)
      .Reference("iconImage", &NvZhuHeadItem::iconImage)
      .Reference("selectedMark", &NvZhuHeadItem::selectedMark);
  Engine::ComponentRegistry::Define<NvZhuHeadListAdapter>("NvZhuHeadListAdapter")
      .Reference("list", &NvZhuHeadListAdapter::list);
}

// Sets the list's callbacks once. Without a list the flag stays false, so the next SetItems tries
// again. The callbacks hold a Ref instead of a bare this, and do nothing once the adapter is gone.
void NvZhuHeadListAdapter::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<NvZhuHeadListAdapter> self(this);
  list->onCellCreated = [self](Engine::ListCell& cell) {
    auto* head = cell.root->GetComponent<NvZhuHeadItem>();
    if (head == nullptr) return;
    // The click is bound once for each created cell, but the id is read from the head at the
    // press, because the cell may have been refilled for another heroine since.
    OnClick(Engine::Ref<Engine::Button>(head->Button()), *head, [self](NvZhuHeadItem& h) {
      NvZhuHeadListAdapter* row = self.Get();
      if (row != nullptr && row->onPick) row->onPick(h.PartnerID());
    });
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    NvZhuHeadListAdapter* row = self.Get();
    auto* head = cell.root->GetComponent<NvZhuHeadItem>();
    // The index is checked against the current ids before it is used to read them.
    if (row == nullptr || head == nullptr || cell.index < 0 || cell.index >= static_cast<int>(row->_ids.size())) return;
    const std::int32_t id = row->_ids[static_cast<std::size_t>(cell.index)];
    cell.root->SetName("Head" + std::to_string(cell.index));
    head->Fill(id, id == row->_picked);
  };
}

// The callbacks, ids and pick are all in place before the list is touched, as filling a cell reads
// them. RefreshShown covers the case where only the pick changed and the count stays the same, so
// that the mark moves between heads already shown.
void NvZhuHeadListAdapter::SetItems(const std::vector<std::int32_t>& ids, std::int32_t picked) {
  Hook();
  _ids = ids;
  _picked = picked;
  if (!list) return;
  list->SetItemCount(static_cast<int>(_ids.size()));
  list->RefreshShown();
}

// Scrolls to the start of the page that holds the index: 7 gives 7 / 3 * 3 = 6. The start is
// remembered even when there is nothing to scroll yet, and is capped at the last id for the list
// itself.
void NvZhuHeadListAdapter::ScrollTo(int index) {
  _first = std::max(0, index / kPage * kPage);
  if (!list || _ids.empty()) return;
  list->ScrollTo(std::min(_first, static_cast<int>(_ids.size()) - 1));
  list->Refresh();
}

// Collects the heads of items that have a cell at the moment, in item order. Items without one are
// skipped, so a position in the result is not an item index.
std::vector<NvZhuHeadItem*> NvZhuHeadListAdapter::Heads() const {
  std::vector<NvZhuHeadItem*> out;
  if (!list) return out;
  for (int i = 0; i < static_cast<int>(_ids.size()); ++i)
    if (Engine::ListCell* cell = list->CellOf(i))
      if (auto* head = cell->root->GetComponent<NvZhuHeadItem>()) out.push_back(head);
  return out;
}

// ---- the screen ----

void HeroineSelectViewController::Register() {
  NvZhuHeadListAdapter::Register();
  RegisterHeroineInfoPanels();
  UIController::Define<HeroineSelectViewController>("HeroineSelectViewController")
      .Reference("adapter", &HeroineSelectViewController::adapter)
      .Reference("partnerEffectListAdapter", &HeroineSelectViewController::partnerEffectListAdapter)
      .Reference("showSelectFemaleInfo", &HeroineSelectViewController::showSelectFemaleInfo)
      .Reference("left", &HeroineSelectViewController::left)
      .Reference("right", &HeroineSelectViewController::right)
      .Reference("_females", &HeroineSelectViewController::_females)
      .Reference("partnerName", &HeroineSelectViewController::partnerName)
      .Reference("partnerNameText", &HeroineSelectViewController::partnerNameText)
      .Reference("wenhao", &HeroineSelectViewController::wenhao)
      .Reference("gonextButtonn", &HeroineSelectViewController::gonextButtonn)
      .Reference("activeParent", &HeroineSelectViewController::activeParent);
}

void HeroineSelectView::OnCreate() {
  UIView::OnCreate();
  _partnerModel = QXArchitecture::Interface().GetModel<PartnerModel>();
  HeroineSelectViewController* c = Elements();
  if (c == nullptr) return;
  auto weak = weak_from_this();
  OnClick(c->left, *this, &HeroineSelectView::OnLeftClick);
  OnClick(c->right, *this, &HeroineSelectView::OnRightClick);
  OnClick(c->wenhao, *this, &HeroineSelectView::OnShowSelectFemaleInfoClick);
  OnClick(c->gonextButtonn, *this, &HeroineSelectView::OnGotoNextScenceClick);
  if (c->adapter) {
    // The callback holds the view weakly, so a press after the view has gone does nothing.
    // Pressing the heroine already picked is ignored, which spares reloading her figure.
    c->adapter->onPick = [weak](std::int32_t id) {
      auto view = std::dynamic_pointer_cast<HeroineSelectView>(weak.lock());
      if (view != nullptr && view->PartnerID() != id) view->SetPartnerID(id);
    };
  }
}

void HeroineSelectView::OnShow() {
  UIView::OnShow();
  // The heroines are read at every showing: a cached screen follows the
  // configuration and the stored pick of the life being set up.
  partNerIDs.clear();
  if (_partnerModel != nullptr)
    for (const auto& [id, rows] : _partnerModel->partnerDefines) partNerIDs.push_back(id);
  partnerCount = static_cast<int>(partNerIDs.size());
  const std::int32_t stored = _partnerModel != nullptr ? _partnerModel->starSelectedIdex : 0;
  auto at = std::find(partNerIDs.begin(), partNerIDs.end(), stored);
  HeroineSelectViewController* c = Elements();
  if (c != nullptr) {
    if (c->adapter) c->adapter->SetItems(partNerIDs, _partnerID);
    ViewKit::SetActive(c->partnerEffectListAdapter, false);
    if (c->showSelectFemaleInfo) c->showSelectFemaleInfo->sceneObject()->SetActive(false);
  }
  // With no heroines the strip is emptied and the info panels are hidden, but the pick is left as
  // it was.
  if (partnerCount == 0) return;
  if (at != partNerIDs.end()) {
    curSelectedIndex = std::clamp(static_cast<int>(at - partNerIDs.begin()), 0, partnerCount - 1);
    SetPageTag();
    // The strip is scrolled before the pick is set, because SetPartnerID reads the strip's
    // position and returns to it.
    if (c != nullptr && c->adapter) c->adapter->ScrollTo(curSelectedIndex);
    SetPartnerID(stored);
  } else {
    curSelectedIndex = 0;
    SetPageTag();
    if (c != nullptr && c->adapter) c->adapter->ScrollTo(0);
    // The stored pick is not among the ids, so the first key of the favour map is taken, or the
    // first id if that map is empty. The model cannot be null here: without it the count is 0 and
    // the method has already returned.
    const std::int32_t first =
        _partnerModel->partnerFavorability.empty() ? partNerIDs.front() : _partnerModel->partnerFavorability.begin()->first;
    SetPartnerID(first);
  }
}

// Works out the page from the index and hides the arrow that leads nowhere; with a single page
// both are hidden. On the first and last pages the index moves to the page's start: with 8
// heroines the last page is 7 / 3 = 2, so index 7 becomes 6.
void HeroineSelectView::SetPageTag() {
  HeroineSelectViewController* c = Elements();
  const int page = curSelectedIndex / kPage;
  const int last = std::max(0, partnerCount - 1) / kPage;
  if (page == 0) curSelectedIndex = 0;
  if (page == last) curSelectedIndex = page * kPage;
  if (c == nullptr) return;
  ViewKit::SetActive(c->left, page != 0);
  ViewKit::SetActive(c->right, page != last);
}

void HeroineSelectView::Page(int by) {
  ViewKit::PlayButtonSound();
  if (partnerCount == 0) return;
  // The clamp keeps a step inside the list: with 8 heroines a right press from index 5 asks for 8
  // and gets 7, which SetPageTag then turns into 6.
  curSelectedIndex = std::clamp(curSelectedIndex + by, 0, partnerCount - 1);
  SetPageTag();
  if (HeroineSelectViewController* c = Elements(); c != nullptr && c->adapter) c->adapter->ScrollTo(curSelectedIndex);
}

void HeroineSelectView::OnLeftClick() { Page(-kPage); }
void HeroineSelectView::OnRightClick() { Page(kPage); }

// Changes the pick without moving the strip: the first shown index is read before the heads are
// refilled and scrolled back to afterwards.
void HeroineSelectView::SetPartnerID(std::int32_t id) {
  _partnerID = id;
  RefreshPartnerInfoByID();
  if (HeroineSelectViewController* c = Elements(); c != nullptr && c->adapter) {
    const int first = c->adapter->FirstShown();
    c->adapter->SetItems(partNerIDs, _partnerID);
    c->adapter->ScrollTo(first);
  }
}

void HeroineSelectView::RefreshPartnerInfoByID() {
  HeroineSelectViewController* c = Elements();
  const auto* row = _partnerModel != nullptr ? _partnerModel->GetCurPartnerDefineByPartnerID(_partnerID) : nullptr;
  // An id without a row leaves the former heroine's figure and name in place.
  if (c == nullptr || row == nullptr) return;
  if (c->_females) {
    // The figure shows again once her own has loaded.
    c->_females->sceneObject()->SetActive(false);
    // When heroines are picked in quick succession the latest load wins. A failed load leaves the
    // figure hidden, as it was switched off just above.
    PlayFigureFirstAnimation(c->_females.Get(), row->FigurResources());
  }
  if (c->partnerNameText) c->partnerNameText->SetText(row->PartnerName());
}

void HeroineSelectView::OnShowSelectFemaleInfoClick() {
  HeroineSelectViewController* c = Elements();
  if (c == nullptr || !c->showSelectFemaleInfo) return;
  c->showSelectFemaleInfo->OnOpenFemaleInfoAndMAskClick();
  // The panel gets the pick as it stands at the press; SetPartnerID does not pass later picks on
  // to it.
  c->showSelectFemaleInfo->SelectFemale(_partnerID);
}

// The model call that yields the rows also computes the heroine's condition flags, which the row
// widgets read while filling, so it has to run for this heroine before SetItems.
void HeroineSelectView::updateFemalInfo() {
  HeroineSelectViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->partnerEffectListAdapter, true);
  if (_partnerModel != nullptr && c->partnerEffectListAdapter)
    c->partnerEffectListAdapter->SetItems(_partnerModel->SetPartnerEfffectDesByPartnerID(_partnerID));
}

void HeroineSelectView::closeFemalInfo() {
  if (HeroineSelectViewController* c = Elements()) ViewKit::SetActive(c->partnerEffectListAdapter, false);
}

// Up to here this view keeps the pick in its own field only. It is handed to LifeRules before the
// next screen opens, and no member is used after Close.
void HeroineSelectView::OnGotoNextScenceClick() {
  ViewKit::PlayButtonSound();
  LifeRules::ChooseHeroine(_partnerID);
  StaticHelper::PlayClickSound();
  ViewKit::Close<HeroineSelectView>();
  ViewKit::Open<AssignAttrView>();
}

}  // namespace App::Runtime::View
