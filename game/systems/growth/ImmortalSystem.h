#pragma once
// The immortal path of a life. Each of the two immortal types has an
// ordered list of stages (rows of table Immortals); a stage comes at a point
// of the life (its Years in a chapter life, its Storey in the mystery mode).
// Once the life reaches the point of the next stage the player is offered
// one talent of the stage; the offer can be refreshed and is taken with the
// select button, after which the path moves on.
//
//   immortal->ConfirmImmortalType(1);            // the type choice of the set-up
//   immortal->JudgeUpStage();                    // the play screen, at every year change
//   immortal->RefreshOffer(param, [](bool) {});  // the offer's refresh button
//   immortal->SelectTalent(param);               // its select button
//
// A stage whose point the life has passed is offered at the next check
// (points are never lost by a jump of the year counter); at most one stage
// is taken per year. Refreshes: the first of a life is paid with a rewarded
// ad ("广告点9"); after that each offer allows one free refresh, restored
// by every pick ("刷新次数已达上限" once it is used).
//
// The path is part of the per-run save (a participant of GameStorageSystem)
// and is cleared at the end of a life (ResetImmortalData).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/runsave/IStorageOperation.h"

namespace App::Runtime {

class ImmortalModel;

using View::ImmortalSelectTalentViewParam;

using Seams::IImmortalPlot;

class ImmortalSystem : public ZEL::Architecture::AbstractSystem,
                       public IStorageOperation,
                       public std::enable_shared_from_this<ImmortalSystem> {
 public:
  using ImmortalCfg = ::cfg::Immortal::ImmortalCfg;
  using Param = ImmortalSelectTalentViewParam;

  static constexpr const char* kAdPlace = "广告点9";
  static constexpr const char* kRefreshLimit = "刷新次数已达上限";

  // Seams::ImmortalPlot when set, else the years lived of the run state and
  // the mode of the plot state (Seams::PlotState: 1 Years, 2 Storey).
  static IImmortalPlot& PlotSource();

  // Index of the next stage in the type's list; −1 without a life.
  std::int32_t nextIndex = -1;
  // The year counter at which the last stage was taken; −1 when none.
  std::int32_t years = -1;
  // Immortal type to its stage rows, in table order.
  std::map<std::int32_t, std::vector<const ImmortalCfg*>> immortalCfgs;

  void InitImmortalDefine();
  void ConfirmImmortalType(std::int32_t type);
  void JudgeUpStage();
  std::int32_t UpStageGetTalentID();
  std::int32_t AdvenceUpStageGetTalentID(std::int32_t currentTalentId);  // (sic)
  std::vector<std::int32_t> GetCurCanAddTal(bool onlyS) const;
  void AddTalentToUserDataManager(std::int32_t talentId);
  const ImmortalCfg* GetImmortalCfg(std::int32_t type, std::int32_t index) const;
  std::string GetGainsString() const;
  void ResetImmortalData();
  void ConfirmImmortalOnStorage();
  // The row of the next stage, none once every stage of the type is reached.
  const ImmortalCfg* NextImmortalDefine() const { return _nextImmortalDefine; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  // The offer open now (none when none is).
  const std::shared_ptr<Param>& PendingOffer() const { return _pendingOffer; }
  // The refresh button: `done` gets whether the offer changed (later, when
  // an ad plays).
  void RefreshOffer(const std::shared_ptr<Param>& param, std::function<void(bool)> done);
  // The select button: takes the offered talent, closes the offer and
  // redraws the pet. False for an offer that is no longer open.
  bool SelectTalent(const std::shared_ptr<Param>& param);
  // What the offer screen shows at each showing: the stage of the current
  // type at nextIndex (read afresh, never kept by the screen).
  const ImmortalCfg* GetOfferShowCfg() const;
  // "Lv.{0}" with the row ID, less 9 above 9.
  static std::string GetLevelText(const ImmortalCfg& row);
  // Name of the current type's first row (the overview title).
  std::string GetImmortalName() const;

 protected:
  void OnInit() override;

 private:
  void ApplyRefresh(const std::shared_ptr<Param>& param);

  ImmortalModel* _immortalModel = nullptr;
  const ImmortalCfg* _nextImmortalDefine = nullptr;
  std::shared_ptr<Param> _pendingOffer;
};

}  // namespace App::Runtime
