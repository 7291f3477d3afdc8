/*
 * Fills the cells of the bag's grid and decides which screen a tap opens. Cells are reused for
 * other items, so UpdateViews sets or hides the parts again on each fill instead of relying on a
 * fresh template. Sprites load asynchronously, and a fill number shared between the cell and its
 * loads ties a load to the item it was started for. The item's config row drives both the look and
 * the tap: the bag type is tested first, then the item type.
 */
#include "game/views/bag/ItemBagGridView.h"

#include <string>

#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "framework/ui/core/UIManager.h"
#include "game/views/bag/ItemBagTipView.h"
#include "game/views/soul/SoulDetailedView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Core::UI::Widgets::CellType;
using Bag = ItemBagSystem::ItemBagType;

namespace {

// Sets the state of every child, so one call can raise or lower the count: with five children and
// lit 3, children 0 to 2 are on, 3 and 4 off. A count above the number of children lights them
// all, and a null row is ignored.
void LightStars(Engine::SceneObject* row, int lit) {
  if (row == nullptr) return;
  Engine::Transform* t = row->transform();
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->sceneObject()->SetActive(i < lit);
}

}  // namespace

MyCellViewsHolder::MyCellViewsHolder(Engine::SceneObject& r)
    : root(&r),
      nameText(Engine::FindByPath<Engine::Text>(&r, "name")),
      goodsBg(Engine::FindByPath<Engine::Image>(&r, "goods")),
      goodsIcon(Engine::FindByPath<Engine::Image>(&r, "goods/goodsIcon")),
      numText(Engine::FindByPath<Engine::Text>(&r, "goods/num")),
      LeftBottomImage(Engine::FindByPath<Engine::Image>(&r, "leftBottom")),
      rootStarObj(Engine::FindByPath<Engine::SceneObject>(&r, "RootStar")),
      leftTopImage(Engine::FindByPath<Engine::Image>(&r, "Status")),
      levelObj(Engine::FindByPath<Engine::SceneObject>(&r, "level")),
      levelText(Engine::FindByPath<Engine::Text>(&r, "level/label")),
      Btn(Engine::FindByPath<Engine::Button>(&r, "Btn")) {}

// Reads the count back from the scene, not from the model. A hidden star row gives 0 even if its
// children are still switched on, because a child's activeSelf does not reflect its parent.
int MyCellViewsHolder::LitStars() const {
  if (!rootStarObj || !rootStarObj->activeSelf()) return 0;
  int lit = 0;
  Engine::Transform* t = rootStarObj->transform();
  for (int i = 0; i < t->childCount(); ++i) lit += t->GetChild(i)->sceneObject()->activeSelf() ? 1 : 0;
  return lit;
}

