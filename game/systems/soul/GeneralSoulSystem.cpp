/*
 * Runs the rules of souls by joining config tables, the soul model's levels and stars, the item
 * inventory and the hero's attributes. At start-up it builds one attribute list per stored soul,
 * scaled to its level. Level changes rescale that list in place, and the star factor is applied
 * only when the list is read. Adding or removing a soul changes its star entry, its talents and
 * its sets, then recomputes the hero's soul contribution and saves. Shop offers are drawn from
 * four quality pools that are rebuilt before each draw, because drawing erases from them.
 */
#include "game/systems/soul/GeneralSoulSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/talent/TalentCtrl.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/common/RunState.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"

namespace App::Runtime {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::CellType;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;

namespace {

const ::cfg::VerticalDefine& Constants() { return ConfigManager::Tables().Vertical().Data(); }

// The souls as the game core's run state reaches them; always through the
// architecture, so it never outlives the system it speaks for.
class SoulRunState final : public Seams::ISoulRunState {
 public:
  AllAttrsCtrl* SoulAttrsCtrl() override {
    auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
    return model == nullptr ? nullptr : &model->AttrsCtrl;
  }
  // Does nothing while no soul system is registered, so callers need no check of their own.
  void RefreshBaseAttr() override {
    if (auto* system = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>()) system->RefreshBaseAttr();
  }
  // Empties both the held souls and the record of what they last gave the hero. With that record
  // gone, the next refresh has nothing to take back, and this call itself leaves the hero's
  // attributes as they are.
  void ClearLifeSouls() override {
    if (auto* model = QXArchitecture::Interface().GetModel<GeneralSoulModel>()) model->CharacterSoulsDict.clear();
    if (auto* system = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>()) system->tempBaseAttrsDict.clear();
  }
};

}  // namespace

// Builds the lookups from the tables. Each container is cleared first, so a second run rebuilds
// them instead of appending to them.
void GeneralSoulSystem::OnInit() {
  _model = GetModel<GeneralSoulModel>();
  if (auto* storage = GetSystem<GameStorageSystem>(); storage != nullptr && _model != nullptr) {
    storage->Register(GameStorageSystem::kGeneralSoulModel, *_model);
  }
  const auto& tables = ConfigManager::Tables();
  // Holds bare pointers to rows the table owns, so the list is usable only as long as those rows
  // live. GetCanUpMaxLevel indexes it by level, which makes the table's row order matter.
  soulUpLevelByNeedList.clear();
  for (const auto& row : tables.SoulUpLevel().DataList())
    if (row) soulUpLevelByNeedList.push_back(row.get());
  SoulBaseAttrDict.clear();
  if (_model != nullptr) {
    for (const auto& [id, level] : _model->SoulLevelDict) {
      // A stored level of a soul the table no longer has is left alone.
      const SoulBaseCfg* row = tables.SoulBase().GetOrDefault(id);
      if (row == nullptr) continue;
      // A copy is scaled, so the table's own BaseEffect keeps its level 1 values.
      AddAttrList list = row->BaseEffect();
      // The base values count as level 1: a stored level of 1 gives zero growth steps, and level 5
      // gives four.
      for (auto& attr : list)
        attr.SetValue(EquipmentAttrRule::CeilToInt(calculationAttrValue(static_cast<float>(attr.Value()), level, 1)));
      SoulBaseAttrDict[id] = std::move(list);
    }
  }
  soulPieceIdToSoulIdDict.clear();
  // Reverse index from piece item to soul. If two rows named the same piece, the later row would
  // win.
  for (const auto& row : tables.SoulBase().DataList())
    if (row) soulPieceIdToSoulIdDict[row->PieceID()] = row->ID();
  // Only the instance registered with the architecture installs the run state, because
  // SoulRunState looks the system up there and would not speak for any other instance.
  if (QXArchitecture::Interface().GetSystem<GeneralSoulSystem>() == this)
    Seams::SoulRunState::Set(std::make_shared<SoulRunState>());
}

// ---- attributes ----

float GeneralSoulSystem::calculationAttrValue(float value, std::int32_t curLevel, std::int32_t preLevel) const {
  return EquipmentAttrRule::Grow(value, curLevel - preLevel, Constants().SoulBaseAttrPercentage());
}

// The checks come first and the pieces are spent before the level moves, so a refused payment
// leaves level and attributes alone. fromLevel is taken from the caller and must be the soul's
// stored level, since the list is rescaled by exactly one step from it. The number of pieces is
// also the caller's; it is not compared with the level table here.
bool GeneralSoulSystem::LevelUpSoul(std::int32_t soulId, std::int32_t fromLevel, std::int32_t pieces) {
  const SoulBaseCfg* cfg = getSoulBaseCfg(soulId);
  if (cfg == nullptr || _model == nullptr || pieces < 0) return false;
  if (fromLevel >= ConfigManager::Tables().Vertical().MaxSoulLevel()) return false;
  if (!ItemHelper::UseItem(cfg->PieceID(), pieces, false)) return false;
  _model->setSoulLevel(soulId, fromLevel + 1, true);
  UpSoulLevel(soulId, fromLevel + 1, fromLevel);
  return true;
}

// Works on the values the list holds now, so preLevel has to be the level they stand at. Passing 1
// for a list already at level 5 would apply the first four steps twice. A soul without a list is
// skipped, and the hero is not refreshed here.
void GeneralSoulSystem::UpSoulLevel(std::int32_t soulId, std::int32_t curLevel, std::int32_t preLevel) {
  auto it = SoulBaseAttrDict.find(soulId);
  if (it == SoulBaseAttrDict.end()) return;
  for (auto& attr : it->second)
    attr.SetValue(EquipmentAttrRule::CeilToInt(calculationAttrValue(static_cast<float>(attr.Value()), curLevel, preLevel)));
}

// Returns a reference into the map, or to one shared empty list for an unknown id, so a lookup
// never creates an entry.
const GeneralSoulSystem::AddAttrList& GeneralSoulSystem::getSoulCurBaseAttrs(std::int32_t soulId) const {
  static const AddAttrList none;
  auto it = SoulBaseAttrDict.find(soulId);
  return it == SoulBaseAttrDict.end() ? none : it->second;
}

void GeneralSoulSystem::setSoulCurBaseAttrs(std::int32_t soulId, AddAttrList list) {
  SoulBaseAttrDict[soulId] = std::move(list);
}

// Stars 0 and 1 both fall to the default, so a soul that is not held shows its plain level values.
float GeneralSoulSystem::StarFactor(std::int32_t star) const {
  const auto& v = Constants();
  switch (star) {
    case 2: return v.AttrStar2();
    case 3: return v.AttrStar3();
    case 4: return v.AttrStar4();
    case 5: return v.AttrStar5();
    default: return 1.0f;
  }
}

// Each entry is scaled and converted to an integer before it is summed. Two entries of the same
// type are therefore rounded separately, not as one total. The stored list stays free of the star
// factor, so a star change needs no rescaling.
AttrDict GeneralSoulSystem::getSoulInsideAttrs(std::int32_t soulId) const {
  const float factor = StarFactor(_model == nullptr ? 0 : _model->getSoulStarById(soulId));
  AttrDict out;
  for (const auto& attr : getSoulCurBaseAttrs(soulId)) {
    const float scaled = factor * static_cast<float>(attr.Value());
    EquipmentAttrRule::Accumulate(out, attr.Type(), EquipmentAttrRule::CeilToInt(scaled));
  }
  return out;
}

// The star in the dictionary is ignored because getSoulInsideAttrs looks it up itself.
AttrDict GeneralSoulSystem::getAllBaseAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [soulId, star] : _model->CharacterSoulsDict) {
    (void)star;
    for (const auto& [type, value] : getSoulInsideAttrs(soulId)) EquipmentAttrRule::Accumulate(sum, type, value);
  }
  return sum;
}

