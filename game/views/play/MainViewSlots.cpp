// The gains and slots of the play screen: a gained soul, paranormal item,
// medium or candle is taken by PlotGains (a free slot, or the bag with a
// toast) and the screen flies it to its slot; the soul places and their locks, the slot widgets, removal, and
// the candle used up after each battle. The equipment systems own the
// state; the screen shows it. Slot finders read the widgets shown, counting
// a slot whose widget is on its way as taken.
#include <algorithm>
#include <cmath>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "framework/utils/PositionConverter.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/equipment/PlotGains.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "game/views/play/ItemMainSoul.h"
#include "game/views/play/MainView.h"
#include "game/views/bag/ItemBagView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ViewKit::Blank;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using Converter = ZEL::Utils::Converter::PositionConverter;

namespace {

// Resolves the system through the architecture on each call instead of caching it. The result can
// be null, so the callers here test it before use.
template <class T>
T* System() {
  return QXArchitecture::Interface().GetSystem<T>();
}
template <class T>
T* Model() {
  return QXArchitecture::Interface().GetModel<T>();
}

// Widgets hang under the slot's child named "Root", not under the slot itself. Null comes back for
// an unset slot, and both EmptyChildren and MakeItemWidget accept that null.
Engine::Transform* RootOf(const Engine::Ref<Engine::Transform>& slot) {
  return IsNull(slot) ? nullptr : Engine::FindByPath<Engine::Transform>(slot.Get(), "Root");
}

// A slot that is unset or has no "Root" counts as not empty, so the finders never offer a slot
// that could not hold a widget.
bool RootEmpty(const Engine::Ref<Engine::Transform>& slot) {
  Engine::Transform* root = RootOf(slot);
  return root != nullptr && root->childCount() == 0;
}

// Takes every child out of `parent` at once (so the slot reads empty now)
// and destroys it at the end of the frame.
void EmptyChildren(Engine::Transform* parent) {
  if (parent == nullptr) return;
  // Destroy leaves the child in place until the frame ends, so it is the detaching that lowers
  // childCount and lets this loop finish.
  while (parent->childCount() > 0) {
    Engine::SceneObject* child = parent->GetChild(parent->childCount() - 1)->sceneObject();
    // Hidden first, because the detached object lives on until the end of the frame and would
    // otherwise still be active outside its slot.
    child->SetActive(false);
    child->transform()->SetParent(nullptr, false);
    Engine::Object::Destroy(child);
  }
}

bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }
void Drop(std::vector<int>& list, int v) { list.erase(std::remove(list.begin(), list.end(), v), list.end()); }

// Lowest index that is both empty on screen and not awaiting a widget, or -1. With slot 0 filled,
// slot 1 empty but pending and slot 2 empty, the answer is 2.
int FirstFree(const std::vector<Engine::Ref<Engine::Transform>>& slots, const std::vector<int>& pending) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (RootEmpty(slots[i]) && !Has(pending, i)) return i;
  return -1;
}

// An unset slot gives the zero vector, so a flight can still be started and its callback still
// decides what to build.
Engine::Vector3 WorldOf(const Engine::Ref<Engine::Transform>& t) { return IsNull(t) ? Engine::Vector3::zero : t->position(); }

}  // namespace

// ---- placement ----

void MainView::GetByPlotGains(std::int32_t ID) {
  // The free slots are read before the gain is taken, and -1 stands for none. ShowGain marks the
  // chosen slot pending at once, so a second gain arriving during the flight is offered a
  // different one.
  const PlotGainSlots free{getSoulEmptyPlace(), GetTreasureEmptyPlace(), GetEmptyPlace(3)};
  ShowGain(ID, PlotGains::Take(ID, free));
}

// Same path as GetByPlotGains, but only a soul place is looked up because no other kind of slot
// can be needed.
void MainView::createSoulItem(std::int32_t Id) { ShowGain(Id, PlotGains::TakeSoul(Id, getSoulEmptyPlace())); }

