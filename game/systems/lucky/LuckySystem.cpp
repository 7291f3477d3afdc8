/*
 * Draws rewards from weighted pools and exposes the pools' free-draw state to the red dots. A draw
 * finds its pool through the attached model, clears the shared result list, fills it by weighted
 * picks, checks its size, then spends one price and credits the list. The list holds pointers to
 * configuration rows, not copies, so each pick resets the row's FinalRewardNum before anything
 * reads it. The outcome is kept beside the list for later queries.
 */
#include "game/systems/lucky/LuckySystem.h"

#include <algorithm>
#include <cmath>

#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/common/Saturate.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/reddot/RedDotSystem.h"

namespace App::Runtime {

using ::cfg::TypeQuality;
using ZEL::Core::Utils::TimeUtil;

namespace {

// Picks per batch, and the size a ten draw must reach to count as drawn.
constexpr int kTen = 10;
// Has to stay a multiple of kTen: the hundred draw runs kHundred / kTen batches and then demands
// exactly kHundred results. With 105, ten batches would give 100 results and the draw would end in
// Error.
constexpr int kHundred = 100;

// A uniform integer in [1, total]; 1 for a total below 1 (which picks
// nothing in the walks below).
std::int64_t Roll(std::int64_t total) {
  if (total < 1) return 1;
  // Range takes an exclusive upper bound, hence the + 1: a total of 100 asks for Range(1, 101) and
  // gives 1 to 100. The bound stops at INT32_MAX so that the + 1 cannot overflow an int.
  const int top = total >= INT32_MAX ? INT32_MAX : static_cast<int>(total) + 1;
  return GameRandom::Range(1, top);
}

}  // namespace

void LuckySystem::OnInit() {
  _tempRewardInfo.clear();
  Attach(GetModel<LuckyModel>());
}

// The pointer is borrowed, so the model must outlive its use here. With none attached, the lookups
// find no pool and the draws end in Error.
void LuckySystem::Attach(LuckyModel* model) { _model = model; }

// A pool never drawn for free has a last time of 0, so its first free draw is ready at once. With
// a last time of 1000 and a recovery of 600, the draw is ready from 1600 on, and not yet at
// 1599.5.
bool LuckySystem::IsHaveFreeTime(std::int32_t poolID) {
  LuckyPoolData* pool = _model == nullptr ? nullptr : _model->GetLuckyPoolData(poolID);
  if (pool == nullptr || !pool->Cfg) return false;
  const double now = TimeUtil::CurrentUnixTime();
  return now - static_cast<double>(pool->LastFreeUseTime()) >= static_cast<double>(pool->Cfg->FreeRecoverTime());
}

std::int32_t LuckySystem::GetLastFreeTime(std::int32_t poolID) {
  LuckyPoolData* pool = _model == nullptr ? nullptr : _model->GetLuckyPoolData(poolID);
  return pool == nullptr ? 0 : pool->LastFreeUseTime();
}

bool LuckySystem::UseFreeTime(std::int32_t poolID) {
  if (!IsHaveFreeTime(poolID)) return false;
  // The successful check above proves that the model and the pool exist, so neither is tested
  // again. Dropping the fraction stores the start of the current second, so the next free draw can
  // come up to a second sooner than the full recovery time.
  _model->GetLuckyPoolData(poolID)->SetLastFreeUseTime(
      static_cast<std::int32_t>(std::trunc(TimeUtil::CurrentUnixTime())));
  return true;
}

bool LuckySystem::CheckIsItemEnough(const ::cfg::item::Simple& needItem) {
  return ItemHelper::IsEnough(needItem.Id(), needItem.Num());
}

bool LuckySystem::UseItemEnough(const ::cfg::item::Simple& needItem) {
  return ItemHelper::UseItem(needItem.Id(), needItem.Num(), false);
}

void LuckySystem::AddReward(const std::vector<ItemRow>* luckyItems, bool isSaveRightNow) {
  if (luckyItems == nullptr) return;
  for (const auto& row : *luckyItems)
    if (row) ItemHelper::AddItem(row->ItemID(), row->FinalRewardNum(), isSaveRightNow);
  // The rows were added without saving, so a single save covers the whole list instead of one per
  // row.
  if (!isSaveRightNow) ItemHelper::SaveData(false);
}

// Rows take consecutive ranges of the roll. With weights 50, 30 and 20, a roll of 65 passes the
// first row (1 to 50) and lands in the second (51 to 80). A row of weight 0 has an empty range and
// is never picked.
void LuckySystem::DoLuckDraw(const LuckyPoolData& poolData) {
  if (poolData.LuckyItemCfgs.empty() || poolData.TotalWeight < 1) return;
  const std::int64_t r = Roll(poolData.TotalWeight);
  std::int64_t sum = 0;
  for (const auto& row : poolData.LuckyItemCfgs) {
    const std::int64_t before = sum;
    sum += row->Weight();
    if (before < r && r <= sum) {
      // The row is shared and may still carry the summed count of an earlier hundred draw, so the
      // count goes back to a single reward at each pick.
      row->SetFinalRewardNum(row->RewardNum());
      _tempRewardInfo.push_back(row);
      return;
    }
  }
}

// The total is summed here because the pool's TotalWeight is built from Weight over the whole
// pool, not from TenWeight within one quality. Without a matching row of positive weight the total
// is 0, the roll is 1 and the walk ends with no pick.
LuckySystem::ItemRow LuckySystem::GetFitQualityLuckyItem(const LuckyPoolData& poolData, TypeQuality quality) {
  std::vector<ItemRow> candidates;
  std::int64_t total = 0;
  for (const auto& row : poolData.LuckyItemCfgs) {
    if (LuckyModel::QualityOf(*row) != static_cast<int>(quality)) continue;
    candidates.push_back(row);
    total += row->TenWeight();
  }
  const std::int64_t r = Roll(total);
  std::int64_t sum = 0;
  for (const auto& row : candidates) {
    const std::int64_t before = sum;
    sum += row->TenWeight();
    if (before < r && r <= sum) {
      row->SetFinalRewardNum(row->RewardNum());
      return row;
    }
  }
  return nullptr;
}

// Results are replaced in place, so their number and the positions of the others stay the same.
// With a minimum of 2 and one match at index 0, one is missing: index 0 is skipped and index 1 is
// replaced. If the pool has nothing of that quality to pick, the results stay as drawn.
void LuckySystem::GuaranteeAction(const LuckyPoolData& poolData, TypeQuality quality) {
  if (!poolData.Cfg) return;
  std::int64_t have = 0;
  for (const auto& row : _tempRewardInfo)
    if (LuckyModel::QualityOf(*row) == static_cast<int>(quality)) ++have;
  std::int64_t missing = poolData.Cfg->MinTenSSCount() - have;
  for (std::size_t i = 0; i < _tempRewardInfo.size() && missing > 0; ++i) {
    if (LuckyModel::QualityOf(*_tempRewardInfo[i]) == static_cast<int>(quality)) continue;
    if (ItemRow pick = GetFitQualityLuckyItem(poolData, quality)) {
      _tempRewardInfo[i] = std::move(pick);
      --missing;
    }
  }
}

void LuckySystem::DrawTen(const LuckyPoolData& poolData) {
  for (int i = 0; i < kTen; ++i) DoLuckDraw(poolData);
  GuaranteeAction(poolData, TypeQuality::SS);
}

// The first check only proves that some way to pay exists; nothing is spent until the pick has
// succeeded.
LuckyDrawResult LuckySystem::OneLuckyDraw(std::int32_t PoolID) {
  _tempDrawResult = LuckyDrawResult::Success;
  LuckyPoolData* pool = _model == nullptr ? nullptr : _model->GetLuckyPoolData(PoolID);
  if (pool == nullptr || !pool->Cfg) return Finish(LuckyDrawResult::Error);
  const auto& cfg = *pool->Cfg;
  if (!IsHaveFreeTime(PoolID) && !CheckIsItemEnough(cfg.OneCost()) && !CheckIsItemEnough(cfg.OneCost2()))
    return Finish(LuckyDrawResult::NotEnough);
  BeforeDraw();
  DoLuckDraw(*pool);
  if (_tempRewardInfo.size() != 1) {
    _tempRewardInfo.clear();
    return Finish(LuckyDrawResult::Error);
  }
  // Short-circuiting takes at most one price: a later one is tried only when those before it could
  // not be taken.
  if (!UseFreeTime(PoolID) && !UseItemEnough(cfg.OneCost()) && !UseItemEnough(cfg.OneCost2()))
    return Finish(LuckyDrawResult::Error);
  AddReward(&_tempRewardInfo, true);
  return Finish(LuckyDrawResult::Success);
}

LuckyDrawResult LuckySystem::TenLuckyDraw(std::int32_t PoolID) {
  _tempDrawResult = LuckyDrawResult::Success;
  LuckyPoolData* pool = _model == nullptr ? nullptr : _model->GetLuckyPoolData(PoolID);
  if (pool == nullptr || !pool->Cfg) return Finish(LuckyDrawResult::Error);
  const auto& cfg = *pool->Cfg;
  if (!CheckIsItemEnough(cfg.TenCost()) && !CheckIsItemEnough(cfg.TenCost2())) return Finish(LuckyDrawResult::NotEnough);
  BeforeDraw();
  DrawTen(*pool);
  // Replacing results never changes their number, so any other size means that some of the ten
  // picks found no row.
  if (_tempRewardInfo.size() != kTen) {
    _tempRewardInfo.clear();
    return Finish(LuckyDrawResult::Error);
  }
  if (!UseItemEnough(cfg.TenCost()) && !UseItemEnough(cfg.TenCost2())) return Finish(LuckyDrawResult::Error);
  AddReward(&_tempRewardInfo, true);
  return Finish(LuckyDrawResult::Success);
}

LuckyDrawResult LuckySystem::HundredLuckyDraw(std::int32_t PoolID) {
  _tempDrawResult = LuckyDrawResult::Success;
  LuckyPoolData* pool = _model == nullptr ? nullptr : _model->GetLuckyPoolData(PoolID);
  if (pool == nullptr || !pool->Cfg) return Finish(LuckyDrawResult::Error);
  const auto& cfg = *pool->Cfg;
  if (!CheckIsItemEnough(cfg.HundredCost()) && !CheckIsItemEnough(cfg.HundredCost2()))
    return Finish(LuckyDrawResult::NotEnough);
  std::vector<ItemRow> drawn;
  for (int batch = 0; batch < kHundred / kTen; ++batch) {
    // DrawTen appends and its guarantee counts the whole list, so the list must be empty before
    // each batch. Otherwise quality results of earlier batches would count towards this one.
    BeforeDraw();
    DrawTen(*pool);
    drawn.insert(drawn.end(), _tempRewardInfo.begin(), _tempRewardInfo.end());
  }
  _tempRewardInfo.clear();
  // A pool that cannot be drawn from gives nothing for nothing, as the one
  // and ten draws do.
  if (drawn.size() != kHundred) return Finish(LuckyDrawResult::Error);
  // Merging adds the entry's RewardNum, not its FinalRewardNum, because a repeated entry is
  // usually the same row object and its FinalRewardNum already holds the running sum. A row giving
  // 5 that is drawn three times goes 5, 10, 15. The sum stops at the 32-bit limit.
  for (const auto& entry : drawn) {
    const auto same = std::find_if(_tempRewardInfo.begin(), _tempRewardInfo.end(),
                                   [&](const ItemRow& row) { return row->ItemID() == entry->ItemID(); });
    if (same == _tempRewardInfo.end()) {
      _tempRewardInfo.push_back(entry);
    } else {
      (*same)->SetFinalRewardNum(SaturateToInt32(static_cast<std::int64_t>((*same)->FinalRewardNum()) + entry->RewardNum()));
    }
  }
  if (!UseItemEnough(cfg.HundredCost()) && !UseItemEnough(cfg.HundredCost2())) return Finish(LuckyDrawResult::Error);
  AddReward(&_tempRewardInfo, false);
  return Finish(LuckyDrawResult::Success);
}

namespace {

// The card draw as the red dots read it: the architecture's pools and
// draws at every call.
class LuckyDots final : public Seams::ILuckyRedDots {
 public:
  // A model that is not there reads as no pool, so the red dots get an answer instead of a null
  // access.
  bool HasPool(std::int32_t poolId) override {
    auto* model = QXArchitecture::Interface().GetModel<LuckyModel>();
    return model != nullptr && model->GetLuckyPoolData(poolId) != nullptr;
  }
  bool IsHaveFreeTime(std::int32_t poolId) override {
    auto* system = QXArchitecture::Interface().GetSystem<LuckySystem>();
    return system != nullptr && system->IsHaveFreeTime(poolId);
  }
};

}  // namespace

std::shared_ptr<Seams::ILuckyRedDots> MakeLuckyRedDots() { return std::make_shared<LuckyDots>(); }

// The red-dot source holds no pointers and looks up the model and system when asked, so it can be
// set before either has been created.
void RegisterLucky() {
  QXArchitecture::ProvideModel<LuckyModel>("LuckyModel");
  QXArchitecture::ProvideSystem<LuckySystem>("LuckySystem");
  Seams::LuckyRedDots::Set(MakeLuckyRedDots());
}

}  // namespace App::Runtime