// Recomputes the whole sum instead of a difference, with the store's bonus applied to the total of
// all held souls. tempBaseAttrsDict carries the old contribution into Replace, so it must not be
// edited between refreshes.
void GeneralSoulSystem::RefreshBaseAttr() {
  if (_model == nullptr) return;
  EquipmentAttrRule::Replace(RunState::Hero(), AttrSourceKey::SoulBaseAttr, tempBaseAttrsDict,
                             EquipmentAttrRule::ApplySoulBonus(getAllBaseAttr(), _model->AttrsCtrl));
}

// ---- levels ----

std::int32_t GeneralSoulSystem::getCurLevelNeedNum(std::int32_t level) const {
  for (const auto* row : soulUpLevelByNeedList)
    if (row->Level() == level) return row->NeedSoul();
  return -1;
}

// Walks the level rows upward from the current level, adding up costs while the held pieces cover
// them. With needs of 10, 20 and 30 for levels 3, 4 and 5, a soul at level 3 with 35 pieces
// reaches totals of 10 and 30, stops at 60 and returns (5, 30).
std::pair<std::int32_t, std::int32_t> GeneralSoulSystem::GetCanUpMaxLevel(std::int32_t pieceId,
                                                                          std::int32_t curLevel) const {
  const Item* piece = ItemHelper::GetItem(pieceId);
  const std::int64_t held = piece == nullptr ? 0 : piece->LeftNum();
  const std::int32_t maxLevel = Constants().MaxSoulLevel();
  // A level without a row gives a need of -1, which passes this test; the walk below then decides.
  if (held < 1 || held < getCurLevelNeedNum(curLevel) || curLevel >= maxLevel) return {0, 0};
  std::pair<std::int32_t, std::int32_t> result{0, 0};
  std::int64_t total = 0;
  // The row for level n is expected at index n - 1, so the table must list levels from 1 without
  // gaps. A curLevel of 0 starts at -1 and yields (0, 0).
  for (std::int64_t i = static_cast<std::int64_t>(curLevel) - 1; i >= 0 && i < static_cast<std::int64_t>(soulUpLevelByNeedList.size()); ++i) {
    const auto* row = soulUpLevelByNeedList[static_cast<std::size_t>(i)];
    // The walk stops at the top level.
    if (row->Level() >= maxLevel) break;
    total += row->NeedSoul();
    if (total > held) break;
    // NeedSoul is the price of leaving the row's level, so paying it reaches Level + 1.
    result = {row->Level() + 1, static_cast<std::int32_t>(total)};
  }
  return result;
}