// The gain is taken already; the screen flies it to its place.
void MainView::ShowGain(std::int32_t id, const PlotGain& gain) {
  MainViewController* c = Elements();
  // Only meaningful for the three slot cases. Each of them checks the range before indexing, since
  // a finder may have answered -1.
  const int index = gain.slot;
  switch (gain.place) {
    case PlotGain::Place::SoulRaised:
      // The raised soul already has a widget, so it is found by the id in its Data. No place is
      // marked pending, because nothing new will be placed.
      for (auto& placeRef : listItemSoulPlace) {
        ItemMainSoulPlace* place = placeRef.Get();
        if (place == nullptr || IsNull(place->itemMainTreasure) || place->itemMainTreasure->Data == nullptr ||
            place->itemMainTreasure->Data->ID() != id)
          continue;
        // Held as a Ref because the widget may be destroyed during the flight. The lambda resolves
        // it on arrival and does nothing if it has gone.
        Engine::Ref<ItemMainSoul> widget = place->itemMainTreasure;
        FlyAndSetToUI(place->transform()->position(), [widget] {
          if (ItemMainSoul* w = widget.Get()) w->ShowUI();
        });
      }
      break;
    case PlotGain::Place::SoulPlace:
      // A new soul: its place is taken from now on, the widget comes on arrival.
      if (index < 0 || index >= static_cast<int>(listItemSoulPlace.size()) || IsNull(listItemSoulPlace[index])) break;
      // The member pointer tells FlyToSlot which pending list to mark and later unmark. The soul's
      // config row is looked up only on arrival, so just the id and index travel with the flight.
      FlyToSlot(&MainView::_pendingSoulPlaces, index, listItemSoulPlace[index]->transform()->position(),
                [id, index](MainView& view) {
                  if (auto* s = System<GeneralSoulSystem>()) view.setSoulItem(s->getSoulBaseCfg(id), index);
                });
      break;
    case PlotGain::Place::TreasureSlot:
      if (c == nullptr || index < 0 || index >= static_cast<int>(c->TreasurePlace.size())) break;
      FlyToSlot(&MainView::_pendingTreasure, index, WorldOf(c->TreasurePlace[index]),
                [id, index](MainView& view) { view.setTreaseItem(id, index); });
      break;
    case PlotGain::Place::MediumSlot:
      if (c == nullptr || index < 0 || index >= static_cast<int>(c->ZhenFaPlace.size())) break;
      FlyToSlot(&MainView::_pendingZhenFa, index, WorldOf(c->ZhenFaPlace[index]),
                [id, index](MainView& view) { view.setPropItem(id, index); });
      break;
    // Nothing flies for these two: no slot on this screen changes.
    case PlotGain::Place::Bag:
    case PlotGain::Place::None: break;
  }
}

// Marks the slot taken until the widget arrives (this showing only).
void MainView::FlyToSlot(std::vector<int> MainView::*pending, int index, Engine::Vector3 world,
                         std::function<void(MainView&)> build) {
  (this->*pending).push_back(index);
  // The callback captures a handle to the current showing instead of `this`. If that showing has
  // ended on arrival, Lock gives null and nothing is built; the init methods clear the pending
  // lists for the next one.
  FlyAndSetToUI(world, [showing = Showing(), pending, index, build = std::move(build)] {
    auto view = showing.Lock<MainView>();
    if (view == nullptr) return;
    // Unmarked just before building, in the same call, so no finder runs in between. If the build
    // returns early, the slot simply reads as free again.
    Drop((*view).*pending, index);
    build(*view);
  });
}

// ---- slot finders ----

int MainView::getSoulEmptyPlace() const {
  for (int i = 0; i < static_cast<int>(listItemSoulPlace.size()); ++i) {
    const ItemMainSoulPlace* place = listItemSoulPlace[i].Get();
    // Skips places that are locked, occupied or awaiting a soul in flight. The list index is
    // returned, not idPlace, which starts at 1.
    if (place == nullptr || !place->isUnLock || place->isOccupy || Has(_pendingSoulPlaces, i)) continue;
    if (IsNull(place->itemMainTreasure)) return i;
  }
  return -1;
}

int MainView::GetTreasureEmptyPlace() const {
  MainViewController* c = Elements();
  return c == nullptr ? -1 : FirstFree(c->TreasurePlace, _pendingTreasure);
}

