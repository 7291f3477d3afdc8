#pragma once
// The chapters' rules: the cells of the chapter grid, the lock hint, the
// daily skip limit and the skip ("扫荡"): a chapter's rewards collected
// without playing a life, drawn from the end-of-life reward rows of the
// chapter's difficulty at the highest ending index reached in it.
//
// The chapter select screen runs a skip as: CheckSkipTime, a rewarded ad,
// SkipChapter when the ad succeeded, then ChapterSkipEvent on the
// architecture's own event system (not TypeEventSystem::Global):
//
//   if (system->CheckSkipTime(id)) ... system->SkipChapter(id, row.Difficulty());
//   QXArchitecture::Interface().SendEvent(System::ChapterSkipEvent{});
//
// SkipChapter checks no limit itself. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/architecture/Roles.h"
#include "game/core/common/GameEvents.h"
#include "game/core/userdata/GlobalUserData.h"

namespace App::Runtime::View {

// One cell of the chapter grid.
struct ChapterGridInfo {
  std::int32_t ChapterId = 0;
  std::string TitleImagePath;
  std::string ChapterBrief;
  std::int32_t SkipTime = 0;
  std::string HintText;  // never filled: the cell asks GetUnlockHintText
};

}  // namespace App::Runtime::View

namespace App::Runtime {

class ChapterManagerModel;

class ChapterManagerSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // The colour of the reached count in the lock hint.
  static constexpr const char* kHintColor = "b20c0c";

  void OnInit() override;

  // One cell per ChapterInfo row, in table order.
  std::vector<View::ChapterGridInfo> GetChapterInfos() const;
  // "" for chapter 1 (and a chapter without a row); otherwise
  // "累计达成第{N-1}章{reached/required}个不同结局后解锁", the count coloured.
  std::string GetUnlockHintText(std::int32_t chapterId) const;
  // Another skip is allowed today (false for a chapter without an entry).
  bool CheckSkipTime(std::int32_t chapterId) const;
  // Draws the rewards of one skip, counts it and opens the rewards dialog
  // with them (the dialog adds them to the inventory). Without a rewards
  // dialog the items go to the inventory directly.
  void SkipChapter(std::int32_t chapterId, std::int32_t difficulty);
  // Fills the rewards of a skip from the FinishReward row of the difficulty
  // with the largest MinYear not above `index`.
  void GenerateRewards(std::int32_t difficulty, std::int32_t index);
  // Adds `Num` of the item to the rewards (nothing for an unknown item).
  void CreateRewards(std::int32_t ID, std::int32_t Num);

  // The rewards being drawn (empty outside a skip).
  const std::vector<GoodsInfo>& Rewards() const { return _rewards; }

 private:
  ChapterManagerModel* Model() const;

  ChapterManagerModel* _model = nullptr;
  std::vector<GoodsInfo> _rewards;
};

}  // namespace App::Runtime