// The exchange is one for one, and pieces are added only after the exchange items were taken.
bool GeneralSoulSystem::ConvertIntoPieces(std::int32_t exchangeId, std::int32_t pieceId, std::int32_t count) {
  if (count <= 0 || !ItemHelper::UseItem(exchangeId, count, false)) return false;
  ItemHelper::AddItem(pieceId, count, false);
  return true;
}

// Raises each stored soul in one jump, paying the summed cost at once. Saving and both events
// happen after the loop even if nothing rose, so the result, not the events, tells whether a level
// changed.
bool GeneralSoulSystem::UpgradeAll() {
  bool raised = false;
  if (_model != nullptr) {
    const auto& souls = ConfigManager::Tables().SoulBase();
    for (auto& [soulId, level] : _model->SoulLevelDict) {
      const SoulBaseCfg* row = souls.GetOrDefault(soulId);
      if (row == nullptr) continue;
      const auto [reached, cost] = GetCanUpMaxLevel(row->PieceID(), level);
      if (reached <= 0) continue;
      // If the pieces cannot be taken, this soul keeps its level and the loop goes on with the
      // next one.
      if (!ItemHelper::UseItem(row->PieceID(), cost, false)) continue;
      // The old level is copied because `level` refers to the dictionary entry that setSoulLevel
      // is about to write.
      const std::int32_t before = level;
      UpSoulLevel(soulId, reached, before);
      _model->setSoulLevel(soulId, reached, false);
      raised = true;
    }
  }
  ItemHelper::SaveData(false);
  if (_model != nullptr) _model->SaveData();
  ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{});
  ZEL::Event::TypeEventSystem::Global().Send(GhostChestEvent{});
  return raised;
}