int MainView::GetEmptyPlace(std::int32_t iType) const {
  MainViewController* c = Elements();
  if (c == nullptr) return -1;
  // Type 3 is a medium, type 4 a candle; other types have no slot here and give -1.
  if (iType == 3) return FirstFree(c->ZhenFaPlace, _pendingZhenFa);
  if (iType == 4) {
    // Candles are not flown in by this screen, so there is no pending list to consult.
    const int free = FirstFree(c->FuLuPlace, {});
    // When every candle slot is filled, slot 0 is answered instead of -1. setPropItem empties a
    // slot before filling it, so a candle placed there replaces the one shown.
    return free == -1 ? 0 : free;
  }
  return -1;
}

// ---- widgets ----

void MainView::setSoulItem(const ::cfg::GeneralSoul::SoulBaseCfg* data, int emptyPlace, bool) {
  MainViewController* c = Elements();
  if (data == nullptr || c == nullptr || IsNull(c->itemSoul)) return;
  if (emptyPlace < 0 || emptyPlace >= static_cast<int>(listItemSoulPlace.size())) return;
  ItemMainSoulPlace* place = listItemSoulPlace[emptyPlace].Get();
  if (place == nullptr || IsNull(place->goRootUnLock)) return;
  auto made = Engine::Instantiate(*c->itemSoul, place->goRootUnLock->transform());
  // The template was switched off by HookSlots, so the copy has to be switched on.
  made->SetActive(true);
  auto* widget = made->GetComponent<ItemMainSoul>();
  if (widget == nullptr) return;
  // Bind and Data come before ShowUI, which draws from them.
  widget->Bind();
  widget->Data = data;
  widget->ShowUI();
  // The place is claimed only once the widget is complete, so each early return above leaves it
  // free. Both fields must be set together, as getSoulEmptyPlace and removeSoulItem read both.
  place->itemMainTreasure = widget;
  place->isOccupy = true;
}

// The item widget: its quality frame on its own image, the icon on its
// first child, the tap opening the detail popup.
Engine::SceneObject* MainView::MakeItemWidget(Engine::Transform* root, std::int32_t itemId) {
  // Treasures, media and candles share this one template; the callers add the stars and the paint.
  // The widget belongs to `root`, and the returned pointer is null when there is no root or
  // template.
  MainViewController* c = Elements();
  if (root == nullptr || c == nullptr || IsNull(c->itemTreasure)) return nullptr;
  auto made = Engine::Instantiate(*c->itemTreasure, root);
  made->SetActive(true);
  // The tap keeps only the item id, so it does not depend on the slot index or on any config row.
  OnClick(Engine::Ref<Engine::Button>(made->GetComponent<Engine::Button>()), *this,
          [itemId](MainView& view) { view.onTipsTreasureClick(itemId); });
  return made.get();
}

namespace {

// Runs on after the caller has returned, so the strings are taken by value and the widget as a
// Ref. The slot may be emptied while a sprite is loading.
Engine::Task<void> PaintItemWidget(Engine::Ref<Engine::SceneObject> widget, int quality, LoadSpriteHelper::Bgtype type,
                                   std::string atlas, std::string icon, bool frameUnderIcon) {
  auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, type);
  // Resolved only after the wait, since the widget may have been destroyed during it.
  Engine::SceneObject* w = widget.Get();
  if (w == nullptr) co_return;
  LoadSpriteHelper::LoadSpriteByRes(w->GetComponent<Engine::Image>(), frame);
  // Without an atlas name there is no icon to load, so the widget keeps just its quality frame.
  if (Blank(atlas)) co_return;
  Engine::Image* iconImage = w->transform()->childCount() > 0
                                 ? w->transform()->GetChild(0)->sceneObject()->GetComponent<Engine::Image>()
                                 : nullptr;
  if (iconImage == nullptr) co_return;
  // A second wait may follow, so the image is held as a Ref and checked again before the icon is
  // set.
  Engine::Ref<Engine::Image> iconRef(iconImage);
  if (frameUnderIcon) {
    static const char* const kFrames[] = {"Ty_Frame_1_4", "Ty_Frame_1_3", "Ty_Frame_1_2", "Ty_Frame_1_1"};
    // The names run backwards: quality 1 takes Ty_Frame_1_4 and quality 4 takes Ty_Frame_1_1.
    // Other qualities skip this step. The load is awaited because frame and icon go to the same
    // image, and a late frame would cover the icon.
    if (quality >= 1 && quality <= 4) co_await LoadSpriteHelper::LoadSpriteByRes(iconRef.Get(), "CommonAtlas", kFrames[quality - 1]);
  }
  if (Engine::Image* alive = iconRef.Get()) co_await LoadSpriteHelper::LoadSpriteByRes(alive, atlas, icon);
}

}  // namespace

