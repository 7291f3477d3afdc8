#pragma once
// The achievements' rules: the checks that unlock achievements while a life
// is played, unlocking with its congratulation alert, the effects an
// unlocked achievement and the chosen title add to each new life, the
// one-time prestige conversion, the sorted lists and the clues.
//
// Every check is a routine of two steps: started (on RoutineManager, so it
// outlives any screen), it collects at once the ids of the rows of its kind
// that meet their condition and are not unlocked yet; one frame later it
// unlocks those still not unlocked.
//
//   auto* achieve = QXArchitecture::Interface().GetSystem<AchievementSystem>();
//   AchievementSystem::Start(achieve->SetTriggerAchieveByPlot(plotId, 0.35f));
//
// Once initialised it stands behind the game core's achievement seam, so
// every shown plot line (PlotShowing::ShowPlot) starts the line's checks.
//
// The DrawBlindBox counters live on the configuration rows in memory only:
// they add up over every life since the application started and start
// again from the pack's values after a restart.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/Unregister.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "platform/tasks/Routine.h"

namespace App::Runtime {

class AchievementModel;

// One clue as the clue screen shows it.
struct ClueGridItem {
  std::string LockText;
  std::string ClueText;
  std::int32_t PointCost = 0;
  std::int32_t LingYuCost = 0;
  std::int32_t AchievementId = 0;
  std::int32_t ClueId = 0;
  bool IsUnlocked = false;
};

class AchievementSystem : public ZEL::Architecture::AbstractSystem {
 public:
  using AchievementCfg = ::cfg::achievement::AchievementCfg;
  using AddAttrList = std::vector<::cfg::Role::AddAttr>;

  // The item that receives the one-time conversion.
  static constexpr std::int32_t PrestigePointId = 4005011;

  ~AchievementSystem() override;
  // InitWith the architecture's model.
  void OnInit() override;
  // Works on this model (tests give their own): registers the period
  // handlers, converts once and marks the unlocked rows.
  void InitWith(AchievementModel* model);
  void Attach(AchievementModel* model);
  AchievementModel& Model() const { return *_model; }

  // Starts a check on the process-wide routine runner.
  static void Start(Engine::Routine routine);

  // The starting attribute total of the life (the per-run save carries it).
  std::int32_t InitTotalArr = 0;
  bool isUseAdd10Ad = false;
  void SetInitTotalArr(std::int32_t value) { InitTotalArr = value; }

  // ---- checks ----
  Engine::Routine SetTriggerAchieveByPeriod();
  Engine::Routine SetTriggerAchieveByPeriodAndInitAttr();
  Engine::Routine SetTriggerAchieveByAttr();
  Engine::Routine SetTriggerAchieveByPlot(std::int32_t idPlot, float delayTime);
  Engine::Routine SetTriggerAchieveByAttrSingleAndPlot(std::int32_t idPlot, float delayTime);
  Engine::Routine SetTriggerAchieveByInitAttrAndPlot(std::int32_t idPlot, float delayTime);
  Engine::Routine SetTriggerAchieveByMultiPlot(std::int32_t idPlot, float delayTime);
  Engine::Routine SetTriggerAchieveByDrawBlindBox(std::int32_t idPlot, float delayTime);

  bool CheckPlot(const AchievementCfg& row, std::int32_t idPlot) const;
  bool CheckAttrSingle(const AchievementCfg& row) const;
  bool CheckInitAtt(const AchievementCfg& row) const;

  // Unlocks the ids: credits prestige points, stamps the time, shows the
  // alert of each, then saves (nothing for an empty list).
  void AddPersistAchievement(const std::vector<std::int32_t>& ids);

  // ---- a new life ----
  // The title's and every unlocked achievement's effects on the new life.
  void AddAttr(std::int32_t idAchieve);
  // Every unlocked achievement's CumulativeEffect and CJToFabaoAttr entries.
  std::pair<AddAttrList, AddAttrList> getAllAttrsByAchieve() const;

  // ---- lists ----
  std::vector<AchievementCfg*> getAchieveList();
  std::vector<AchievementCfg*> getListByType(std::int32_t iType);
  std::vector<AchievementCfg*>& getSortList(std::vector<AchievementCfg*>& rows) const;
  std::int32_t getPrestigeNum() const;
  void RefreshStauts();  // (sic)

  // ---- clues ----
  std::vector<ClueGridItem> GetClueInfo(const AchievementCfg& row) const;
  void UnlockClue(std::int32_t achievementId, std::int32_t clueId);
  // A clue bought with achievement points (byPoints) or with gold: the cost
  // paid, the clue unlocked, and points spent recorded. False (nothing
  // changed) when fewer than `cost` are held.
  bool BuyClue(std::int32_t achievementId, std::int32_t clueId, bool byPoints, std::int32_t cost);
  void RecordPointCost(std::int32_t num);

  void ConvertPrestigePointToItem();

  // The congratulation text of a row.
  static std::string AlertContent(const AchievementCfg& row);

 private:
  // The rows of a kind for the current plot mode, in table order.
  std::vector<AchievementCfg*> RowsOf(::cfg::achievement::AchieveConType kind) const;
  // Step two of every check.
  Engine::Routine UnlockNextFrame(std::vector<std::int32_t> ids);
  static Engine::Routine UnlockNextFrame(std::weak_ptr<bool> alive, AchievementSystem* self,
                                         std::vector<std::int32_t> ids);
  std::int32_t CurPeriodId() const;

  AchievementModel* _model = nullptr;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> _periodHandlers;
  // Gone with the system: pending checks do nothing more.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Registers the record with the save store and the model and system at
// their places in the architecture.
void RegisterAchieve();

}  // namespace App::Runtime