// Rounds down to the nearest talent step: 12 gives 10, 19 gives 15, and anything under 5, zero and
// negatives included, gives 1.
std::int32_t GeneralSoulSystem::LevelBracket(std::int32_t level) {
  if (level >= 20) return 20;
  if (level >= 15) return 15;
  if (level >= 10) return 10;
  if (level >= 5) return 5;
  return 1;
}

// Matches the bracket exactly, so level 12 yields the rows of level 10 and not those of 1 or 5.
// The pointers belong to the config table.
std::vector<const ::cfg::GeneralSoul::SoulTalentCfg*> GeneralSoulSystem::getSoulTalentCfgListByID(
    std::int32_t soulId, std::int32_t level) const {
  const std::int32_t bracket = LevelBracket(level);
  std::vector<const ::cfg::GeneralSoul::SoulTalentCfg*> rows;
  for (const auto& row : ConfigManager::Tables().SoulTalent().DataList())
    if (row && row->SoulID() == soulId && row->Level() == bracket) rows.push_back(row.get());
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Level() < b->Level(); });
  return rows;
}

// ---- stars, adding and removing ----

void GeneralSoulSystem::UpStarLevel(std::int32_t soulId) {
  if (_model == nullptr) return;
  if (std::int32_t* star = _model->CharacterSoulsDict.Find(soulId)) ++*star;
  const std::int32_t star = _model->getSoulStarById(soulId);
  for (const auto* row : getSoulTalentCfgListByID(soulId, _model->getSoulLevel(soulId)))
    if (row->Star() == star) StaticHelper::talentCtrl().AddTalent(row->TalentID(), true);
}

// A new soul enters with star 0 so that UpStarLevel brings it to 1 by the same path that raises a
// held one. There is no limit on the star here. The refresh comes after the star change because it
// reads the star factor.
void GeneralSoulSystem::AddSoulItem(std::int32_t soulId) {
  if (_model == nullptr) return;
  if (!_model->IsHasSoulById(soulId)) _model->CharacterSoulsDict.Set(soulId, 0);
  UpStarLevel(soulId);
  if (auto* fetters = GetSystem<FetterSystem>()) {
    if (const SoulBaseCfg* row = getSoulBaseCfg(soulId)) fetters->AddFetter(row->FettersID(), soulId);
  }
  RefreshBaseAttr();
  _model->SaveData();
}

// Leaving the sets, refreshing and saving also run when the soul is not held; only the talents,
// the sale and the removal depend on that.
void GeneralSoulSystem::RemoveSoulItem(std::int32_t soulId, bool isSell) {
  if (_model == nullptr) return;
  if (_model->IsHasSoulById(soulId)) {
    const std::int32_t star = _model->getSoulStarById(soulId);
    // Talents were granted star by star, so every row up to the current star is taken back: a star
    // 3 soul loses the rows of stars 1, 2 and 3.
    for (const auto* row : getSoulTalentCfgListByID(soulId, _model->getSoulLevel(soulId)))
      if (row->Star() <= star) StaticHelper::talentCtrl().RemoveTalent(row->TalentID(), true);
    // Must precede the removal: a price of 0 makes SellSoulStone read the star from the entry that
    // the next line deletes.
    if (isSell) SellSoulStone(soulId, 0);
    _model->CharacterSoulsDict.Remove(soulId);
  }
  if (auto* fetters = GetSystem<FetterSystem>()) {
    if (const SoulBaseCfg* row = getSoulBaseCfg(soulId)) fetters->RemoveFetter(row->FettersID(), soulId);
  }
  RefreshBaseAttr();
  _model->SaveData();
}