void MainView::setTreaseItem(std::int32_t treasureId, int index, bool) {
  auto* items = System<TreasureSystem>();
  MainViewController* c = Elements();
  if (items == nullptr || c == nullptr) return;
  const auto* row = items->getTreasCfgById(treasureId);
  if (row == nullptr || index < 0 || index >= static_cast<int>(c->TreasurePlace.size())) return;
  // The slot is not emptied here, unlike in setPropItem. Callers must pass a free one: ShowGain
  // uses a slot the finder chose, and initTreasureUI clears them all first.
  Engine::SceneObject* widget = MakeItemWidget(RootOf(c->TreasurePlace[index]), treasureId);
  if (widget == nullptr) return;
  // Stays 0 when the model has no level for this treasure, which leaves all its stars off.
  int level = 0;
  if (auto* model = Model<TreasureModel>()) {
    const auto& levels = model->LevelDict();
    if (auto it = levels.find(treasureId); it != levels.end()) level = it->second;
  }
  // Star i is lit when i is below the level, so level 2 lights stars 0 and 1. A level above the
  // number of stars lights them all.
  if (Engine::Transform* stars = Engine::FindByPath<Engine::Transform>(widget->transform(), "RootStar"))
    for (int i = 0; i < stars->childCount(); ++i) stars->GetChild(i)->sceneObject()->SetActive(i < level);
  // The row linked from the treasure config is preferred; the treasure's own id is the fallback
  // key into the item table. With neither, the widget stays in the slot but is not painted.
  const auto* item = row->ItemID_Ref() != nullptr ? row->ItemID_Ref() : ItemHelper::GetItemCfg(treasureId);
  if (item == nullptr) return;
  PaintItemWidget(Engine::Ref<Engine::SceneObject>(widget), static_cast<int>(item->Quality()),
                  LoadSpriteHelper::Bgtype::Type1, item->AltasName(), item->Icon(), false)
      .Forget();
}

void MainView::setPropItem(std::int32_t Id, int index, bool) {
  // An id without an item row returns before the slot is touched, so whatever is shown there
  // stays.
  const auto* row = ItemHelper::GetItemCfg(Id);
  MainViewController* c = Elements();
  if (row == nullptr || c == nullptr) return;
  // The item's own type picks the slot group, not the caller. The next check turns away types
  // other than 3 and 4 before the group is indexed.
  const auto& slots = row->Type() == 3 ? c->ZhenFaPlace : c->FuLuPlace;
  if ((row->Type() != 3 && row->Type() != 4) || index < 0 || index >= static_cast<int>(slots.size())) return;
  Engine::Transform* root = RootOf(slots[index]);
  // Replaces any widget already in the slot, which is what makes reusing a filled candle slot
  // work.
  EmptyChildren(root);
  Engine::SceneObject* widget = MakeItemWidget(root, Id);
  if (widget == nullptr) return;
  // The shared template carries stars, but media and candles have no level to show on them.
  if (Engine::Transform* stars = Engine::FindByPath<Engine::Transform>(widget->transform(), "RootStar")) stars->sceneObject()->SetActive(false);
  PaintItemWidget(Engine::Ref<Engine::SceneObject>(widget), static_cast<int>(row->Quality()),
                  LoadSpriteHelper::Bgtype::Type2, row->AltasName(), row->Icon(), true)
      .Forget();
}

// ---- removal ----

void MainView::removeSoulItem(std::int32_t soulId) {
  // Clears the screen only; the soul system is not told. The loop does not stop at the first
  // match, so any further place showing the same soul is cleared too.
  for (auto& placeRef : listItemSoulPlace) {
    ItemMainSoulPlace* place = placeRef.Get();
    if (place == nullptr || !place->isOccupy || IsNull(place->itemMainTreasure)) continue;
    if (place->itemMainTreasure->Data == nullptr || place->itemMainTreasure->Data->ID() != soulId) continue;
    if (!IsNull(place->goRootUnLock)) EmptyChildren(place->goRootUnLock->transform());
    // Both fields are reset because getSoulEmptyPlace demands both before it offers the place
    // again.
    place->isOccupy = false;
    place->itemMainTreasure = Engine::Ref<ItemMainSoul>();
  }
}

