/*
 * Fills the node grid and the goods panel of the talent tree screen. SetItems stores the nodes by
 * place, the list asks for cells as they become visible, and each cell draws its node in
 * UpdateViews. Cells are reused, so a fill sets the state of the cell again and an asynchronous
 * icon load checks that its node is still the one shown. A tap on a node closes the goods panel
 * and opens the node view. In the goods panel a button exchanges one unit per use and has the
 * screen build the panel again when the item runs out.
 */
#include "game/views/growth/TalentTreeWidgets.h"

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentNode.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using ZEL::Manager::ResManager;

namespace {

// Gives the tree screen only while it is usable: null without a UI manager, when it is not open,
// or when it is already closing.
std::shared_ptr<TalentTreeView> OpenTreeScreen() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  auto view = ui == nullptr ? nullptr : ui->GetSingletonView<TalentTreeView>();
  return view != nullptr && !view->IsClosing() ? view : nullptr;
}

}  // namespace

// ---- the node cell ----

const char* ItemTalentNode::LinkColour(::cfg::TalentTreeType type) {
  // The default branch serves the remaining tree type as well as a value that matches no case, so
  // a colour string is returned for every input.
  switch (type) {
    case ::cfg::TalentTreeType::GFTREE: return "#9A3E3F";
    case ::cfg::TalentTreeType::DYTREE: return "#843F9A";
    case ::cfg::TalentTreeType::ZFTREE: return "#3F9B90";
    default: return "#9B7D3F";
  }
}

void ItemTalentNode::CollectViews() {
  // The flag makes a second call harmless. The list calls this when it creates a cell, and
  // UpdateViews calls it again for a cell that did not come that way.
  if (_collected) return;
  _collected = true;
  btn = sceneObject()->GetComponent<Engine::Button>();
  if (btn) {
    OnClick(btn, *this, &ItemTalentNode::OnBtnClick);
  }
}

void ItemTalentNode::RefreshColorLine() {
  // Without a node or a row the value-initialised type picks the colour, so the cell never reads
  // through a null row.
  const TalentNode::TreeCfg* row = _talentNode != nullptr ? _talentNode->TreeRow() : nullptr;
  const Engine::Color colour =
      ZEL::Core::Extensions::ColorExtension::ToColor(LinkColour(row != nullptr ? row->Type() : ::cfg::TalentTreeType{}));
  for (const auto& link : _activeLinkObjs)
    if (link)
      if (auto* image = link->GetComponent<Engine::Image>()) image->SetColor(colour);
}

void ItemTalentNode::UpdateViews(TalentNode* node) {
  CollectViews();
  // The effect goes off before anything else, because a reused cell may still show it for its
  // former node. The loop below switches direct children only, and the effect sits deeper in the
  // template, so it stays off until the level check at the end.
  if (maxEffect) maxEffect->sceneObject()->SetActive(false);
  _talentNode = node;
  // An empty place keeps its slot in the grid but shows nothing.
  for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->sceneObject()->SetActive(node != nullptr);
  if (btn) btn->SetInteractable(node != nullptr);
  if (auto* bg = sceneObject()->GetComponent<Engine::Image>()) bg->SetEnabled(node != nullptr);
  if (node == nullptr) return;
  RefreshColorLine();
  const TalentNode::TreeCfg* row = node->TreeRow();
  // The path is the tree's path, a slash and the node's name. A tree without a path registers
  // nothing.
  const std::string treePath = RedDotSystem::GetPathByType(row != nullptr ? static_cast<std::int32_t>(row->Type()) : 0);
  if (RedPoint && !treePath.empty()) RedPoint->HandAddRegister(treePath + "/" + node->Name());
  if (name) name->SetText(node->Name());
  if (icon && row != nullptr) {
    // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
    // copied into the coroutine frame and outlive the suspension, while captures would die with
    // the temporary lambda at the end of this statement.
    [](Engine::Ref<Engine::Image> image, std::string sprite, const TalentNode* shown, Engine::Ref<ItemTalentNode> self)
        -> Engine::Task<void> {
      auto loaded = co_await ResManager::LoadSpriteAsync(TalentTreeView::kAtlas, sprite);
      // A cell refilled with another node meanwhile keeps the newer icon.
      ItemTalentNode* cell = self.Get();
      // The cell, its node and the image are checked after the wait, since each may have changed
      // or gone while the sprite was loading.
      if (cell == nullptr || cell->_talentNode != shown || image.Get() == nullptr || loaded == nullptr) co_return;
      image->SetSprite(loaded);
    }(icon, row->IconName(), node, Engine::Ref<ItemTalentNode>(this))
        .Forget();
  }
  // All link objects are hidden first, so directions the new node does not have keep nothing from
  // the former one.
  for (const auto& link : _activeLinkObjs)
    if (link) link->SetActive(false);
  for (const auto& link : _disableLinkObjs)
    if (link) link->SetActive(false);
  for (const TalentNodeLink& link : node->Links()) {
    // Directions count from 1 and the lists from 0: dir 1 uses entry 0, and dir 5 with four
    // objects gives place 4 and is skipped. A dir of 0 wraps to a huge place, and the check below
    // drops it.
    const std::size_t place = static_cast<std::size_t>(link.dir - 1);
    if (link.dir < 1 || place >= _activeLinkObjs.size() || place >= _disableLinkObjs.size()) continue;
    if (_activeLinkObjs[place]) _activeLinkObjs[place]->SetActive(link.isActive);
    if (_disableLinkObjs[place]) _disableLinkObjs[place]->SetActive(!link.isActive);
  }
  if (node->IsActive()) {
    if (objLvlInfo) objLvlInfo->SetActive(true);
    // A null material takes away the grey one that an inactive node may have left on this reused
    // icon.
    if (icon) Engine::UIMaterial::Set(icon.Get(), nullptr);
    // Level 2 of 5 reads "2/5"; without a row the maximum is shown as 1.
    if (num) num->SetText(std::to_string(node->Lvl()) + "/" + std::to_string(row != nullptr ? row->MaxLvl() : 1));
    if (maxEffect && node->IsMaxLvl()) maxEffect->sceneObject()->SetActive(true);
  } else {
    if (objLvlInfo) objLvlInfo->SetActive(false);
    if (icon) Engine::UIMaterial::Set(icon.Get(), Engine::Material::Grey());
  }
}