void GeneralSoulSystem::SellSoulStone(std::int32_t soulId, std::int32_t price) {
  const SoulBaseCfg* row = getSoulBaseCfg(soulId);
  if (price == 0 && row != nullptr && _model != nullptr) {
    const std::int32_t star = _model->getSoulStarById(soulId);
    const auto& prices = row->SellPriceList();
    // Prices are listed from star 1, so star 3 reads index 2. A star outside the list leaves the
    // price at 0, and the toast and payment still run with that amount.
    if (star >= 1 && static_cast<std::size_t>(star) <= prices.size()) price = prices[static_cast<std::size_t>(star - 1)];
  }
  const auto* item = ItemHelper::GetItemCfg(soulId);
  const std::string name = item == nullptr ? std::string() : item->Name();
  const int quality = item == nullptr ? 0 : static_cast<int>(item->Quality());
  RunState::Toast("出售" + RichTextExtension::Color(name, ColorString::GetColorStringByQuality(quality)) + "恶灵获得" +
                  std::to_string(price) + "金币");
  RunState::AddStone(price);
}

// ---- offers ----

bool GeneralSoulSystem::SellFromBag(std::int32_t soulId) {
  auto* bag = GetSystem<ItemBagSystem>();
  if (bag == nullptr) return false;
  const auto* row = getSoulBaseCfgById(soulId);
  // Copies in the bag sell at the star 1 price. A missing row or an empty price list gives 0, and
  // SellSoulStone then finds no star price either.
  const std::int32_t price = row != nullptr && !row->SellPriceList().empty() ? row->SellPriceList().front() : 0;
  // Out of the bag first: a copy that is no longer there pays nothing.
  if (!bag->RemoveBagById(soulId)) return false;
  SellSoulStone(soulId, price);
  return true;
}

void GeneralSoulSystem::UnequipToBag(std::int32_t soulId) {
  // The star is read first because RemoveSoulItem deletes it. A soul with star 3 goes back as
  // three copies, and one that is not held adds none.
  const std::int32_t star = _model != nullptr ? _model->getSoulStarById(soulId) : 0;
  RemoveSoulItem(soulId, false);
  if (auto* bag = GetSystem<ItemBagSystem>(); bag != nullptr && star > 0) bag->AddBagById(soulId, star);
}

// A true answer from IsCanSoulUpStar rules the soul out, matching the callers that add a soul only
// when it is false. Four copies in the bag still allow an offer; a fifth stops it.
bool GeneralSoulSystem::IsOfferable(std::int32_t soulId) const {
  if (_model != nullptr && _model->IsCanSoulUpStar(soulId)) return false;
  const auto* bag = GetSystem<ItemBagSystem>();
  const std::int32_t inBag = bag != nullptr ? bag->GetItemBagNumById(soulId) : ItemBagSystem::HeldCount(soulId);
  return inBag <= kMaxInBag;
}

// Refills the four pools from the table. It has to run before every draw, since the draws remove
// entries. Souls without an item row or with a quality outside 1 to 4 land in no pool.
void GeneralSoulSystem::initAllSoulList() {
  generalSoulListB.clear();
  generalSoulListA.clear();
  generalSoulListS.clear();
  generalSoulListSS.clear();
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList()) {
    if (!row || !IsOfferable(row->ID())) continue;
    const auto* item = ItemHelper::GetItemCfg(row->ID());
    if (item == nullptr) continue;
    const std::int32_t quality = static_cast<std::int32_t>(item->Quality());
    if (quality >= 1 && quality <= 4) getListByQuality(quality).push_back(row->ID());
  }
}

