/*
 * Carries out the steps of a life that reach into the game's systems, from choosing a heroine and
 * clearing the last life's state to entering a new one and passing a difficulty. The object itself
 * holds no state: each call fetches what it needs through System and Model, and a null result
 * skips that part or gives 0, false or an empty list. What lasts between calls lives in the
 * models, as when ChooseHeroine writes the selection that DefaultHeroine reads back.
 */
#include "game/systems/LifeSystems.h"

#include <algorithm>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/PartnerSystem.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"

namespace App::Runtime {

namespace {

template <class T>
T* System() {
  return QXArchitecture::Interface().GetSystem<T>();
}

template <class T>
T* Model() {
  return QXArchitecture::Interface().GetModel<T>();
}

class LifeSystems final : public Seams::ILifeSystems {
 public:
  void ConfirmImmortalType(std::int32_t type) override {
    if (auto* immortal = System<ImmortalSystem>()) immortal->ConfirmImmortalType(type);
  }

  // The stored selection counts only while it is a key of partnerDefines. With defines 3 and 5 and
  // a selection of 9, the answer is the first key of partnerFavorability, or the first define when
  // that is empty. 0 means no heroine, and ChooseHeroine ignores it.
  std::int32_t DefaultHeroine() override {
    auto* model = Model<PartnerModel>();
    if (model == nullptr || model->partnerDefines.empty()) return 0;
    if (model->partnerDefines.count(model->starSelectedIdex) > 0) return model->starSelectedIdex;
    return model->partnerFavorability.empty() ? model->partnerDefines.begin()->first
                                              : model->partnerFavorability.begin()->first;
  }

  void ChooseHeroine(std::int32_t partnerId) override {
    auto* model = Model<PartnerModel>();
    if (model == nullptr || partnerId == 0) return;
    // The selection is set before SaveData runs, so the model is saved with the new choice already
    // in it.
    model->starSelectedIdex = partnerId;
    model->SaveData();
    model->SetPartnerEfffectDesByPartnerID(partnerId);
    AllAttrsCtrl& hero = UserDataManager::Instance()->globalUserData->AllAttrsCtrl;
    for (const auto& [type, value] : model->UpdatePartnerRoleGains(partnerId))
      hero.AddValue(type, value, AttrSourceKey::Partner, true);
    // The partner's gains go to two places: the role gains above to the hero's attributes, the
    // fabao gains here to the soul model's. RefreshBaseAttr comes last so that it runs with the
    // new values in place.
    if (auto* souls = Model<GeneralSoulModel>()) {
      for (const auto& [type, value] : model->UpdatePartnerFabaoGains(partnerId))
        souls->AttrsCtrl.AddValue(type, value, AttrSourceKey::Partner, true);
      if (auto* system = System<GeneralSoulSystem>()) system->RefreshBaseAttr();
    }
  }

  void ClearLifeSystems() override {
    if (auto* achievements = System<AchievementSystem>()) achievements->isUseAdd10Ad = false;
    if (auto* s = System<TreasureSystem>()) s->initEachGame();
    if (auto* s = System<FetterSystem>()) s->initEachGame();
    if (auto* s = System<ZhenFaSystem>()) s->initEachGame();
    if (auto* s = System<FuLuSystem>()) s->initEachGame();
    if (auto* s = System<ConsumableSystem>()) s->initEachGame();
    // The soul system gets no initEachGame here, because that call takes a soul id, which is first
    // known in EnterLife; only its leftover dictionaries are emptied.
    if (auto* m = Model<GeneralSoulModel>()) m->CharacterSoulsDict.clear();
    if (auto* s = System<GeneralSoulSystem>()) s->tempBaseAttrsDict.clear();
  }

  std::vector<std::int32_t> OfferSouls() override {
    auto* souls = System<GeneralSoulSystem>();
    return souls != nullptr ? souls->getRandomSoulListByQuality(::cfg::TypeQuality::S) : std::vector<std::int32_t>{};
  }

  std::int32_t VitalPoints(AttrType type) override {
    const auto* vital = Model<VitalSpiritModel>();
    if (vital == nullptr) return 0;
    switch (type) {
      case AttrType::ZL: return vital->ZL;
      case AttrType::XY: return vital->XY;
      case AttrType::JJ: return vital->JJ;
      case AttrType::ML: return vital->ML;
      default: return 0;
    }
  }

  void EnterLife(std::int32_t soulId, std::int32_t startingPoints) override {
    auto* achievements = System<AchievementSystem>();
    if (achievements != nullptr) achievements->InitTotalArr = startingPoints;
    if (auto* souls = System<GeneralSoulSystem>()) souls->initEachGame(soulId);
    // The preselected achievements need both the system and its model; if either is missing they
    // are skipped, and the partner step below still runs.
    if (auto* model = Model<AchievementModel>(); achievements != nullptr && model != nullptr)
      achievements->AddAttr(model->preSelect);
    if (auto* partners = System<PartnerSystem>()) partners->AddPartnerAttrToUserdataManager();
  }

  // True only the first time a difficulty is passed. With CurDifficult 2 and a list of 1, it
  // appends 2, calls UpDifficult and returns true; with 1 and 2 already listed it changes nothing.
  // The append comes before UpDifficult so that the difficulty just played is the one recorded.
  bool PassLabDifficulty() override {
    auto* mystery = Model<MysteryModel>();
    if (mystery == nullptr) return false;
    auto& passed = mystery->PassDifficultList;
    if (std::find(passed.begin(), passed.end(), mystery->CurDifficult) != passed.end()) return false;
    passed.push_back(mystery->CurDifficult);
    mystery->UpDifficult();
    return true;
  }
};

}  // namespace

std::shared_ptr<Seams::ILifeSystems> MakeLifeSystems() { return std::make_shared<LifeSystems>(); }

}  // namespace App::Runtime
