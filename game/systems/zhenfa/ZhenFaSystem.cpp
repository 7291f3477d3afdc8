/*
 * Equips and removes the medium of a life and keeps two sets of attributes in step with it. Both
 * paths change the slot first, then the fetters, then the hero's base attributes, then the souls'
 * store. The hero's part is summed afresh from the slots, while the souls' part is added and taken
 * away by difference. OnInit has to run first, since the other steps work on the model it finds.
 */
#include "game/systems/zhenfa/ZhenFaSystem.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/common/RunState.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/zhenfa/ZhenFaModel.h"

namespace App::Runtime {

namespace {

// The mediums' store as the plot effects reach it.
class MediumAttrs final : public Seams::IEquipmentAttrs {
 public:
  // The model is looked up on every call, so this object keeps no pointer to it.
  AllAttrsCtrl* AttrsCtrl() override {
    auto* model = QXArchitecture::Interface().GetModel<ZhenFaModel>();
    return model == nullptr ? nullptr : &model->AttrsCtrl;
  }
};

}  // namespace

void ZhenFaSystem::OnInit() {
  _model = GetModel<ZhenFaModel>();
  if (auto* storage = GetSystem<GameStorageSystem>(); storage != nullptr && _model != nullptr)
    storage->Register(GameStorageSystem::kZhenFaModel, *_model);
  // Only the instance the architecture itself returns installs the seam, so another instance does
  // not replace it.
  if (QXArchitecture::Interface().GetSystem<ZhenFaSystem>() == this)
    Seams::Medium::Set(std::make_shared<MediumAttrs>());
}

void ZhenFaSystem::initEachGame() {
  if (_model == nullptr) return;
  _model->CharacterZhenFaDict.clear();
  // The key must exist even while the slot is empty: AddZhenFa refuses a slot the dictionary does
  // not contain.
  _model->CharacterZhenFaDict.Set(0, ZhenFaModel::kEmpty);
  _model->tempBaseAttrsDict.clear();
}

const ::cfg::item::ItemZhenFaCfg* ZhenFaSystem::GetZhenFaCfg(std::int32_t id) const {
  return ZEL::App::Config::ConfigManager::Tables().ZhenFa().GetOrDefault(id);
}

void ZhenFaSystem::AddZhenFa(std::int32_t id, std::int32_t slot) {
  if (_model == nullptr || !_model->CharacterZhenFaDict.Contains(slot)) return;
  // A medium already worn goes to the bag as one more item. It occupies slot 0, the one slot
  // initEachGame creates, so the check below then ends the call.
  if (checkHasZhenFa(id)) {
    if (auto* bag = GetSystem<ItemBagSystem>()) bag->AddBagById(id, 1);
    RunState::Toast("灵媒已放入背包");
  }
  if (_model->CharacterZhenFaDict.Get(slot) != ZhenFaModel::kEmpty) return;
  _model->SetCharacterZhenFaById(id, slot);
  if (const auto* row = GetZhenFaCfg(id))
    if (auto* fetters = GetSystem<FetterSystem>()) fetters->AddFetter(row->FetterIdList(), id);
  // Runs after the slot is filled, because the sum is read from the slots.
  RefreshBaseAttr();
  checkEffect(id, true);
}

bool ZhenFaSystem::checkHasZhenFa(std::int32_t id) const {
  return _model != nullptr && _model->GetZhenFaIndexById(id) != ZhenFaModel::kEmpty;
}

void ZhenFaSystem::RemoveZhenFa(std::int32_t id) {
  // A medium that is not equipped is neither sold nor taken off.
  if (!checkHasZhenFa(id)) return;
  if (auto* bag = GetSystem<ItemBagSystem>()) bag->SellStone(id);
  _model->RemoveCharacterZhenFaById(id);
  if (const auto* row = GetZhenFaCfg(id))
    if (auto* fetters = GetSystem<FetterSystem>()) fetters->RemoveFetter(row->FetterIdList(), id);
  // The slot is empty by now, so the new sum no longer holds this medium's attributes.
  RefreshBaseAttr();
  checkEffect(id, false);
}

void ZhenFaSystem::RefreshBaseAttr() {
  if (_model == nullptr) return;
  EquipmentAttrRule::Refresh(RunState::Hero(), AttrSourceKey::ZhenFaBaseAttr, _model->AttrsCtrl,
                             _model->tempBaseAttrsDict, getAllBaseAttr());
}

// This works by difference: a second call with add true would add the values again, so each add
// needs exactly one matching call with false and the same id.
void ZhenFaSystem::checkEffect(std::int32_t id, bool add) {
  const auto* row = GetZhenFaCfg(id);
  auto* souls = GetModel<GeneralSoulModel>();
  if (row == nullptr || souls == nullptr) return;
  if (add) {
    souls->AttrsCtrl.AddValueByList(row->ToFabaoAttr(), AttrSourceKey::ZhenFaAttr, true);
  } else {
    souls->AttrsCtrl.ReduceValueByList(row->ToFabaoAttr(), AttrSourceKey::ZhenFaAttr, true);
  }
  // The souls' store has changed, so the soul system refreshes the base attributes that depend on
  // it.
  if (auto* system = GetSystem<GeneralSoulSystem>()) system->RefreshBaseAttr();
}

AttrDict ZhenFaSystem::getAllBaseAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [slot, id] : _model->CharacterZhenFaDict) {
    (void)slot;
    // Empty slots and ids without a row add nothing; without any medium the result is an empty
    // dictionary.
    if (id == ZhenFaModel::kEmpty) continue;
    if (const auto* row = GetZhenFaCfg(id))
      for (const auto& a : row->AddAttr()) EquipmentAttrRule::Accumulate(sum, a.Type(), a.Value());
  }
  return sum;
}

}  // namespace App::Runtime