// Returns the live pool, so erasing through the reference shrinks the member itself. The fallback
// list is emptied on each use so that nothing a caller put there comes back.
std::vector<std::int32_t>& GeneralSoulSystem::getListByQuality(std::int32_t quality) {
  switch (quality) {
    case 1: return generalSoulListB;
    case 2: return generalSoulListA;
    case 3: return generalSoulListS;
    case 4: return generalSoulListSS;
    default:
      _noPool.clear();
      return _noPool;
  }
}

// The order must stay B, A, S, SS: index + 1 is the quality number everywhere these weights are
// used.
std::vector<std::int32_t> GeneralSoulSystem::QualityWeights() const {
  const AllAttrsCtrl& hero = RunState::Hero();
  return {hero.GetFinalAttrValue(AttrType::WgtLow), hero.GetFinalAttrValue(AttrType::WgtNor),
          hero.GetFinalAttrValue(AttrType::WgtHigh), hero.GetFinalAttrValue(AttrType::WgtSuper)};
}

std::vector<std::int32_t>& GeneralSoulSystem::getRandomQualityList() {
  return getListByQuality(StaticHelper::GetWeightRandomValue(QualityWeights()) + 1);
}

// Each round draws a quality, then a soul from its pool. A drawn soul is erased whether or not it
// was offered, so none appears twice. Fewer than four offers can come back, for example a single
// one when the first pool drawn held one soul.
std::vector<std::int32_t> GeneralSoulSystem::getRandomSoulList() {
  initAllSoulList();
  std::vector<std::int32_t> offers;
  const std::vector<std::int32_t> weights = QualityWeights();
  const bool anyWeight = std::any_of(weights.begin(), weights.end(), [](std::int32_t w) { return w > 0; });
  // The pools the quality draw can give: those weighted, or B alone.
  auto drawable = [&] {
    for (std::int32_t q = 1; q <= 4; ++q) {
      const bool reachable = anyWeight ? weights[static_cast<std::size_t>(q - 1)] > 0 : q == 1;
      if (reachable && !getListByQuality(q).empty()) return true;
    }
    return false;
  };
  while (static_cast<std::int32_t>(offers.size()) < kOfferCount && drawable()) {
    std::vector<std::int32_t>& pool = getRandomQualityList();
    if (pool.empty()) continue;
    const int at = GameRandom::Range(0, static_cast<int>(pool.size()));
    const std::int32_t soulId = pool[static_cast<std::size_t>(at)];
    if (IsOfferable(soulId)) offers.push_back(soulId);
    pool.erase(pool.begin() + at);
    // The draw ends once the pool it drew from is empty.
    if (pool.empty()) break;
  }
  return offers;
}

// Ignores the weights and keeps drawing until four are found or the pool runs dry. An unknown
// quality gives the empty fallback pool and so no offers.
std::vector<std::int32_t> GeneralSoulSystem::getRandomSoulListByQuality(::cfg::TypeQuality quality) {
  initAllSoulList();
  std::vector<std::int32_t> offers;
  std::vector<std::int32_t>& pool = getListByQuality(static_cast<std::int32_t>(quality));
  while (static_cast<std::int32_t>(offers.size()) < kOfferCount && !pool.empty()) {
    const int at = GameRandom::Range(0, static_cast<int>(pool.size()));
    offers.push_back(pool[static_cast<std::size_t>(at)]);
    pool.erase(pool.begin() + at);
  }
  return offers;
}

// Each weight is divided by the sum: 50, 30, 15 and 5 give 0.5, 0.3, 0.15 and 0.05. The early
// return avoids a division by zero.
std::vector<float> GeneralSoulSystem::getProbability() const {
  const std::vector<std::int32_t> weights = QualityWeights();
  float sum = 0.0f;
  for (std::int32_t w : weights) sum += static_cast<float>(w);
  if (!(sum > 0.0f)) return {};
  std::vector<float> chances;
  for (std::int32_t w : weights) chances.push_back(static_cast<float>(w) / sum);
  return chances;
}

