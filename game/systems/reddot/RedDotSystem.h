#pragma once
// The game's red-dot rules over the framework's red-dot tree: which value
// each path of RedDotConst (and the top-level paths below) gets, from which
// state, on which event.
//
//   auto* dots = QXArchitecture::Interface().GetSystem<RedDotSystem>();
//   dots->InitRefresh();                       // the hub, each time it shows
//   bool left = dots->OnGetADBoxIsRedDot(2);   // the ad-box shop's per-box dot
//
// Item events are handled one frame after they are sent. The ad boxes and
// the card draw are read through the seams AdBoxRedDots and LuckyRedDots
// (game/core/seams/SystemSeams.h), which the mall and the draw fill in when
// they come up;
// without them their dots are left alone. Souls, vital spirit, the talent
// trees and the lab are read from the architecture; a part that is not
// registered leaves its dots alone.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/event/Unregister.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/reddot/RedDotConst.h"
#include "game/systems/reddot/RedDotEvents.h"
#include "platform/tasks/Timer.h"

namespace App::Runtime {

class GeneralSoulModel;
class GeneralSoulSystem;
class VitalSpiritSystem;
class VitalSpiritModel;
class TalentTreeSystem;
class TalentNode;
class MysteryModel;
class MysterySystem;
struct ItemTypeEvent;

class RedDotSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // Top-level paths outside the root; only the first three are ever set.
  static inline const std::string ScriptureAttic = "ScriptureAttic";
  static inline const std::string VitalSpirit = "VitalSpirit";
  static inline const std::string ADBox = "ADBox";
  static inline const std::string Weapons = "Weapons";
  static inline const std::string WeaponsEx = "Weapons/Experience";
  static inline const std::string WeaponsBag = "Weapons/WeaponsBag";
  static inline const std::string DrawCard = "DrawCard";
  static inline const std::string DrawCardFree = "DrawCard/Free";
  static inline const std::string DrawCardConsumeTen = "DrawCard/ConsumeTen";
  static inline const std::string DrawCardConsumeHundred = "DrawCard/ConsumeHundred";
  static inline const std::string Maze = "Maze";
  static inline const std::string MazeTreasureReward = "Maze/MazeTreasureReward";
  static inline const std::string MazePlayTimes = "Maze/MazePlayTimes";

  // The pool whose free draw the dot follows.
  static constexpr std::int32_t kFreePoolId = 1001;
  // The preference that keeps the elixir dot across runs.
  static inline const std::string kElixirPreference = "Elixir";

  ~RedDotSystem() override;

  void OnInit() override;
  // Runs the start-up refresh list once and empties it.
  void InitRefresh();
  // Registers for E a handler that runs `action` and appends the action to
  // the start-up refresh list.
  template <class E>
  void RegisterEvent(std::function<void()> action) {
    _handles.push_back(ZEL::Event::TypeEventSystem::Global().Register<E>([action](const E&) { action(); }));
    _initRefreshAction.push_back(std::move(action));
  }

  void SentRedDot(const std::string& path, bool value);
  void SetAndSentRedDot(const std::string& path, std::int32_t value);
  void NotifyRedDotRefresh(const std::string& path, std::int32_t value);

  bool OnGetADBoxIsRedDot(std::int32_t boxType) const;
  static std::string GetPathByType(std::int32_t treeType);
  void OnSetOnRefreshVitalSpiritRedDot(std::int32_t value);
  void OnRefreshPieceSoulItem(std::int32_t pieceId);

  // ---- the rules ----
  void OnRefreshScriptureAtticRedDot();
  void OnRefreshVitalSpiritRedDot();
  void OnRefreshVitalSpiritElixirRedDot();
  void OnRefreshADBoxRedDot();
  void ADBoxRedDotTimer();
  void RefreshGhostStatus();
  void OnRefreshSoulItemRedDot(std::int32_t soulId);
  void OnRefreshVitalSpiritSoul(std::int32_t itemId);
  void OnRefreshVitalSpiritElixir(std::int32_t itemId, bool isAdd);
  void CheckTalentPoint();
  std::int32_t GetTalentMinExpAndCheck(const std::vector<TalentNode*>& nodes, std::int64_t exp,
                                       const std::string& tabPath);
  void CheckTalentAddItemPoint(std::int32_t itemId, bool isAdd);
  void SetTalentAddItemStatus(const std::string& sign, std::int32_t value);
  void CheckMysteryRedPoint();
  void CheckMysteryWatchAdRedPoint();
  void ChangeLuckyValue();
  void RefreshLuckyFreeRedDot();

  // The handler of ItemTypeEvent: the rules one frame later.
  void OnItemTypeEvent(const ItemTypeEvent& e);
  void OnTalentAddItemPointEvent(const TalentAddItemPointEvent& e);

  // The armed ad-box timer (tests).
  const Engine::Timer& AdBoxTimer() const { return _adBoxTimer; }
  const std::set<std::int32_t>& GhostSet() const { return _GhostHashSet; }

 private:
  void RunItemRules(std::int32_t type, std::int32_t id, bool isAdd);
  // The soul can level up: below the top level with enough pieces held.
  bool CanLevelUp(const ::cfg::GeneralSoul::SoulBaseCfg& row);
  void SetQualityCounts(const std::int32_t counts[4]);

  std::vector<std::function<void()>> _initRefreshAction;
  GeneralSoulModel* _generalSoulModel = nullptr;
  GeneralSoulSystem* _generalSoulSystem = nullptr;
  VitalSpiritSystem* _vitalSpiritSystem = nullptr;
  VitalSpiritModel* _vitalSpiritModel = nullptr;
  TalentTreeSystem* _talentTreeSystem = nullptr;
  std::set<std::int32_t> _GhostHashSet;
  std::int32_t _maxSoulLevel = 0;
  std::int32_t _elixirRedDotCount = 0;
  std::map<std::int32_t, bool> _aDBoxRedDot;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> _handles;
  Engine::Timer _adBoxTimer;
  // Gone with the system: pending item-event handling stops.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

void RegisterRedDot();

}  // namespace App::Runtime