void MyCellViewsHolder::UpdateViews(const std::shared_ptr<CellModel>& model) {
  // An empty fill takes a new number too, so loads begun for the earlier item no longer match the
  // counter. The counter is held by shared_ptr because the loads get it as well and may finish
  // after this holder is gone.
  const std::uint64_t fill = ++*_fill;
  Item* item = model != nullptr && model->Type() == CellType::VALID && model->CommonItemData ? model->CommonItemData->item : nullptr;
  const ::cfg::item::ItemCfg* row = item != nullptr ? item->Cfg() : nullptr;
  // Header and filler slots keep their place in the row with nothing shown.
  Engine::Transform* t = root->transform();
  // This switches on every direct child for a valid item, so parts that don't apply must be hidden
  // after this line, not before it.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->sceneObject()->SetActive(row != nullptr);
  _model = row != nullptr ? model : nullptr;
  // An empty slot does nothing when tapped.
  OnClick(Btn, *root, [item = row != nullptr ? item : nullptr](Engine::SceneObject&) { OnItemClick(item); });
  if (row == nullptr) return;

  if (numText) numText->SetText("X" + std::to_string(item->LeftNum()));
  if (nameText)
    nameText->SetText("<color=" + ColorString::GetColorStringByQuality(row->Quality()) + ">" + row->Name() + "</color>");
  if (NamesAtlas(row->AltasName()))
    LoadSpriteFor(ZEL::Manager::ResManager::LoadSpriteAsync(row->AltasName(), row->Icon()), goodsIcon, _fill, fill).Forget();

  const int type = row->Type();
  bool frameStyle2 = false;
  // The equipped mark belongs to a candle worn in the life alone (shown below).
  ViewKit::SetActive(leftTopImage, false);
  if (row->BagType() == static_cast<int>(Bag::OutsideBag)) {
    ViewKit::SetActive(rootStarObj, false);
    ViewKit::SetActive(LeftBottomImage, type == 1);
    if (type == 1)
      LoadSpriteFor(LoadSpriteHelper::LoadItemSuiPianyQuality(row->Quality()), LeftBottomImage, _fill, fill).Forget();
  } else {
    ViewKit::SetActive(LeftBottomImage, false);
    // Clears stars left by the cell's former item. A type without a case below keeps the star row
    // active with none lit.
    LightStars(rootStarObj.Get(), 0);
    auto& architecture = QXArchitecture::Interface();
    switch (type) {
      case 1:
        ViewKit::SetActive(rootStarObj, true);
        LightStars(rootStarObj.Get(), 1);
        break;
      case 2: {
        ViewKit::SetActive(rootStarObj, true);
        int level = 0;
        // A missing model or an ID absent from the dictionary leaves level at 0, so no star is
        // lit.
        if (auto* treasures = architecture.GetModel<TreasureModel>()) {
          const auto& levels = treasures->LevelDict();
          if (auto it = levels.find(row->ID()); it != levels.end()) level = it->second;
        }
        LightStars(rootStarObj.Get(), level);
        break;
      }
      case 3:
        ViewKit::SetActive(rootStarObj, false);
        frameStyle2 = row->BagType() == static_cast<int>(Bag::InsideBag);
        break;
      case 4: {
        ViewKit::SetActive(rootStarObj, false);
        bool worn = false;
        if (auto* candles = architecture.GetModel<FuLuModel>())
          for (const auto& [slot, id] : candles->GetAllCharacterFuLuDict()) worn = worn || id == row->ID();
        ViewKit::SetActive(leftTopImage, worn);
        frameStyle2 = row->BagType() == static_cast<int>(Bag::InsideBag);
        break;
      }
      default:
        break;
    }
  }
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(
                    row->Quality(), frameStyle2 ? LoadSpriteHelper::Bgtype::Type2 : LoadSpriteHelper::Bgtype::Type1),
                goodsBg, _fill, fill)
      .Forget();
}

// In the inside bag, type 1 opens the soul details and every other type the treasure details, both
// by the row's ID; the outside bag's tip gets the Item pointer itself. A null item, which is what
// empty slots pass, or a row of another bag opens nothing.
void MyCellViewsHolder::OnItemClick(Item* item) {
  const auto* row = item != nullptr ? item->Cfg() : nullptr;
  if (row == nullptr) return;
  if (row->BagType() == static_cast<int>(Bag::InsideBag)) {
    if (row->Type() == 1) {
      auto p = std::make_shared<SoulDetailedViewParam>();
      p->ID = row->ID();
      p->iType = 3;
      if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<SoulDetailedView>(p).Forget();
    } else {
      auto p = std::make_shared<TreasureDetailedViewParam>();
      p->ID = row->ID();
      p->iType = 2;
      if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<TreasureDetailedView>(p).Forget();
    }
  } else if (row->BagType() == static_cast<int>(Bag::OutsideBag)) {
    auto p = std::make_shared<ItemBagTipViewParam>();
    p->Item = item;
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<ItemBagTipView>(p).Forget();
  }
}

void ItemBagGridView::ResetData(std::vector<std::shared_ptr<CategoryModel>> categories) {
  // The naming callbacks capture nothing, so setting them on the first call is enough. The list is
  // attached before the data is handed over, and on each call, so the current list and
  // headerHeight are used.
  if (!_grid.onFillCell) {
    _grid.onFillCell = [](Engine::ListCell& c) { c.root->SetName("CommonItem" + std::to_string(c.index)); };
    _grid.onFillLine = [](Engine::ListLine& l) { l.root->SetName("CommonItemGroup" + std::to_string(l.index)); };
  }
  _grid.Attach(list.Get(), headerHeight);
  _grid.ResetData(std::move(categories));
}

void ItemBagGridView::Register() {
  Engine::ComponentRegistry::Define<ItemBagGridView>("ItemBagGridView")
      .Reference("list", &ItemBagGridView::list)
      .Field("headerHeight", &ItemBagGridView::headerHeight);
}

}  // namespace App::Runtime::View