void MainView::removeTreasureItem(std::int32_t Id, int index) {
  auto* items = System<TreasureSystem>();
  MainViewController* c = Elements();
  // A treasure that is not held, or an index out of range, changes nothing: the slot and the
  // system are cleared together or not at all.
  if (items == nullptr || !items->checkHasTreasure(Id)) return;
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->TreasurePlace.size())) return;
  EmptyChildren(RootOf(c->TreasurePlace[index]));
  items->RemoveTreasure(Id);
}

void MainView::removeItem(std::int32_t Id, int index, std::int32_t itemType) {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  const auto& slots = itemType == 4 ? c->FuLuPlace : c->ZhenFaPlace;
  // For candles and media a bad index skips only the widget. The equipment system still drops the
  // item, so removal works even when no slot shows it.
  const bool inRange = index >= 0 && index < static_cast<int>(slots.size());
  if (itemType == 4) {
    auto* candles = System<FuLuSystem>();
    if (candles == nullptr || !candles->checkHasFuLu(Id)) return;
    if (inRange) EmptyChildren(RootOf(slots[index]));
    candles->RemoveFuLu(Id);
  } else if (itemType == 3) {
    auto* media = System<ZhenFaSystem>();
    if (media == nullptr || !media->checkHasZhenFa(Id)) return;
    if (inRange) EmptyChildren(RootOf(slots[index]));
    media->RemoveZhenFa(Id);
  }
}

void MainView::RemoveByIdGains(std::int32_t id, int index) {
  const auto* row = ItemHelper::GetItemCfg(id);
  if (row == nullptr) return;
  // Item types 2, 3 and 4 are treasure, medium and candle. Other types are ignored; souls go
  // through removeSoulItem.
  switch (row->Type()) {
    case 2: removeTreasureItem(id, index); break;
    case 3: removeItem(id, index, 3); break;
    case 4: removeItem(id, index, 4); break;
    default: break;
  }
}

void MainView::CheckFuLuStatus() {
  auto* model = Model<FuLuModel>();
  auto* bag = System<ItemBagSystem>();
  if (model == nullptr || bag == nullptr) return;
  // A removal writes -1 and keeps the keys, so the entries stay in order.
  const std::vector<IntDict::Entry> entries(model->CharacterFuLuDict.begin(), model->CharacterFuLuDict.end());
  for (const auto& [slot, id] : entries) {
    // Skips slots already emptied and ids the item table does not know, so the bag is not asked to
    // remove them.
    if (id == FuLuModel::kEmpty || ItemHelper::GetItem(id) == nullptr) continue;
    // A used candle leaves both the bag and its slot. The dictionary key serves as the slot index
    // for the widget.
    bag->RemoveBagById(id);
    removeItem(id, slot, 4);
  }
}

// ---- set-up at each showing ----

void MainView::initSoulUI() {
  MainViewController* c = Elements();
  listItemSoulPlace.clear();
  // Flights from an earlier showing will not unmark their places, so old entries would block those
  // places for good.
  _pendingSoulPlaces.clear();
  if (c == nullptr || IsNull(c->transContentSoulPlace) || IsNull(c->itemSoulPlace)) return;
  EmptyChildren(c->transContentSoulPlace.Get());
  // Builds 14 places with ids from 1 to 14. When every copy has its component, list index 0 holds
  // id 1 and index 13 holds id 14.
  for (std::int32_t id = 1; id <= 14; ++id) {
    auto made = Engine::Instantiate(*c->itemSoulPlace, c->transContentSoulPlace.Get());
    made->SetActive(true);
    auto* place = made->GetComponent<ItemMainSoulPlace>();
    if (place == nullptr) continue;
    place->Bind();
    // The id and the cleared state are set before ShowPlaceUI, so the place draws itself from its
    // own values and not from the template's.
    place->idPlace = id;
    place->isOccupy = false;
    place->itemMainTreasure = Engine::Ref<ItemMainSoul>();
    place->ShowPlaceUI();
    listItemSoulPlace.emplace_back(place);
  }
  // Has to follow the loop, because it looks for free places in the list just filled.
  setSelectSoul();
}

