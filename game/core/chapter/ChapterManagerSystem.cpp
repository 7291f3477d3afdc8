/*
 * Answers the chapter screen's questions from the configuration tables and the chapter model, and
 * turns a skip into item rewards. A skip finds the chapter's highest ending index, uses it with
 * the difficulty to choose a reward row, and draws items into _rewards. The result is then merged
 * into id and count pairs, the skip is counted in the model, and the pairs go to the dialog or the
 * inventory. _rewards is shared by these steps and is cleared before and after them.
 */
#include "game/core/chapter/ChapterManagerSystem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Adds in 64 bits and clamps, so 2147483647 plus 1 stays 2147483647 rather than overflowing.
std::int32_t AddSaturated(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

void ChapterManagerSystem::OnInit() { _model = GetModel<ChapterManagerModel>(); }

// May return null after logging, so callers test the result before using it.
ChapterManagerModel* ChapterManagerSystem::Model() const {
  if (_model == nullptr) Engine::Debug::LogError("chapters: the chapter model is not registered");
  return _model;
}

std::vector<View::ChapterGridInfo> ChapterManagerSystem::GetChapterInfos() const {
  std::vector<View::ChapterGridInfo> cells;
  for (const auto& row : ConfigManager::Tables().ChapterInfo().DataList()) {
    if (!row) continue;
    View::ChapterGridInfo cell;
    cell.ChapterId = row->Id();
    cell.TitleImagePath = row->TitleBgPath();
    cell.ChapterBrief = row->ChapterBrief();
    cell.SkipTime = row->SkipTime();
    cells.push_back(std::move(cell));
  }
  return cells;
}

std::string ChapterManagerSystem::GetUnlockHintText(std::int32_t chapterId) const {
  if (chapterId == 1) return {};
  const auto* row = ConfigManager::Tables().ChapterInfo().GetOrDefault(chapterId);
  auto* model = Model();
  if (row == nullptr || model == nullptr) {
    Engine::Debug::LogError("chapters: no chapter " + std::to_string(chapterId) + " for its lock hint");
    return {};
  }
  const std::int32_t count = model->CountPassed(row->RequiredEndingList(), chapterId);
  const std::string progress = std::to_string(count) + "/" + std::to_string(row->RequiredAmount());
  const std::string colored = ZEL::Core::Extensions::RichTextExtension::Color(progress, kHintColor);
  // For chapter 3 with 2 of 4 required endings reached, the text names chapter 2 and colours
  // "2/4". Subtracting in 64 bits keeps even the smallest id from overflowing.
  return "累计达成第" + std::to_string(static_cast<std::int64_t>(chapterId) - 1) + "章" + colored + "个不同结局后解锁";
}

bool ChapterManagerSystem::CheckSkipTime(std::int32_t chapterId) const {
  auto* model = Model();
  const auto* row = ConfigManager::Tables().ChapterInfo().GetOrDefault(chapterId);
  if (model == nullptr || row == nullptr) return false;
  const auto& skips = model->GetChapterSkipDict();
  auto it = skips.find(chapterId);
  // With a SkipTime of 3, a count of 2 allows one more skip and a count of 3 does not; a SkipTime
  // of 0 allows none.
  return it != skips.end() && it->second < row->SkipTime();
}

void ChapterManagerSystem::SkipChapter(std::int32_t chapterId, std::int32_t difficulty) {
  auto* model = Model();
  if (model == nullptr) return;
  _rewards.clear();

  std::int32_t index = 0;
  if (const auto* endings = ConfigManager::Tables().ChapterEnding().GetOrDefault(chapterId)) {
    const auto& passed = model->GetPassedEndingDict();
    const auto& indexes = model->GetEndingIndexDict();
    for (std::int32_t ending : endings->EndingList()) {
      if (passed.count(ending) == 0) continue;
      auto it = indexes.find(ending);
      // An ending not yet reached still has the index 0 that InitDicts gave it, so it cannot raise
      // the maximum.
      if (it != indexes.end()) index = std::max(index, it->second);
    }
  }
  // Index 0 is only logged and the skip goes on: a reward row whose MinYear is 0 or less can still
  // match.
  if (index == 0) {
    Engine::Debug::LogError("chapter: 扫荡索引居然是0，问题大大的，章节id ====>>>>" + std::to_string(chapterId) +
                            " ======== 难度=======>>>>>" + std::to_string(difficulty));
  }
  GenerateRewards(difficulty, index);

  // Item id to count, in the order first drawn.
  std::vector<std::pair<std::int32_t, std::int32_t>> merged;
  for (const GoodsInfo& reward : _rewards) {
    auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& e) { return e.first == reward.ID; });
    if (it == merged.end()) {
      merged.emplace_back(reward.ID, reward.Num);
    } else {
      it->second = AddSaturated(it->second, reward.Num);
    }
  }
  // Adds 1 to today's count, even when the draw produced no items.
  model->SetChapterSkipDict(chapterId, 1);
  _rewards.clear();

  auto param = std::make_shared<View::GainsDialogViewParam>();
  param->items = std::move(merged);
  if (auto* dialog = Seams::GainsDialog::Get()) {
    dialog->Show(std::move(param));
  } else {
    Engine::Debug::LogWarning("chapters: no rewards dialog; the skip's rewards go to the inventory directly");
    // param is still valid here, since it is moved from only in the dialog branch. All items are
    // added before the single SaveData call.
    for (const auto& [id, num] : param->items) ItemHelper::AddItem(id, num, false);
    ItemHelper::SaveData(true);
  }
}

