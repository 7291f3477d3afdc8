/*
 * Turns game state into red-dot values and sends them to the red-dot tree. OnInit fetches the
 * models and systems, sends the first values and subscribes to events; after that an event, an
 * opened ad box or the ad-box timer reruns the rule concerned. Actions added through RegisterEvent
 * also wait in a list that InitRefresh runs. Nearly all rules end in SetAndSentRedDot, and a rule
 * that lacks its data mostly returns early and leaves the last value standing. Delayed callbacks
 * hold a weak copy of _alive, which ends with the system.
 */
#include "game/systems/reddot/RedDotSystem.h"

#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/TalentNode.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Storage::PlayerPrefs;
using ZEL::Core::Utils::TimeUtil;
using ZEL::RedDot::Runtime::RedDotMananger;

namespace {

// The catalogue row carrying the flag, or none.
const ::cfg::item::ItemCfg* FlaggedRow(std::string_view flag) {
  // A linear scan in table order; the first row with the flag wins.
  for (const auto& row : ConfigManager::Tables().Item().DataList())
    if (row->Flag() == flag) return row.get();
  return nullptr;
}

// An item that ItemHelper does not find counts as none held.
std::int32_t HeldCount(std::int32_t id) {
  Item* item = ItemHelper::GetItem(id);
  return item == nullptr ? 0 : item->LeftNum();
}

struct TalentTab {
  ::cfg::TalentTreeType type;
  // A reference and not a copy, so it must point to a string that outlives the table, as the
  // static paths of RedDotConst do.
  const std::string& path;
  std::string_view flag;
  std::string_view sign;
};

const std::vector<TalentTab>& TalentTabs() {
  static const std::vector<TalentTab> tabs = {
      {::cfg::TalentTreeType::GFTREE, RedDotConst::TalentGFPointPath, ItemFlag::TreeGFExp, "GF"},
      {::cfg::TalentTreeType::ZFTREE, RedDotConst::TalentZFPointPath, ItemFlag::TreeZFExp, "ZF"},
      {::cfg::TalentTreeType::FLTREE, RedDotConst::TalentFLPointPath, ItemFlag::TreeFLExp, "FL"},
      {::cfg::TalentTreeType::DYTREE, RedDotConst::TalentDYPointPath, ItemFlag::TreeTeshuExp, "DY"},
  };
  return tabs;
}

// The arguments are taken by value because the coroutine resumes after the caller has returned;
// references would dangle by then. The token is tested after the wait, since `then` may use a
// system destroyed in between.
Engine::Task<void> NextFrameThen(std::weak_ptr<bool> alive, std::function<void()> then) {
  co_await Engine::Tasks::NextFrame();
  if (alive.lock()) then();
}

}  // namespace

RedDotSystem::~RedDotSystem() {
  // The registered handlers capture this system, so they are removed before its members go.
  for (auto& handle : _handles)
    if (handle) handle->Unregister();
  _adBoxTimer.Cancel();
}

void RedDotSystem::OnInit() {
  _GhostHashSet.clear();
  _generalSoulModel = GetModel<GeneralSoulModel>();
  _generalSoulSystem = GetSystem<GeneralSoulSystem>();
  _vitalSpiritSystem = GetSystem<VitalSpiritSystem>();
  _vitalSpiritModel = GetModel<VitalSpiritModel>();
  _talentTreeSystem = GetSystem<TalentTreeSystem>();

  if (auto* boxes = Seams::AdBoxRedDots::Get()) {
    std::weak_ptr<bool> alive = _alive;
    _handles.push_back(boxes->ListenBoxOpened([this, alive] {
      if (alive.lock()) OnRefreshADBoxRedDot();
    }));
  }
  // Runs before the ad-box refresh below because it updates the box information that the refresh
  // reads.
  ADBoxRedDotTimer();

  OnRefreshScriptureAtticRedDot();
  OnRefreshVitalSpiritRedDot();
  OnRefreshVitalSpiritElixirRedDot();
  OnRefreshADBoxRedDot();

  auto& bus = ZEL::Event::TypeEventSystem::Global();
  // These two are registered directly and not through RegisterEvent: their handlers need the
  // event's fields, so they have no place in the start-up refresh list.
  _handles.push_back(bus.Register<ItemTypeEvent>({this, &RedDotSystem::OnItemTypeEvent}));
  _handles.push_back(bus.Register<TalentAddItemPointEvent>({this, &RedDotSystem::OnTalentAddItemPointEvent}));
  RegisterEvent<VitalSpiritPointEvent>([this] {
    if (_vitalSpiritModel != nullptr) SetAndSentRedDot(RedDotConst::ElixirAttr, _vitalSpiritModel->AddPoint());
  });
  RegisterEvent<GhostChestEvent>([this] { RefreshGhostStatus(); });
  RegisterEvent<TalentPointEvent>([this] { CheckTalentPoint(); });
  RegisterEvent<MysteryRedPointEvent>([this] {
    CheckMysteryRedPoint();
    CheckMysteryWatchAdRedPoint();
  });
  RegisterEvent<LuckyRedPointEvent>([this] {
    ChangeLuckyValue();
    RefreshLuckyFreeRedDot();
  });
}

