#pragma once
// What the game core's run state asks of the systems built above it (souls,
// the immortal path, the mall, the idle lab) and of the plot engine, as
// small interfaces those fill in when they come up (GameSystems::SetSouls
// etc., from their initialisation). Without an implementation set, the run
// state behaves as in a build without that system: no souls' store to
// write, nothing to reset, no extra reward weight, no lab rewards, no plot
// mode, dungeon or event, no unlocked or equipped paranormal item, no
// equipment store, no learned talent-tree node, no heroine (id 0).
//
// Main thread only. FrameDriver::Reset forgets every implementation (tests).
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/PlotType.h"

namespace App::Runtime::Seams {

// The souls of a life (GeneralSoulModel, GeneralSoulSystem).
class ISoulRunState {
 public:
  virtual ~ISoulRunState() = default;
  // The souls' attribute store (GeneralSoulModel.AttrsCtrl).
  virtual AllAttrsCtrl* SoulAttrsCtrl() = 0;
  // Recomputes the souls' base attributes into the hero's store
  // (GeneralSoulSystem.RefreshBaseAttr), after every talent effect change.
  virtual void RefreshBaseAttr() = 0;
  // Forgets the life's souls: their base attributes
  // (GeneralSoulSystem.tempBaseAttrsDict) and stars
  // (GeneralSoulModel.CharacterSoulsDict).
  virtual void ClearLifeSouls() = 0;
};

// The immortal path of a life (ImmortalSystem).
class IImmortalRunState {
 public:
  virtual ~IImmortalRunState() = default;
  // ImmortalSystem.ResetImmortalData.
  virtual void ResetImmortalData() = 0;
};

// The mall's part in reward draws (MallSystem).
class IMallRewards {
 public:
  virtual ~IMallRewards() = default;
  // The extra weight of quality SS in the reward draws at the end of a life.
  virtual std::int32_t GetAddRewardWeights() = 0;
};

// The idle lab's rewards of a mystery run (MysteryModel, MysterySystem).
class IMysteryRewards {
 public:
  virtual ~IMysteryRewards() = default;
  // MysteryModel.CurDifficult.
  virtual std::int32_t CurDifficult() = 0;
  // The difficulty is in MysteryModel.PassDifficultList.
  virtual bool IsDifficultPassed(std::int32_t difficulty) = 0;
  // MysterySystem.GetPassRewardListByDifficult.
  virtual std::vector<::cfg::item::Simple> GetPassRewardListByDifficult(std::int32_t difficulty) = 0;
};

// The paranormal items (TreasureModel, TreasureSystem): the account's
// permanent unlocks, the life's slots and the items' attribute store.
class ITreasureRunState {
 public:
  virtual ~ITreasureRunState() = default;
  // The item is in the permanent unlock list.
  virtual bool IsUnLockById(std::int32_t id) = 0;
  // Unlocks it for good (once) and saves the account's record.
  virtual void AddUnLockById(std::int32_t id) = 0;
  // Some slot of the life holds the item (a value of CharacterTreasureDict).
  virtual bool IsEquipped(std::int32_t id) = 0;
  // The life's slots hold nothing at all (CharacterTreasureDict absent or
  // empty).
  virtual bool IsSlotMapEmpty() = 0;
  // TreasureModel.AttrsCtrl.
  virtual AllAttrsCtrl* AttrsCtrl() = 0;
};

// An equipment kind that only lends its attribute store to the plot
// effects: the mediums (ZhenFaModel) and the spirit candles (FuLuModel).
class IEquipmentAttrs {
 public:
  virtual ~IEquipmentAttrs() = default;
  virtual AllAttrsCtrl* AttrsCtrl() = 0;
};

// The spirit candle of a life (FuLuModel): its attribute store for the
// plot effects and the equipped candle's values for the battle.
class ICandleRunState : public IEquipmentAttrs {
 public:
  // Some candle slot holds a candle (FuLuModel.IsHasFuLu).
  virtual bool IsHasFuLu() = 0;
  // The equipped candle's id, -1 without one (UseFuluEvent carries it).
  virtual std::int32_t EquippedFuLuId() = 0;
  // The equipped candle's value of the attribute after the candles' own
  // store (FuLuModel.GetValueByAttrType); 0 without a candle.
  virtual std::int32_t GetValueByAttrType(AttrType type) = 0;
};

// The talent tree (TalentTreeSystem).
class ITalentTreeState {
 public:
  virtual ~ITalentTreeState() = default;
  // The node exists and its level is above 0.
  virtual bool CheckTalentNodeIsActive(std::int32_t nodeId) = 0;
};

// The heroines (PartnerModel).
class IPartnerState {
 public:
  virtual ~IPartnerState() = default;
  // The id of the heroine chosen for the life.
  virtual std::int32_t starSelectedIdex() = 0;
};

// What the run state reads of the plot engine (PlotManager).
class IPlotState {
 public:
  virtual ~IPlotState() = default;
  // The mode of the life; 0 until a run sets it.
  virtual std::int32_t PlotType() = 0;
  // The life is inside a dungeon.
  virtual bool IsInFuben() = 0;
  // The current plot carries an event.
  virtual bool IsCurPlotHasEvent() = 0;
};

// The achievements' checks of a shown plot line (AchievementSystem).
class IAchievementChecks {
 public:
  virtual ~IAchievementChecks() = default;
  // Starts the checks the play screen starts after each plot line it shows
  // (the plot's, then the attribute check); they unlock one frame later.
  virtual void OnPlotShown(std::int32_t plotId) = 0;
};

class GameSystems {
 public:
  GameSystems() = delete;

  static void SetSouls(std::shared_ptr<ISoulRunState> souls);
  static ISoulRunState* Souls();
  static void SetImmortal(std::shared_ptr<IImmortalRunState> immortal);
  static IImmortalRunState* Immortal();
  static void SetMall(std::shared_ptr<IMallRewards> mall);
  static IMallRewards* Mall();
  static void SetMystery(std::shared_ptr<IMysteryRewards> mystery);
  static IMysteryRewards* Mystery();
  static void SetPlotState(std::shared_ptr<IPlotState> plot);
  static IPlotState* PlotState();
  static void SetTreasure(std::shared_ptr<ITreasureRunState> treasure);
  static ITreasureRunState* Treasure();
  static void SetMedium(std::shared_ptr<IEquipmentAttrs> medium);
  static IEquipmentAttrs* Medium();
  static void SetCandle(std::shared_ptr<ICandleRunState> candle);
  static ICandleRunState* Candle();
  static void SetTalentTree(std::shared_ptr<ITalentTreeState> tree);
  static ITalentTreeState* TalentTree();
  static void SetPartner(std::shared_ptr<IPartnerState> partner);
  static IPartnerState* Partner();
  static void SetAchievements(std::shared_ptr<IAchievementChecks> achievements);
  static IAchievementChecks* Achievements();

  // The souls' store, or none.
  static AllAttrsCtrl* SoulAttrs() {
    ISoulRunState* s = Souls();
    return s == nullptr ? nullptr : s->SoulAttrsCtrl();
  }
};

}  // namespace App::Runtime::Seams