// A base price plus a fixed amount per year of life: 10 plus 2 a year costs 70 at year 30. The
// product is formed in 64 bits so it cannot overflow before the limits below are applied.
std::int32_t GeneralSoulSystem::GetRefreshPrice() const {
  const auto& v = Constants();
  const std::int64_t price =
      static_cast<std::int64_t>(v.CommonRefreshStone()) + static_cast<std::int64_t>(RunState::Life().LifeCurr()) * v.SoulBuyRefreshStone();
  const float rounded = std::nearbyint(static_cast<float>(price));
  // The limit is 2 to the 31st because the largest int32 has no exact float form, and converting a
  // float outside the int32 range is undefined.
  if (rounded >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

// Adds up all rows whose Life has been reached: rows at 10 and 20 granting 1 and 2 views allow 1
// at year 15 and 3 at year 20. Without a plot state, type 0 is used.
std::int32_t GeneralSoulSystem::GetWatchAdNumAboutStone(std::int32_t year) const {
  Seams::IPlotState* plot = Seams::PlotState::Get();
  const std::int32_t plotType = plot == nullptr ? 0 : plot->PlotType();
  std::int64_t views = 0;
  for (const auto& row : ConfigManager::Tables().GoldByAD().DataList())
    if (row && row->Type() == plotType && row->Life() <= year) views += row->ADNum();
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(views, 0, std::numeric_limits<std::int32_t>::max()));
}

bool GeneralSoulSystem::IsHasFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t soulId) const {
  const auto* fetters = GetModel<FetterModel>();
  if (fetters == nullptr) return false;
  for (std::int32_t id : fetterIds) {
    const auto& held = fetters->getCurListByFetterId(id);
    // Sets with no held member are passed over, and so are sets the soul already belongs to, but a
    // later set in the list can still answer true.
    if (!held.empty() && std::find(held.begin(), held.end(), soulId) == held.end()) return true;
  }
  return false;
}

bool GeneralSoulSystem::IsHasUpStarSoul(std::int32_t soulId) const {
  return _model != nullptr && _model->IsHasSoulById(soulId) && _model->getSoulStarById(soulId) < GeneralSoulModel::kMaxStar;
}

// Only notes the chosen soul and restarts the count of watched ads; the soul is not added to the
// life here.
void GeneralSoulSystem::initEachGame(std::int32_t soulId) {
  curSelectId = soulId;
  if (_model != nullptr) _model->WatchADNum = 0;
}

const GeneralSoulSystem::SoulBaseCfg* GeneralSoulSystem::getSoulBaseCfg(std::int32_t soulId) const {
  return ConfigManager::Tables().SoulBase().GetOrDefault(soulId);
}

std::int32_t GeneralSoulSystem::GetSoulPieceIdToSoulId(std::int32_t pieceId) const {
  auto it = soulPieceIdToSoulIdDict.find(pieceId);
  return it == soulPieceIdToSoulIdDict.end() ? 0 : it->second;
}

// The default covers SS and any value outside the named qualities.
const std::string& GeneralSoulSystem::getTextColor(::cfg::TypeQuality quality) {
  switch (static_cast<int>(quality)) {
    case 1: return ColorString::blueColor;
    case 2: return ColorString::purpleColor;
    case 3: return ColorString::yellowColor;
    default: return ColorString::redColor;
  }
}

// ---- lists of the screens ----