void RedDotSystem::InitRefresh() {
  // The list is moved out before it runs, so a second call finds nothing to do, and an action that
  // registers another event would not disturb the loop.
  auto actions = std::move(_initRefreshAction);
  _initRefreshAction.clear();
  for (auto& action : actions) action();
}

void RedDotSystem::SentRedDot(const std::string& path, bool value) { SetAndSentRedDot(path, value ? 1 : 0); }

void RedDotSystem::SetAndSentRedDot(const std::string& path, std::int32_t value) {
  // Without a tree the value is dropped, not queued.
  if (auto* tree = RedDotMananger::Instance()) tree->ChangeValue(path, value);
}

void RedDotSystem::NotifyRedDotRefresh(const std::string& path, std::int32_t value) { SetAndSentRedDot(path, value); }

bool RedDotSystem::OnGetADBoxIsRedDot(std::int32_t boxType) const {
  // Uses find so that asking about an unknown box type adds no entry; such a type reads as no dot.
  auto it = _aDBoxRedDot.find(boxType);
  return it != _aDBoxRedDot.end() && it->second;
}

// A type outside the four tabs gives an empty string.
std::string RedDotSystem::GetPathByType(std::int32_t treeType) {
  for (const auto& tab : TalentTabs())
    if (static_cast<std::int32_t>(tab.type) == treeType) return tab.path;
  return {};
}

// ---- souls ----

// Levels are read by the soul's own id (SoulBase.ID), as the soul-level
// store keys them; the quality is that of the soul's item.
bool RedDotSystem::CanLevelUp(const ::cfg::GeneralSoul::SoulBaseCfg& row) {
  if (_generalSoulModel == nullptr || _generalSoulSystem == nullptr) return false;
  const std::int32_t level = _generalSoulModel->getSoulLevel(row.ID());
  // _maxSoulLevel starts at 0, which would refuse every soul of level 1 or more, so a refresh that
  // loads it from the table has to run first. OnInit does so through
  // OnRefreshScriptureAtticRedDot.
  if (level >= _maxSoulLevel) return false;
  // Holding exactly the needed number is enough: with a need of 20, 20 pieces pass and 19 do not.
  return HeldCount(row.PieceID()) >= _generalSoulSystem->getCurLevelNeedNum(level);
}

// Rebuilds the set of souls that can level up from the whole table; the dot's value is their
// number.
void RedDotSystem::OnRefreshScriptureAtticRedDot() {
  _GhostHashSet.clear();
  _maxSoulLevel = ConfigManager::Tables().Vertical().MaxSoulLevel();
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList())
    if (CanLevelUp(*row)) _GhostHashSet.insert(row->ID());
  SetAndSentRedDot(ScriptureAttic, static_cast<std::int32_t>(_GhostHashSet.size()));
}

// The order of counts is that of QualitySlot: B, A, S, SS.
void RedDotSystem::SetQualityCounts(const std::int32_t counts[4]) {
  SetAndSentRedDot(RedDotConst::QualityBUpgradableItem, counts[0]);
  SetAndSentRedDot(RedDotConst::QualityAUpgradableItem, counts[1]);
  SetAndSentRedDot(RedDotConst::QualitySUpgradableItem, counts[2]);
  SetAndSentRedDot(RedDotConst::QualitySSUpgradableItem, counts[3]);
}

