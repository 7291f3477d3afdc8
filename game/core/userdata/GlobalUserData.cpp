/*
 * Tracks one life's gold, years and attributes, prices each year's income, and turns a finished
 * life into goods and experience. MakeGoods picks the reward source by plot type and fills
 * _vec2Goods through AddGoods, which keeps one entry per id. MultiGoods may then scale the counts
 * before SaveGoodsToItem passes the list on, so ResetValue has to come last: it discards goods and
 * experience alike. Sums that could leave the 32-bit range are computed in 64 bits or float and
 * held at its ends.
 */
#include "game/core/userdata/GlobalUserData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/common/Saturate.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/talent/TalentCtrl.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Rounded to the nearest integer, halves to the even neighbour (the default
// rounding mode), held at the 32-bit range.
std::int32_t RoundHalfEven(float f) {
  // Only NaN differs from itself; it becomes 0. Otherwise 2.5 gives 2 and 3.5 gives 4.
  if (f != f) return 0;
  const float r = std::nearbyint(f);
  // The bound is 2^31 because a float cannot hold 2147483647 exactly; casting a value at or above
  // it would be undefined.
  if (r >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

// AllAttrsCtrl is declared before _promotionCtrl, so it is already constructed when its address is
// taken. The deleted copy operations keep that pointer valid.
GlobalUserData::GlobalUserData() : _promotionCtrl(&AllAttrsCtrl) {}

void GlobalUserData::Init() {
  AllAttrsCtrl.Init(ConfigManager::Tables().Attr().DataList());
  _promotionCtrl.Init();
  // The lambda captures nothing and looks the manager up on each call, answering null while there
  // is none.
  StaticHelper::SetHeroAttrsSource([] {
    UserDataManager* manager = UserDataManager::Instance();
    return manager == nullptr ? nullptr : &manager->globalUserData->AllAttrsCtrl;
  });
}

// Gold never goes below 0: a lower value is kept as 0, whoever sets it.
void GlobalUserData::SetStone(std::int32_t value) {
  _stone = std::max(value, 0);
  RefreshStone.Trigger();
}

void GlobalUserData::SetLifeCurr(std::int32_t value) {
  _lifeCurr = value;
  RefreshYear.Trigger();
}

void GlobalUserData::ResetValue() {
  _vec2Goods.clear();
  _playerExp = 0;
  AllAttrsCtrl.Reset();
  SetStone(0);
  // Written directly, so RefreshYear is not raised here, whereas SetStone(0) above does raise
  // RefreshStone.
  _lifeCurr = 0;
  listTalent = {};
  listSoulFetter = {};
  _promotionCtrl.Reset();
  IsDead = false;
  if (auto* immortal = Seams::ImmortalRunState::Get()) immortal->ResetImmortalData();
  if (auto* souls = Seams::SoulRunState::Get()) souls->ClearLifeSouls();
  // The next life's threshold talents start unarmed and untriggered.
  StaticHelper::talentCtrl().ResetThresholdTalents();
}

std::int32_t GlobalUserData::CalcSeasonAddMoney() const {
  const auto& vertical = ConfigManager::Tables().Vertical();
  auto* plot = Seams::PlotState::Get();
  const std::int32_t plotType = plot == nullptr ? 0 : plot->PlotType();

  // These defaults hold when there is no plot state or its type is neither of the two below.
  std::int64_t base = 400;
  std::int64_t step = 100;
  std::int64_t factor = 1;
  if (plotType == static_cast<std::int32_t>(PLOTTYPE::PlotType1)) {
    base = vertical.MoneySeasonBase();
    step = vertical.MoneySeasonExtraAdd();
  } else if (plotType == static_cast<std::int32_t>(PLOTTYPE::PlotType2)) {
    base = vertical.MysteryMoneySeasonBase();
    step = vertical.MysteryMoneySeasonExtraAdd();
    factor = 3;
  }
  // Gold above the table's cap earns nothing more, and only full steps count. With the defaults
  // and 1250 gold under the cap, 12 steps give 400 + 12 = 412; a MoneyEP of 10 makes the ratio 1.1
  // and the result 453.
  const std::int64_t capped = std::min<std::int64_t>(_stone, vertical.MoneySeasonMaxNum());
  const std::int64_t steps = step == 0 ? 0 : capped / step;
  const std::int32_t money = SaturateToInt32(base + steps * factor);
  const float ratio = static_cast<float>(AllAttrsCtrl.GetFinalAttrValue(AttrType::MoneyEP)) / 100.0f + 1.0f;
  return RoundHalfEven(ratio * static_cast<float>(money));
}

std::int32_t GlobalUserData::CalculateExperience(std::int32_t lifeCur) {
  // Two quadratic curves that meet at 45 years: the first runs from 220 at 10 years towards 2200,
  // and the second starts at 2200 and reaches 3800 at 150 years (105 * 105 * 1600 / 11025 + 2200).
  if (lifeCur < 10) return 0;
  if (lifeCur < 45) {
    const float d = static_cast<float>(lifeCur - 10);
    return RoundHalfEven(d * d * 1980.0f / 1225.0f + 220.0f);
  }
  const float d = static_cast<float>(static_cast<std::int64_t>(lifeCur) - 45);
  return RoundHalfEven(d * d * 1600.0f / 11025.0f + 2200.0f);
}

void GlobalUserData::MakeGoods(std::int32_t years, PLOTTYPE type) {
  _vec2Goods.clear();
  if (type == PLOTTYPE::PlotType2) {
    MysteryMakeGoods();
  } else if (type == PLOTTYPE::PlotType1) {
    MakeGoods(years);
    _playerExp = CalculateExperience(years);
  }
  if (_vec2Goods.size() > 1) {
    // A stable sort keeps goods of equal quality in the order they were added.
    std::stable_sort(_vec2Goods.begin(), _vec2Goods.end(), [](const GoodsInfo& a, const GoodsInfo& b) {
      return static_cast<std::int32_t>(a.Quality) > static_cast<std::int32_t>(b.Quality);
    });
  }
}

// Appends to the current list without clearing, sorting or setting the experience; the
// two-argument overload does those.
void GlobalUserData::MakeGoods(std::int32_t years) {
  const ::cfg::FinishRewardDefine* chosen = nullptr;
  for (const auto& row : ConfigManager::Tables().FinishReward().DataList()) {
    if (!row || row->Diffculty() != static_cast<std::int32_t>(gameDifficult)) continue;
    // Relies on the rows of one difficulty being in ascending MinYear order: the last row reached
    // wins. With rows at 0, 20 and 40, a life of 25 years takes the row at 20.
    if (row->MinYear() > years) break;
    chosen = row.get();
  }
  if (chosen == nullptr) return;

  auto* mall = Seams::MallRewards::Get();
  const std::int32_t extraSS = mall == nullptr ? 0 : mall->GetAddRewardWeights();
  const auto weights = StaticHelper::ChangeRewardWeight(chosen->RewardWeights(), ::cfg::TypeQuality::SS, extraSS);

  for (const auto& range : chosen->NumRange()) {
    // The upper end of the draw is exclusive, so 1 is added to make Max reachable: 1 to 3 is drawn
    // as Range(1, 4). The largest 32-bit value is left alone, as adding 1 would overflow.
    const std::int32_t max = range.Max() == std::numeric_limits<std::int32_t>::max() ? range.Max() : range.Max() + 1;
    const std::int32_t count = GameRandom::Range(range.Min(), max);
    std::vector<const ItemHelper::ItemCfg*> candidates;
    for (const auto& cfg : ItemHelper::GetItemCfgListByType(range.Type())) {
      if (cfg && cfg->BagType() == BagType::Lasting) candidates.push_back(cfg.get());
    }
    if (candidates.empty()) continue;
    std::vector<const ItemHelper::ItemCfg*> ofQuality;
    for (std::int32_t i = 0; i < count; ++i) {
      const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(weights);
      ofQuality.clear();
      for (const auto* c : candidates)
        if (c->Quality() == quality) ofQuality.push_back(c);
      // A drawn quality that no candidate has is not drawn again, so a range can yield fewer items
      // than count.
      if (ofQuality.empty()) continue;
      const auto* pick = ofQuality[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(ofQuality.size())))];
      AddGoods(pick->ID(), 1);
    }
  }
}