void ChapterManagerSystem::GenerateRewards(std::int32_t difficulty, std::int32_t index) {
  const ::cfg::FinishRewardDefine* chosen = nullptr;
  for (const auto& row : ConfigManager::Tables().FinishReward().DataList()) {
    if (!row || row->Diffculty() != difficulty) continue;
    // Stopping here relies on the rows of one difficulty being in ascending MinYear order. With
    // rows at 0, 20 and 40 and index 25, the loop keeps 20 and stops at 40. If even the first row
    // lies above the index, nothing is chosen and no reward is drawn.
    if (row->MinYear() > index) break;
    chosen = row.get();
  }
  if (chosen == nullptr) return;

  auto* mall = Seams::MallRewards::Get();
  const std::int32_t extraSS = mall == nullptr ? 0 : mall->GetAddRewardWeights();
  const auto weights = StaticHelper::ChangeRewardWeight(chosen->RewardWeights(), ::cfg::TypeQuality::SS, extraSS);

  std::vector<const ItemHelper::ItemCfg*> candidates;
  std::vector<const ItemHelper::ItemCfg*> pool;
  for (const auto& range : chosen->NumRange()) {
    // Range excludes its upper bound, so 1 is added to make Max reachable: 1 to 3 becomes Range(1,
    // 4). The largest int32 is left as it is, because adding 1 would overflow.
    const std::int32_t max = range.Max() == std::numeric_limits<std::int32_t>::max() ? range.Max() : range.Max() + 1;
    const std::int32_t n = GameRandom::Range(range.Min(), max);
    candidates.clear();
    for (const auto& cfg : ItemHelper::GetItemCfgListByType(range.Type()))
      if (cfg && cfg->BagType() == BagType::Lasting) candidates.push_back(cfg.get());
    if (candidates.empty()) continue;
    for (std::int32_t i = 0; i < n; ++i) {
      const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(weights);
      pool.clear();
      for (const auto* c : candidates)
        if (c->Quality() == quality) pool.push_back(c);
      // The quality is drawn before the item, and a draw whose quality has no candidate is lost,
      // not repeated. Three draws with one such miss give two items.
      if (pool.empty()) continue;
      const auto* pick = pool[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(pool.size())))];
      CreateRewards(pick->ID(), 1);
    }
  }
}

void ChapterManagerSystem::CreateRewards(std::int32_t ID, std::int32_t Num) {
  const ItemHelper::ItemCfg* cfg = ItemHelper::GetItemCfg(ID);
  if (cfg == nullptr) return;
  // Repeated draws of one item share an entry: three draws of the same id leave a single entry
  // with Num 3, at the position of the first draw.
  for (GoodsInfo& reward : _rewards) {
    if (reward.ID == ID) {
      reward.Num = AddSaturated(reward.Num, Num);
      return;
    }
  }
  _rewards.push_back(GoodsInfo{ID, cfg->Quality(), Num});
}

}  // namespace App::Runtime
