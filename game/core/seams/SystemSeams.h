#pragma once
// What the game core's run state asks of the systems built above it (souls,
// the immortal path, the mall, the idle lab) and of the plot engine, and
// what the systems ask of each other and of the program (the mall's payment
// layer, the ad boxes, the card draw), as small interfaces those fill in
// when they come up (SoulRunState::Set etc., Seam.h, from their
// initialisation). Without an implementation set, the run
// state behaves as in a build without that system: no souls' store to
// write, nothing to reset, no extra reward weight, no lab rewards, no plot
// mode, dungeon or event, no unlocked or equipped paranormal item, no
// equipment store, no learned talent-tree node, no heroine (id 0).
//
// Main thread only. FrameDriver::Reset forgets every implementation (tests).
// game/core/seams/README.md lists every slot.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/PlotType.h"
#include "game/core/seams/Seam.h"
#include "framework/event/Unregister.h"
#include "platform/content/Assets.h"
#include "platform/tasks/Task.h"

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

// Where the immortal path reads the life's progress: the year counter of the
// plot engine and a stage's point for the life's mode. Unset, the path reads
// the run state's years and the plot state's mode (ImmortalSystem).
class IImmortalPlot {
 public:
  virtual ~IImmortalPlot() = default;
  virtual std::int32_t ContentIndex() = 0;
  // The stage's point in the current mode; none outside the two modes.
  virtual std::optional<std::int32_t> StagePoint(const ::cfg::Immortal::ImmortalCfg& row) = 0;
};

// One product the game server sells: its id and price in cents.
struct MallProduct {
  std::string productId;
  std::int32_t cents = 0;
};

// The mall's payment layer: its product list, the account, ordering. The
// program fills it in at start-up from the shell. Unset, the mall knows no
// product (no pack is offered; buying one shows the product alert) and no
// account.
class IMallPayment {
 public:
  virtual ~IMallPayment() = default;
  // The product list fetched from the game server at game start.
  virtual std::vector<MallProduct> Products() = 0;
  // The logged-in account is a visitor account (not bound to a login).
  virtual bool IsVisitorAccount() = 0;
  // A pay provider is selected, so an order can be paid.
  virtual bool HasProvider() = 0;
  // Orders the product for a pack: its rewards as "itemId,count|…" and its
  // price in cents. The rewards come back through the mall's crediting
  // (MallSystem::OnPurchaseSuccess) once the order is paid.
  virtual void Purchase(const std::string& productId, const std::string& packageId, const std::string& rewards,
                        std::int32_t cents) = 0;
};

// What the QR-code payment page needs from the shell: the code's picture
// and the game server's word on an order. The program fills it in at
// start-up (beside MallPayment). Unset, the page shows no code and no
// order counts as paid.
class IPayQRCode {
 public:
  virtual ~IPayQRCode() = default;
  // The text as a QR code of error-correction level Q, `pixelsPerModule`
  // pixels a module; none when it cannot be encoded.
  virtual std::shared_ptr<Engine::Texture2D> GenQRCode(const std::string& content, int pixelsPerModule) = 0;
  // True only when the game server reports the order as paid (its
  // verification of the transaction), never on the player's word.
  virtual Engine::Task<bool> IsOrderPaid(const std::string& transactionId) = 0;
};

// The device platform's list of the player's mini-programs, which the
// add-to-mini-program screen asks at each showing. The program fills it in
// at start-up over the platform bridge. Unset, the game is on no list.
class IAppletList {
 public:
  virtual ~IAppletList() = default;
  virtual bool IsAddedToMyApplets() = 0;
};

// The ad boxes opened today, as the shop's ad-box model counts them (set by
// the shop when it starts; unset, nothing counts as opened).
class IAdBoxCounts {
 public:
  virtual ~IAdBoxCounts() = default;
  // The sum of the daily watch counts of every ad box.
  virtual std::int32_t GetAllBoxCount() = 0;
  // The sum of the watches left today.
  virtual std::int32_t GetAllBoxCurWatchADResidueCount() = 0;
};

// What the red dots read of the ad boxes (the mall model's daily boxes; set
// by RegisterMall). Unset, the ad-box dots stay off.
class IAdBoxRedDots {
 public:
  virtual ~IAdBoxRedDots() = default;
  // Openings left today of a box type (ADBoxType 1 to 5).
  virtual std::int32_t GetBoxADLeftNum(std::int32_t boxType) = 0;
  // Applies a due daily reset of the boxes.
  virtual void UpdateBoxAdInfo() = 0;
  // The next daily reset, unix seconds.
  virtual double BoxAdResetTime() = 0;
  // Runs `onOpened` each time ad boxes were opened (the mall's
  // WatchBoxAdSucEvent) until the handle is unregistered.
  virtual std::shared_ptr<ZEL::Event::IUnregister> ListenBoxOpened(std::function<void()> onOpened) = 0;
};

// What the red dots read of the card draw (LuckyModel, LuckySystem; set by
// the draw's registration). Unset, the draw's dots stay off.
class ILuckyRedDots {
 public:
  virtual ~ILuckyRedDots() = default;
  // The draw has a pool of that id.
  virtual bool HasPool(std::int32_t poolId) = 0;
  // The pool's free one-draw is ready.
  virtual bool IsHaveFreeTime(std::int32_t poolId) = 0;
};

// The slots (Seam.h).
using SoulRunState = Seam<ISoulRunState>;
using ImmortalRunState = Seam<IImmortalRunState>;
using MallRewards = Seam<IMallRewards>;
using MysteryRewards = Seam<IMysteryRewards>;
using PlotState = Seam<IPlotState>;
using TreasureRunState = Seam<ITreasureRunState>;
using Medium = Seam<IEquipmentAttrs, struct MediumTag>;
using CandleRunState = Seam<ICandleRunState>;
using TalentTreeState = Seam<ITalentTreeState>;
using PartnerState = Seam<IPartnerState>;
using AchievementChecks = Seam<IAchievementChecks>;
using ImmortalPlot = Seam<IImmortalPlot>;
using MallPayment = Seam<IMallPayment>;
using PayQRCode = Seam<IPayQRCode>;
using AppletList = Seam<IAppletList>;
using AdBoxCounts = Seam<IAdBoxCounts>;
using AdBoxRedDots = Seam<IAdBoxRedDots>;
using LuckyRedDots = Seam<ILuckyRedDots>;

// The souls' store, or none.
inline AllAttrsCtrl* SoulAttrs() {
  ISoulRunState* s = SoulRunState::Get();
  return s == nullptr ? nullptr : s->SoulAttrsCtrl();
}

}  // namespace App::Runtime::Seams
