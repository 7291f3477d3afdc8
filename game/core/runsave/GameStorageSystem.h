#pragma once
// The hub of the per-run save: it owns the record of the unfinished life
// (GlobalStorageSaveData, a record of the save store), keeps the run-save
// participants and asks them to fill the record or to take their state
// back from it, and marks whether a life is stored.
//
//   auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
//   storage->Register(GameStorageSystem::kUserDataManager, *UserDataManager::Instance());
//   storage->SaveData();                 // after each shown plot line
//   if (storage->IsHasData()) storage->LoadData();
//
// Participants are visited in the fixed order of kParticipantOrder,
// whatever order they register in; a participant registered twice is
// visited twice. A participant lives as long as the system (models and
// systems of the architecture, the process-wide managers); one that goes
// earlier unregisters itself.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IStorageOperation.h"

namespace App::Runtime {

class GameStorageSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // The participants, in the order every visit takes. The architecture's
  // models register theirs as they initialise (the achievements' model;
  // the soul, set-bonus, paranormal-item, medium, candle and elixir systems
  // their models; the immortal system itself); the game scene's start-up
  // registers the run state, the plot engine and the battle rules.
  static constexpr std::string_view kAchievementModel = "AchievementModel";
  static constexpr std::string_view kGeneralSoulModel = "GeneralSoulModel";
  static constexpr std::string_view kFetterModel = "FetterModel";
  static constexpr std::string_view kImmortalSystem = "ImmortalSystem";
  static constexpr std::string_view kTreasureModel = "TreasureModel";
  static constexpr std::string_view kZhenFaModel = "ZhenFaModel";
  static constexpr std::string_view kFuLuModel = "FuLuModel";
  static constexpr std::string_view kConsumableModel = "ConsumableModel";
  static constexpr std::string_view kUserDataManager = "UserDataManager";
  static constexpr std::string_view kPlotManager = "PlotManager";
  static constexpr std::string_view kBattleSystem = "BattleSystem";
  static constexpr std::array<std::string_view, 11> kParticipantOrder = {
      kAchievementModel, kGeneralSoulModel, kFetterModel,     kImmortalSystem, kTreasureModel, kZhenFaModel,
      kFuLuModel,        kConsumableModel,  kUserDataManager, kPlotManager,    kBattleSystem,
  };

  GameStorageSystem();

  // Adds a participant under its name in kParticipantOrder
  // (std::invalid_argument for a name that is not there).
  void Register(std::string_view name, IStorageOperation& participant);
  // Drops every registration of the participant (one that goes before the
  // system does).
  void Unregister(const IStorageOperation& participant);
  // The participants in visit order, with their names.
  std::vector<std::pair<std::string_view, IStorageOperation*>> Participants() const;

  // A life is stored and can be resumed.
  bool IsHasData() const;
  // Resumes the stored life (UseData) when there is one; nothing otherwise.
  void LoadData();
  // Every participant takes its state from the record.
  void UseData();
  // Every participant writes its state into the record; true when it ran.
  bool MakeData();
  // Writes the life into the record, marks it stored and asks for a save.
  void SaveData();
  // Marks no life stored and asks for a save; the other fields stay.
  void DeleteData();
  // Every participant forgets its stored state, then as DeleteData.
  void ClearData();

  // The record: the store's own after initialisation.
  GlobalStorageSaveData& Record() { return *_globalStorageSaveData; }
  const std::shared_ptr<GlobalStorageSaveData>& SharedRecord() const { return _globalStorageSaveData; }

 protected:
  // Binds the store's record; without one a record of its own is used,
  // which is then not part of the archive.
  void OnInit() override;

 private:
  struct Registration {
    std::size_t order;
    IStorageOperation* participant;
  };
  static void RequestSave();

  std::shared_ptr<GlobalStorageSaveData> _globalStorageSaveData;
  // Sorted by order, then by registration.
  std::vector<Registration> _storageOperations;
};

}  // namespace App::Runtime