std::vector<SoulItemData> GeneralSoulSystem::getSoulListByQuality(::cfg::TypeQuality quality) {
  std::vector<SoulItemData> list;
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList()) {
    if (!row) continue;
    const auto* item = ItemHelper::GetItemCfg(row->ID());
    if (item == nullptr || item->Quality() != quality) continue;
    SoulItemData data;
    data.SoulID = row->ID();
    data.Name = item->Name();
    data.Level = _model == nullptr ? 1 : _model->getSoulLevel(row->ID());
    data.IconRes = item->Icon();
    data.Quality = item->Quality();
    list.push_back(std::move(data));
  }
  auto held = [](std::int32_t id) {
    const Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  };
  // The held count is that of the soul's own item, not of its pieces. The sort is stable, so souls
  // equal in both keep the table's order.
  std::stable_sort(list.begin(), list.end(), [&](const SoulItemData& a, const SoulItemData& b) {
    if (a.Level != b.Level) return a.Level > b.Level;
    return held(a.SoulID) > held(b.SoulID);
  });
  return list;
}

std::vector<std::shared_ptr<CategoryTreasureModel>> GeneralSoulSystem::GetCategoryModel(::cfg::TypeQuality quality,
                                                                                      const std::string& name) {
  auto category = std::make_shared<CategoryTreasureModel>();
  category->name = name;
  int position = 0;
  for (auto& soul : getSoulListByQuality(quality)) {
    auto cell = std::make_shared<CellTreasureModel>();
    cell->SetParentCategory(category);
    // Ids are positions within this category, starting at 0, so they repeat across categories and
    // change when the sort order does.
    cell->SetId(position++);
    cell->SetType(CellType::VALID);
    cell->soulItemData = std::move(soul);
    category->items.push_back(std::move(cell));
  }
  return {category};
}

std::vector<std::shared_ptr<CategoryTreasureModel>> GeneralSoulSystem::GetCategoryModel(
    const std::vector<std::string>& names) {
  using Q = ::cfg::TypeQuality;
  const Q order[] = {Q::SS, Q::S, Q::A, Q::B};
  std::vector<std::shared_ptr<CategoryTreasureModel>> out;
  for (std::size_t i = 0; i < 4; ++i) {
    // names[0] is skipped, so SS takes names[1] and B takes names[4]. A shorter list gives the
    // remaining categories an empty name.
    const std::string name = i + 1 < names.size() ? names[i + 1] : std::string();
    auto one = GetCategoryModel(order[i], name);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// Pages count from 0. With 45 entries, page 1 gives indices 20 to 39 and true, and page 2 gives 40
// to 44 and false. A list shorter than one page comes back whole whatever page was asked for, so
// callers should stop on the flag, not on an empty page.
std::pair<std::vector<SoulItemData>, bool> GeneralSoulSystem::Page(std::vector<SoulItemData> list, std::int32_t page) {
  const auto size = static_cast<std::int64_t>(list.size());
  if (size < kPageSize) return {std::move(list), false};
  const std::int64_t first = static_cast<std::int64_t>(page) * kPageSize;
  std::vector<SoulItemData> out;
  for (std::int64_t i = std::max<std::int64_t>(first, 0); i < first + kPageSize && i < size; ++i)
    out.push_back(list[static_cast<std::size_t>(i)]);
  return {std::move(out), first + kPageSize < size};
}

std::pair<std::vector<SoulItemData>, bool> GeneralSoulSystem::GetDataListByTabAndTypeQuality(::cfg::TypeQuality quality,
                                                                                           std::int32_t page) {
  return Page(getSoulListByQuality(quality), page);
}

std::pair<std::vector<SoulItemData>, bool> GeneralSoulSystem::GetDataListByTabAndTypeQuality(std::int32_t page) {
  using Q = ::cfg::TypeQuality;
  std::vector<SoulItemData> all;
  // Sorting happens within each quality only, so a level 1 SS soul still comes before a level 10 S
  // soul.
  for (Q q : {Q::SS, Q::S, Q::A, Q::B}) {
    auto one = getSoulListByQuality(q);
    all.insert(all.end(), std::make_move_iterator(one.begin()), std::make_move_iterator(one.end()));
  }
  return Page(std::move(all), page);
}

}  // namespace App::Runtime