void ItemTalentNode::OnBtnClick() {
  if (_talentNode == nullptr) return;
  // The goods panel belongs to the tree screen below, so it is closed before the node view covers
  // it.
  if (auto screen = OpenTreeScreen()) screen->CloseGoodsContent();
  auto param = std::make_shared<TalentNodeViewParam>();
  param->talentNode = _talentNode;
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<TalentNodeView>(param).Forget();
}

void TalentTreeGridView::Hook() {
  // Without a list the flag stays unset, so a later SetItems tries again.
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<TalentTreeGridView> self(this);
  list->onCellCreated = [](Engine::ListCell& cell) {
    if (auto* node = cell.root->GetComponent<ItemTalentNode>()) node->CollectViews();
  };
  // The callback holds a Ref to the grid and checks it, so a fill that arrives after the grid is
  // gone does nothing. The index is checked against the current data for the same reason.
  list->onFillCell = [self](Engine::ListCell& cell) {
    TalentTreeGridView* grid = self.Get();
    auto* node = cell.root->GetComponent<ItemTalentNode>();
    if (grid == nullptr || node == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_data.size())) return;
    node->UpdateViews(grid->_data[static_cast<std::size_t>(cell.index)]);
  };
}

void TalentTreeGridView::SetItems(std::vector<TalentNode*> nodes) {
  Hook();
  // The data must be in place before the count changes, because the fill callback reads it. The
  // pointers are borrowed, so the nodes have to outlive their stay in the grid.
  _data = std::move(nodes);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_data.size()));
  // Cells already visible take their nodes again, which matters when another tree has the same
  // number of places.
  list->RefreshShown();
}

ItemTalentNode* TalentTreeGridView::CellAt(int place) {
  if (!list) return nullptr;
  Engine::ListCell* cell = list->CellOf(place);
  return cell == nullptr ? nullptr : cell->root->GetComponent<ItemTalentNode>();
}

// ---- the goods panel ----

void TalentElixirButton::Use() {
  // A refused exchange leaves the count and the panel untouched.
  if (!ItemHelper::ExChangeItem(itemID, 1)) return;
  // The hold that used the last unit is over: its save is asked for here.
  RefreshCount(true);
}

void TalentElixirButton::RunOut() {
  // OnGoodsClick builds the panel anew; the weak pointer and the closing check keep a late call
  // from reaching a screen that is on its way out.
  if (auto view = screen.lock(); view != nullptr && !view->IsClosing()) view->OnGoodsClick();
}

void TalentElixirHolder::Fill(std::int32_t itemId) {
  Item* item = ItemHelper::GetItem(itemId);
  const ItemHelper::ItemCfg* row = ItemHelper::GetItemCfg(itemId);
  // A missing item or row leaves the cell and its button's id as they were.
  if (item == nullptr || row == nullptr) return;
  Show(row, static_cast<int>(row->Quality()), item->LeftNum(), row->ExChange().Num());
  // The button acts on this id, so it has to follow the cell each time the cell is reused for
  // another item.
  if (buttonHelper) buttonHelper->itemID = itemId;
}

void TalentElixirScrollView::OnHooked() { OnClick(exitButton, *this, &TalentElixirScrollView::OnCloseScrollClick); }

// Only hides the panel; its items stay in the grid.
void TalentElixirScrollView::OnCloseScrollClick() { sceneObject()->SetActive(false); }

void TalentTreeGridView::Register() {
  Engine::ComponentRegistry::Define<ItemTalentNode>("ItemTalentNode")
      .Reference("name", &ItemTalentNode::name)
      .Reference("icon", &ItemTalentNode::icon)
      .Reference("num", &ItemTalentNode::num)
      .Reference("objLvlInfo", &ItemTalentNode::objLvlInfo)
      .Reference("RedPoint", &ItemTalentNode::RedPoint)
      .Reference("maxEffect", &ItemTalentNode::maxEffect)
      .ReferenceList("activeLinks", &ItemTalentNode::_activeLinkObjs)
      .ReferenceList("disableLinks", &ItemTalentNode::_disableLinkObjs);
  Engine::ComponentRegistry::Define<TalentTreeGridView>("TalentTreeGridView").Reference("list", &TalentTreeGridView::list);
}

void TalentElixirScrollView::Register() {
  Engine::ComponentRegistry::Define<TalentElixirButton>("TalentElixirButton")
      .Reference("ItemCountText", &TalentElixirButton::ItemCountText);
  DeclareHeldItemCell(Engine::ComponentRegistry::Define<TalentElixirHolder>("TalentElixirHolder"));
  Engine::ComponentRegistry::Define<TalentElixirScrollView>("TalentElixirScrollView")
      .Reference("list", &TalentElixirScrollView::list)
      .Reference("exitButton", &TalentElixirScrollView::exitButton);
}

}  // namespace App::Runtime::View