namespace {
// 0 to 3 for B to SS, -1 for another quality or no item row.
int QualitySlot(const ::cfg::GeneralSoul::SoulBaseCfg& row) {
  const auto* item = row.ItemID_Ref();
  const int q = item == nullptr ? 0 : static_cast<int>(item->Quality());
  // Quality 1 gives slot 0 and quality 4 gives slot 3. Callers must rule out -1 before using the
  // result as an index.
  return q >= 1 && q <= 4 ? q - 1 : -1;
}
}  // namespace

// Counts afresh from the table and leaves _GhostHashSet as it is, unlike OnRefreshSoulItemRedDot,
// which counts from the set.
void RedDotSystem::RefreshGhostStatus() {
  _maxSoulLevel = ConfigManager::Tables().Vertical().MaxSoulLevel();
  std::int32_t counts[4] = {0, 0, 0, 0};
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList()) {
    const int slot = QualitySlot(*row);
    if (slot >= 0 && CanLevelUp(*row)) ++counts[slot];
  }
  SetQualityCounts(counts);
}

void RedDotSystem::OnRefreshPieceSoulItem(std::int32_t pieceId) {
  if (_generalSoulSystem == nullptr) return;
  OnRefreshSoulItemRedDot(_generalSoulSystem->GetSoulPieceIdToSoulId(pieceId));
}

// Rechecks one soul only; the others count with the result of their last check, as kept in
// _GhostHashSet. If the set then holds two B souls and one S soul, the counts sent are 2, 0, 1, 0.
void RedDotSystem::OnRefreshSoulItemRedDot(std::int32_t soulId) {
  const auto& souls = ConfigManager::Tables().SoulBase();
  const auto* row = souls.GetOrDefault(soulId);
  if (row == nullptr) return;
  if (CanLevelUp(*row)) {
    _GhostHashSet.insert(soulId);
  } else {
    _GhostHashSet.erase(soulId);
  }
  std::int32_t counts[4] = {0, 0, 0, 0};
  for (std::int32_t id : _GhostHashSet)
    if (const auto* member = souls.GetOrDefault(id); member != nullptr && QualitySlot(*member) >= 0)
      ++counts[QualitySlot(*member)];
  SetQualityCounts(counts);
}

// ---- vital spirit and elixirs ----

void RedDotSystem::OnRefreshVitalSpiritRedDot() {
  if (_vitalSpiritSystem == nullptr || _vitalSpiritModel == nullptr) return;
  const auto* soul = FlaggedRow(ItemFlag::Soul);
  const std::int64_t held = soul == nullptr ? 0 : HeldCount(soul->ID());
  // The need is what remains of the total: with a total of 500 and 200 used it is 300, so the dot
  // lights from 300 held. Widening first keeps the subtraction in 64 bits.
  const std::int64_t need = static_cast<std::int64_t>(_vitalSpiritSystem->GetTotalExp()) - _vitalSpiritModel->UsedExp;
  SentRedDot(VitalSpirit, held >= need);
}

// The value is also written to the preferences, from which OnRefreshVitalSpiritElixirRedDot
// restores the dot at the next start. Sending 0 therefore clears it for later runs too.
void RedDotSystem::OnSetOnRefreshVitalSpiritRedDot(std::int32_t value) {
  _elixirRedDotCount = value;
  SetAndSentRedDot(RedDotConst::Elixir, value);
  PlayerPrefs::SetInt(kElixirPreference, value);
}

void RedDotSystem::OnRefreshVitalSpiritElixirRedDot() {
  // Any positive stored value comes back as 1; a missing or zero one sends nothing.
  if (PlayerPrefs::HasKey(kElixirPreference) && PlayerPrefs::GetInt(kElixirPreference) > 0)
    OnSetOnRefreshVitalSpiritRedDot(1);
}

void RedDotSystem::OnRefreshVitalSpiritElixir(std::int32_t itemId, bool isAdd) {
  const auto* row = ConfigManager::Tables().Item().GetOrDefault(itemId);
  // Only gaining such an item lights the dot; losing one does not clear it.
  if (isAdd && row != nullptr && row->JumpType() == ::cfg::item::JumpType::JumpToZhenYuan)
    OnSetOnRefreshVitalSpiritRedDot(1);
}