void MainView::setSelectSoul() {
  auto* souls = System<GeneralSoulSystem>();
  auto* model = Model<GeneralSoulModel>();
  if (souls == nullptr || model == nullptr) return;
  // With IsCache set, the souls already held are shown again and nothing is added to the system.
  // Otherwise the selected soul is added and shown as the first one.
  if (IsCache) {
    const std::vector<IntDict::Entry> held(model->CharacterSoulsDict.begin(), model->CharacterSoulsDict.end());
    for (const auto& [soulId, star] : held) {
      (void)star;
      // Asked anew for each soul: setSoulItem occupies the place, so the next search moves on.
      // Once no place is free, the remaining souls are held but get no widget.
      const int place = getSoulEmptyPlace();
      if (place != -1) setSoulItem(souls->getSoulBaseCfg(soulId), place);
    }
    return;
  }
  const std::int32_t s = souls->curSelectId;
  // Stops before AddSoulItem, so a selection without a config row never reaches the system.
  if (souls->getSoulBaseCfg(s) == nullptr) return;
  souls->AddSoulItem(s);
  if (const int place = getSoulEmptyPlace(); place != -1) setSoulItem(souls->getSoulBaseCfg(s), place);
}

void MainView::ClearChildren(const std::vector<Engine::Ref<Engine::Transform>>& slots) {
  for (const auto& slot : slots) EmptyChildren(RootOf(slot));
}

void MainView::initZhenFaAndFuLuUI() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  // Only media need this, as candles have no pending list. Entries left from an earlier showing
  // would keep slots blocked.
  _pendingZhenFa.clear();
  ClearChildren(c->ZhenFaPlace);
  ClearChildren(c->FuLuPlace);
  if (auto* media = Model<ZhenFaModel>()) {
    const std::vector<IntDict::Entry> entries(media->CharacterZhenFaDict.begin(), media->CharacterZhenFaDict.end());
    // The dictionary maps slot to id, while setPropItem takes the id first. An entry whose id has
    // no item row draws nothing, and its slot stays empty.
    for (const auto& [slot, id] : entries) setPropItem(id, slot);
  }
  if (auto* candles = Model<FuLuModel>()) {
    const std::vector<IntDict::Entry> entries(candles->CharacterFuLuDict.begin(), candles->CharacterFuLuDict.end());
    for (const auto& [slot, id] : entries) setPropItem(id, slot);
  }
}

void MainView::initTreasureUI() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  _pendingTreasure.clear();
  // Needed before the refill below, because setTreaseItem adds a widget without removing an old
  // one.
  ClearChildren(c->TreasurePlace);
  // Unless IsCache is set, the treasure slots start out empty and the model is not read.
  if (!IsCache) return;
  if (auto* model = Model<TreasureModel>()) {
    const std::vector<IntDict::Entry> entries(model->CharacterTreasureDict.begin(), model->CharacterTreasureDict.end());
    for (const auto& [slot, id] : entries) setTreaseItem(id, slot);
  }
}

void MainView::RefreshSoulPlace() {
  for (auto& place : listItemSoulPlace)
    if (ItemMainSoulPlace* p = place.Get()) p->ShowPlaceUI();
}

// ---- the fly-in ----

float MainView::FlyAndSetToUI(Engine::Vector3 vDestPos, std::function<void()> callBack) {
  // Starts the effect first, since its length sets when the callback is due. The full flight time
  // is returned, although the callback comes earlier.
  const float duration = FlyToUI(vDestPos);
  Engine::SceneObject* owner = RoutineOwner();
  // A routine needs an active object to run on. Without one, the effect is still started but the
  // callback is not scheduled.
  if (owner != nullptr && owner->activeInHierarchy())
    Engine::StartRoutine(owner, DelayToSetToUI(duration, std::move(callBack)));
  return duration;
}