void GlobalUserData::MysteryMakeGoods() {
  auto* mystery = Seams::MysteryRewards::Get();
  if (mystery == nullptr) return;
  const std::int32_t difficulty = mystery->CurDifficult();
  // A difficulty already passed pays nothing, so the goods must be made before the pass is
  // recorded.
  if (mystery->IsDifficultPassed(difficulty)) return;
  for (const auto& reward : mystery->GetPassRewardListByDifficult(difficulty)) AddGoods(reward.Id(), reward.Num());
}

void GlobalUserData::AddGoods(std::int32_t id, std::int32_t num) {
  const ItemHelper::ItemCfg* cfg = ItemHelper::GetItemCfg(id);
  if (cfg == nullptr) return;
  for (auto& goods : _vec2Goods) {
    if (goods.ID == id) {
      // The entry keeps its first Quality; only the count grows, held at the 32-bit limits.
      goods.Num = SaturateToInt32(static_cast<std::int64_t>(goods.Num) + num);
      return;
    }
  }
  _vec2Goods.push_back(GoodsInfo{id, cfg->Quality(), num});
}

void GlobalUserData::MultiGoods(std::int32_t multi) {
  // Scales the goods but not _playerExp. A count of 2000000000 doubled is held at 2147483647.
  for (auto& goods : _vec2Goods) goods.Num = SaturateToInt32(static_cast<std::int64_t>(goods.Num) * multi);
}

void GlobalUserData::SaveGoodsToItem() {
  ItemHelper::AddItems(_vec2Goods);
  // Experience travels as a count of the ExpItemId item. _playerExp is not cleared afterwards, so
  // PlayerExp() still answers it until ResetValue.
  ItemHelper::AddItem(ExpItemId, _playerExp, false);
  _vec2Goods.clear();
}

void GlobalUserData::AddTalent(std::int32_t id) { StaticHelper::talentCtrl().AddTalent(id, true); }

void GlobalUserData::RemoveTalent(std::int32_t id) { StaticHelper::talentCtrl().RemoveTalent(id, true); }

}  // namespace App::Runtime