void RedDotSystem::OnRefreshVitalSpiritSoul(std::int32_t itemId) {
  const auto* row = ConfigManager::Tables().Item().GetOrDefault(itemId);
  if (row != nullptr && row->Flag() == ItemFlag::Soul) OnRefreshVitalSpiritRedDot();
}

// ---- ad boxes ----

void RedDotSystem::OnRefreshADBoxRedDot() {
  // Cleared before the seam is checked, so without ad boxes OnGetADBoxIsRedDot answers false for
  // every type, while the tree keeps its last total.
  _aDBoxRedDot.clear();
  Seams::IAdBoxRedDots* boxes = Seams::AdBoxRedDots::Get();
  if (boxes == nullptr) return;
  std::int32_t total = 0;
  // Box types run from 1 to 5. With 2, 0, 1, 0, 0 views left, types 1 and 3 are marked and the
  // total sent is 3.
  for (std::int32_t type = 1; type <= 5; ++type) {
    const std::int32_t left = boxes->GetBoxADLeftNum(type);
    _aDBoxRedDot[type] = left > 0;
    if (left > 0) total += left;
  }
  SetAndSentRedDot(ADBox, total);
}

void RedDotSystem::ADBoxRedDotTimer() {
  // Cancelling first keeps at most one timer armed, however often this is called.
  _adBoxTimer.Cancel();
  Seams::IAdBoxRedDots* boxes = Seams::AdBoxRedDots::Get();
  if (boxes == nullptr) return;
  boxes->UpdateBoxAdInfo();
  const double wait = boxes->BoxAdResetTime() - TimeUtil::CurrentUnixTime();
  // With a reset time already past no timer is armed.
  if (wait < 0) return;
  std::weak_ptr<bool> alive = _alive;
  _adBoxTimer = Engine::Timer::Start(
      static_cast<float>(wait + 1.0),
      [this, alive] {
        if (!alive.lock()) return;
        // The new day's counts first, so the dot shows the refilled boxes.
        if (auto* current = Seams::AdBoxRedDots::Get()) current->UpdateBoxAdInfo();
        OnRefreshADBoxRedDot();
        // Arms the timer for the following reset, so the refresh goes on repeating as long as a
        // coming reset time is reported.
        ADBoxRedDotTimer();
      },
      nullptr, Engine::TimeMode::Realtime);
}

// ---- item events ----

void RedDotSystem::OnItemTypeEvent(const ItemTypeEvent& e) {
  // The fields are copied because the event is only passed by reference and the rules run a frame
  // later.
  NextFrameThen(_alive, [this, type = e.Type, id = e.ID, add = e.IsAdd] { RunItemRules(type, id, add); }).Forget();
}

// The talent and card-draw rules run for every item type; the type only chooses the extra rule
// below.
void RedDotSystem::RunItemRules(std::int32_t type, std::int32_t id, bool isAdd) {
  CheckTalentPoint();
  RefreshLuckyFreeRedDot();
  ChangeLuckyValue();
  switch (type) {
    case 4:
      OnRefreshVitalSpiritElixir(id, isAdd);
      break;
    case 7:
      CheckTalentAddItemPoint(id, isAdd);
      break;
    // These types need no extra rule. They are listed to keep them out of the default branch,
    // which takes all remaining types, such as 6, to the soul item check.
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
      break;
    default:
      OnRefreshVitalSpiritSoul(id);
      break;
  }
}

// ---- talent trees ----

void RedDotSystem::CheckTalentPoint() {
  if (_talentTreeSystem == nullptr) return;
  // If the first tab's experience item is missing from the table, the check stops here and the
  // dots of all four tabs stay as they are.
  if (FlaggedRow(TalentTabs().front().flag) == nullptr) return;
  for (const auto& tab : TalentTabs()) {
    const auto* nodes = _talentTreeSystem->GetTalentNodeListByType(tab.type);
    const auto* exp = FlaggedRow(tab.flag);
    const std::int64_t held = exp == nullptr ? 0 : HeldCount(exp->ID());
    // Each tab is checked against its own experience item; without a row for it the tab counts as
    // holding 0.
    if (nodes != nullptr) GetTalentMinExpAndCheck(*nodes, held, tab.path);
  }
}