float MainView::FlyToUI(Engine::Vector3 vDestPos) {
  MainViewController* c = Elements();
  Engine::Vector3 local = vDestPos;
  if (c != nullptr && !c->rectTransTreaEffs.empty() && !IsNull(c->rectTransTreaEffs[0])) {
    // The effects move in local coordinates, so the target must be expressed in their parent's
    // space. The first effect's parent stands for all of them.
    Engine::Transform* parent = c->rectTransTreaEffs[0]->transform()->parent();
    auto* parentRect = parent != nullptr ? parent->sceneObject()->GetComponent<Engine::RectTransform>() : nullptr;
    if (parentRect != nullptr) {
      auto* ui = ZEL::Core::UI::UIManager::Instance();
      const Engine::Camera* camera = ui != nullptr ? ui->UICamera() : nullptr;
      // Goes from world to screen to the parent's local point. If the parent has no rect, the
      // conversion is skipped and the given position is used as it is.
      const Engine::Vector2 screen = Converter::UIToScreenPoint(camera, vDestPos);
      const Engine::Vector2 p = Converter::ScreenToUILocalPoint(camera, parentRect, screen);
      local = Engine::Vector3(p.x, p.y, 0.0f);
    }
  }
  // Constant speed of 1000 units per second, so a longer way takes longer: 500 units give 0.5 s,
  // and the callback then follows at 0.4 s.
  const float duration = Engine::Vector3::Distance(v3InitPos, local) / 1000.0f;
  ShowTreaFlyEff(local, duration);
  return duration;
}

Engine::RectTransform* MainView::GetCanUseTreaEff() const {
  MainViewController* c = Elements();
  if (c == nullptr) return nullptr;
  for (const auto& eff : c->rectTransTreaEffs)
    if (!IsNull(eff) && !eff->sceneObject()->activeSelf()) return eff.Get();
  return nullptr;
}

void MainView::ShowTreaFlyEff(Engine::Vector3 dest, float duration) {
  Engine::RectTransform* eff = GetCanUseTreaEff();
  if (eff == nullptr) return;  // every effect is flying: the placement still follows
  Engine::Transform* t = eff->transform();
  // The last flight left the effect at its destination, so it is put back at the start before it
  // becomes visible.
  t->SetLocalPosition(v3InitPos);
  eff->sceneObject()->SetActive(true);
  // The tween may outlast the object, so its completion goes through a Ref. Switching the effect
  // off there also makes it available again.
  Engine::Ref<Engine::SceneObject> object(eff->sceneObject());
  Engine::Tweens::LocalMove(t, dest, duration).OnComplete([object] {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(false);
  });
}

Engine::Routine MainView::DelayToSetToUI(float delayTime, std::function<void()> callBack) {
  // Waits for 80% of the flight, so the widget appears just before the effect reaches the slot and
  // vanishes.
  co_yield Engine::WaitForSeconds(delayTime * 0.8f);
  if (callBack) callBack();
}

// ---- taps and set-up of the controls ----

void MainView::onTipsTreasureClick(std::int32_t treasureId) {
  auto p = std::make_shared<TreasureDetailedViewParam>();
  p->ID = treasureId;
  p->iType = 1;
  ViewKit::Open<TreasureDetailedView>(p);
}

void MainView::onClickBagBtn() { ViewKit::Open<ItemBagView>(ItemBagViewParam::InsideBag()); }

void MainView::HookSlots() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->BagBtn, *this, [](MainView& v) { v.onClickBagBtn(); });
  OnClick(c->BagLockBtn, *this, [](MainView& v) { v.onClickBagLockBtn(); });
  // These three are templates to copy from. They stay hidden, and each copy is switched on where
  // it is made.
  for (auto* t : {&c->itemSoulPlace, &c->itemSoul, &c->itemTreasure}) ViewKit::SetActive(*t, false);
  // The start point is read from the first effect's resting position, so this must run before any
  // flight moves it. Flight lengths are measured from it too.
  if (!c->rectTransTreaEffs.empty() && !IsNull(c->rectTransTreaEffs[0]))
    v3InitPos = c->rectTransTreaEffs[0]->transform()->localPosition();
  // Switching the effects off also marks them free; one left active would never be picked by
  // GetCanUseTreaEff.
  for (const auto& eff : c->rectTransTreaEffs)
    if (!IsNull(eff)) eff->sceneObject()->SetActive(false);
}

}  // namespace App::Runtime::View
