/*
 * Equips and unequips the candle and keeps two results in step with the slot: the candle's values
 * in tempBaseAttrsDict and the attributes lent to the souls' store. AddFuLu and RemoveFuLu share
 * one order: change the slot, recompute the values from it, then adjust the souls. CandleRunState
 * gives the game core access to the same model, so it sees these changes at once.
 */
#include "game/systems/fulu/FuLuSystem.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"

namespace App::Runtime {

namespace {

// The candle as the game core reaches it (the battle, the plot effects);
// always through the architecture, so it never outlives the model.
class CandleRunState final : public Seams::ICandleRunState {
 public:
  AllAttrsCtrl* AttrsCtrl() override {
    auto* model = Model();
    return model == nullptr ? nullptr : &model->AttrsCtrl;
  }
  bool IsHasFuLu() override {
    auto* model = Model();
    return model != nullptr && model->IsHasFuLu();
  }
  std::int32_t EquippedFuLuId() override {
    auto* model = Model();
    // Without a model the answers match those for an empty slot, so a caller needs no separate
    // case.
    if (model == nullptr) return FuLuModel::kEmpty;
    for (const auto& [slot, id] : model->CharacterFuLuDict) {
      (void)slot;
      if (id != FuLuModel::kEmpty) return id;
    }
    return FuLuModel::kEmpty;
  }
  std::int32_t GetValueByAttrType(AttrType type) override {
    auto* model = Model();
    return model == nullptr ? 0 : model->GetValueByAttrType(type);
  }

 private:
  static FuLuModel* Model() { return QXArchitecture::Interface().GetModel<FuLuModel>(); }
};

}  // namespace

void FuLuSystem::OnInit() {
  _model = GetModel<FuLuModel>();
  if (auto* storage = GetSystem<GameStorageSystem>(); storage != nullptr && _model != nullptr)
    storage->Register(GameStorageSystem::kFuLuModel, *_model);
  // Only the instance the architecture knows installs the seam, since CandleRunState finds its
  // model through that same architecture.
  if (QXArchitecture::Interface().GetSystem<FuLuSystem>() == this)
    Seams::CandleRunState::Set(std::make_shared<CandleRunState>());
}

void FuLuSystem::initEachGame() {
  if (_model == nullptr) return;
  _model->CharacterFuLuDict.clear();
  // The slot must exist as a key holding kEmpty: AddFuLu turns away a slot the dict does not
  // contain, so after clear() alone no candle could be equipped.
  _model->CharacterFuLuDict.Set(0, FuLuModel::kEmpty);
  _model->tempBaseAttrsDict.clear();
}

const ::cfg::item::ItemFuLuCfg* FuLuSystem::GetFuLuCfg(std::int32_t id) const {
  return ZEL::App::Config::ConfigManager::Tables().ItemFuLu().GetOrDefault(id);
}

void FuLuSystem::AddFuLu(std::int32_t id, std::int32_t slot) {
  if (_model == nullptr || !_model->CharacterFuLuDict.Contains(slot)) return;
  const std::int32_t held = _model->CharacterFuLuDict.Get(slot);
  // Goes through RemoveFuLu rather than overwriting the slot, so that the old candle's attributes
  // are taken back from the souls' store.
  if (held != FuLuModel::kEmpty) RemoveFuLu(held);
  // Read again because the removal also refreshes the souls; if the slot is still or again
  // occupied, nothing is equipped and no effect is added.
  if (_model->CharacterFuLuDict.Get(slot) != FuLuModel::kEmpty) return;
  _model->SetCharacterFuLuById(id, slot);
  RefreshBaseAttr();
  checkEffect(id, true);
}

void FuLuSystem::RemoveFuLu(std::int32_t id) {
  // Guards against a second removal, which would take the attributes from the souls twice; it also
  // covers a missing model for the line below.
  if (!checkHasFuLu(id)) return;
  _model->RemoveCharacterFuLuById(id);
  RefreshBaseAttr();
  checkEffect(id, false);
}

bool FuLuSystem::checkHasFuLu(std::int32_t id) const {
  return _model != nullptr && _model->GetFuLuIndexById(id) != FuLuModel::kEmpty;
}

void FuLuSystem::RefreshBaseAttr() {
  if (_model == nullptr) return;
  _model->tempBaseAttrsDict.clear();
  // Computed from the rows each time, never from the previous result, so repeated calls do not
  // compound the bonus: base 50 with a mode 2 total of 20 gives 60 on each call. A later change of
  // the store shows only after another call.
  _model->tempBaseAttrsDict = EquipmentAttrRule::ApplyOwnBonus(getAllBaseAttr(), _model->AttrsCtrl);
}

void FuLuSystem::checkEffect(std::int32_t id, bool add) {
  const auto* row = GetFuLuCfg(id);
  auto* souls = GetModel<GeneralSoulModel>();
  if (row == nullptr || souls == nullptr) return;
  if (add) {
    // The removal reads the same row and key, so it takes back exactly the amounts added here.
    souls->AttrsCtrl.AddValueByList(row->ToFabaoAttr(), AttrSourceKey::FuLuAttr, true);
  } else {
    souls->AttrsCtrl.ReduceValueByList(row->ToFabaoAttr(), AttrSourceKey::FuLuAttr, true);
  }
  if (auto* system = GetSystem<GeneralSoulSystem>()) system->RefreshBaseAttr();
}

AttrDict FuLuSystem::getAllBaseAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [slot, id] : _model->CharacterFuLuDict) {
    (void)slot;
    if (id == FuLuModel::kEmpty) continue;
    // Several entries of one type are merged before the bonus is applied: 10 and 5 become a single
    // 15. A candle without a row contributes nothing.
    if (const auto* row = GetFuLuCfg(id))
      for (const auto& a : row->AddAttr()) EquipmentAttrRule::Accumulate(sum, a.Type(), a.Value());
  }
  return sum;
}

}  // namespace App::Runtime