// Sets one dot per node and returns the lowest upgrade cost among the nodes open to upgrade, or -1
// if there is none. Each node is compared with the full amount held: with 25 held and costs of 30
// and 20, the first dot is off, the second on, and the result is 20.
std::int32_t RedDotSystem::GetTalentMinExpAndCheck(const std::vector<TalentNode*>& nodes, std::int64_t exp,
                                                   const std::string& tabPath) {
  std::int32_t lowest = -1;
  for (const TalentNode* node : nodes) {
    if (node == nullptr) continue;
    const std::string leaf = tabPath + "/" + node->Name();
    const auto* next = node->NextLvlCfg();
    if (next != nullptr && node->IsFitPreCondition() && !node->IsMaxLvl()) {
      const std::int32_t cost = next->UpgradeCost().Num();
      SentRedDot(leaf, exp >= cost);
      if (lowest < 0 || cost < lowest) lowest = cost;
    } else {
      // A locked or finished node is set to 0 explicitly; otherwise a dot lit earlier would stay
      // on after the last upgrade.
      SetAndSentRedDot(leaf, 0);
    }
  }
  return lowest;
}

void RedDotSystem::CheckTalentAddItemPoint(std::int32_t itemId, bool isAdd) {
  const auto* row = ConfigManager::Tables().Item().GetOrDefault(itemId);
  // The row's ChildSign names the tab, matching the signs in TalentTabs. Removing an item changes
  // nothing.
  if (isAdd && row != nullptr && row->TabType() == 3) SetTalentAddItemStatus(row->ChildSign(), 1);
}

void RedDotSystem::SetTalentAddItemStatus(const std::string& sign, std::int32_t value) {
  // A sign that matches no tab sets nothing.
  for (const auto& tab : TalentTabs())
    if (tab.sign == sign) SetAndSentRedDot(tab.path + "/物品", value);
}

// The counterpart of CheckTalentAddItemPoint: the event puts the tab's item dot out.
void RedDotSystem::OnTalentAddItemPointEvent(const TalentAddItemPointEvent& e) { SetTalentAddItemStatus(e.chileSign, 0); }

// ---- the lab ----

void RedDotSystem::CheckMysteryRedPoint() {
  auto* model = GetModel<MysteryModel>();
  auto* system = GetSystem<MysterySystem>();
  if (model == nullptr || system == nullptr) return;
  // The absolute value makes a clock that now stands before the stored time count as elapsed time
  // as well: 7200 seconds behind reads as 7200. Only a value above the limit lights the dot.
  const double elapsed = std::fabs(TimeUtil::CurrentUnixTime() - model->OnHookUnixTime);
  SentRedDot(RedDotConst::MysteryReward, elapsed > system->GetLimitTime());
}

void RedDotSystem::CheckMysteryWatchAdRedPoint() {
  auto* model = GetModel<MysteryModel>();
  if (model == nullptr) return;
  const std::int32_t all = ConfigManager::Tables().Vertical().MysteryWatchAdAllCount();
  // Both conditions must hold: a WatchAdCount of 0 to 2, and a WatchAdAllCount still below the
  // table's limit.
  SentRedDot(RedDotConst::MysteryWatchAd, model->WatchAdCount <= 2 && model->WatchAdAllCount < all);
}

// ---- card draw ----

void RedDotSystem::ChangeLuckyValue() {
  const auto* water = FlaggedRow(ItemFlag::WaterItem);
  if (water == nullptr) return;
  // Lights from ten held, as the path is that of the ten-draw.
  SentRedDot(RedDotConst::LuckyTenRedPointPath, HeldCount(water->ID()) > 9);
}

void RedDotSystem::RefreshLuckyFreeRedDot() {
  Seams::ILuckyRedDots* lucky = Seams::LuckyRedDots::Get();
  // The pool is checked before its free draw is asked for; if it is absent the dot keeps its last
  // value.
  if (lucky == nullptr || !lucky->HasPool(kFreePoolId)) return;
  SentRedDot(RedDotConst::LuckyFreeRedPointPath, lucky->IsHaveFreeTime(kFreePoolId));
}

void RegisterRedDot() { QXArchitecture::ProvideSystem<RedDotSystem>("RedDotSystem"); }

}  // namespace App::Runtime
