/*
 * Keeps reached endings, their indexes and skip counts in maps that normally point straight into
 * the saved record, and derives the chapter unlock flags from them. Start-up loads the record,
 * adds ids from the tables, resets the counts on a new day and then computes the flags. Where a
 * separate map has been swapped in, SaveData copies it back and points the model at the record
 * again.
 */
#include "game/core/chapter/ChapterManagerModel.h"

#include <cstdint>
#include <exception>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/storage/StorageManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;

namespace {

// The record's own map, shared with the record (it lives as long as either).
template <class M>
std::shared_ptr<M> Alias(const std::shared_ptr<UnlockManagerData>& data, M UnlockManagerData::*member) {
  // The aliasing constructor shares ownership of the whole record while pointing at one map, so
  // the map stays valid even after _data moves on to another record.
  return std::shared_ptr<M>(data, &((*data).*member));
}

}  // namespace

ChapterManagerModel::ChapterManagerModel()
    : _passedEndingDict(std::make_shared<PassedMap>()),
      _endingIndexDict(std::make_shared<CountMap>()),
      _chapterSkipDict(std::make_shared<CountMap>()),
      _data(std::make_shared<UnlockManagerData>()) {}

// The order matters: CheckUnlockStatus walks only the chapter ids that InitDicts adds, and it
// counts endings from the maps that LoadData attaches.
void ChapterManagerModel::OnInit() {
  LoadData();
  InitDicts();
  RefreshDicts();
  CheckUnlockStatus();
}

void ChapterManagerModel::LoadData() {
  using ZEL::App::Storage::StorageManager;
  LoadFrom(StorageManager::IsStarted() ? StorageManager::GetStorageModel<UnlockManagerData>() : nullptr);
}

void ChapterManagerModel::LoadFrom(std::shared_ptr<UnlockManagerData> record) {
  _data = record ? std::move(record) : std::make_shared<UnlockManagerData>();
  _refreshUnixTime = _data->RefreshDateTime;
  // The three map pointers must change together with _data; one left behind would go on editing
  // the old record.
  _passedEndingDict = Alias(_data, &UnlockManagerData::PassedEndingDict);
  _endingIndexDict = Alias(_data, &UnlockManagerData::EndingIndexDict);
  _chapterSkipDict = Alias(_data, &UnlockManagerData::ChapterSkipDict);
}

void ChapterManagerModel::InitDicts() {
  if (!ConfigManager::HasTables()) {
    Engine::Debug::LogWarning("chapters: no configuration tables to list the chapters from");
    return;
  }
  const auto& tables = ConfigManager::Tables();
  for (const auto& row : tables.ChapterInfo().DataList()) {
    if (!row) continue;
    // try_emplace leaves an existing entry alone, so flags and counts already held survive and
    // only a missing id gets the default.
    _chapterUnlockDict.try_emplace(row->Id(), false);
    _chapterSkipDict->try_emplace(row->Id(), 0);
  }
  for (const auto& row : tables.ChapterEnding().DataList()) {
    if (!row) continue;
    for (std::int32_t ending : row->EndingList()) {
      _passedEndingDict->try_emplace(ending, false);
      _endingIndexDict->try_emplace(ending, 0);
    }
  }
}

void ChapterManagerModel::RefreshDicts() {
  const auto now = TimeUtil::UtcNow();
  bool sameDay = false;
  try {
    // A new record's time 0 falls in 1970, so its first start counts as a new day and stamps the
    // current time.
    sameDay = TimeUtil::IsSameDay(now, TimeUtil::ToUtcDateTime(_refreshUnixTime));
  } catch (const std::exception&) {
    sameDay = false;  // a time outside the calendar: a day long past
  }
  if (sameDay) return;
  _refreshUnixTime = TimeUtil::CurrentUnixTime();
  auto fresh = std::make_shared<CountMap>();
  for (const auto& [chapter, count] : *_chapterSkipDict) {
    (void)count;
    // Chapter ids are carried over because SetChapterSkipDict ignores a chapter without an entry.
    fresh->emplace(chapter, 0);
  }
  _chapterSkipDict = std::move(fresh);
  SaveData();
}

std::int32_t ChapterManagerModel::CountPassed(const std::vector<std::int32_t>& endingIds,
                                              std::int32_t chapterId) const {
  std::int32_t count = 0;
  for (std::int32_t ending : endingIds) {
    auto it = _passedEndingDict->find(ending);
    if (it == _passedEndingDict->end()) {
      Engine::Debug::LogError("chapters: chapter " + std::to_string(chapterId) + " requires ending " +
                              std::to_string(ending) + ", which no chapter lists");
      continue;
    }
    if (it->second) ++count;
  }
  return count;
}

void ChapterManagerModel::CheckUnlockStatus() {
  PassedMap copy = _chapterUnlockDict;
  if (ConfigManager::HasTables()) {
    const auto& chapters = ConfigManager::Tables().ChapterInfo();
    for (auto& [chapter, unlocked] : copy) {
      const auto* row = chapters.GetOrDefault(chapter);
      if (row == nullptr) continue;
      // With the list 101, 102, 102 and only 102 reached, the count is 2, so a RequiredAmount of 2
      // unlocks the chapter. An amount of 0 unlocks it with no ending reached.
      if (CountPassed(row->RequiredEndingList(), chapter) >= row->RequiredAmount()) unlocked = true;
    }
  }
  _chapterUnlockDict = std::move(copy);
}

void ChapterManagerModel::SetPassedEnding(std::int32_t endingId, std::int32_t endingIndex) {
  if (auto it = _passedEndingDict->find(endingId); it != _passedEndingDict->end()) it->second = true;
  if (auto it = _endingIndexDict->find(endingId); it != _endingIndexDict->end()) it->second = endingIndex;
  SaveData();
}

void ChapterManagerModel::SaveData() {
  UnlockManagerData& d = *_data;
  d.RefreshDateTime = _refreshUnixTime;
  // Maps the model was given anew go to the record; from then on both share them.
  if (_passedEndingDict.get() != &d.PassedEndingDict) {
    // Assigns into the record's own map and then drops the model's separate one, so a reference
    // obtained earlier to that separate map must not be used after this.
    d.PassedEndingDict = *_passedEndingDict;
    _passedEndingDict = Alias(_data, &UnlockManagerData::PassedEndingDict);
  }
  if (_endingIndexDict.get() != &d.EndingIndexDict) {
    d.EndingIndexDict = *_endingIndexDict;
    _endingIndexDict = Alias(_data, &UnlockManagerData::EndingIndexDict);
  }
  if (_chapterSkipDict.get() != &d.ChapterSkipDict) {
    d.ChapterSkipDict = *_chapterSkipDict;
    _chapterSkipDict = Alias(_data, &UnlockManagerData::ChapterSkipDict);
  }
}

void ChapterManagerModel::UnlockAllChapters() {
  // Works on a copy, so the record keeps its flags until SaveData. Chapters do not open here
  // either: CheckUnlockStatus has to run afterwards.
  auto all = std::make_shared<PassedMap>(*_passedEndingDict);
  for (auto& [ending, passed] : *all) {
    (void)ending;
    passed = true;
  }
  _passedEndingDict = std::move(all);
}

void ChapterManagerModel::SetChapterSkipDict(std::int32_t chapterId, std::int32_t skipCount) {
  auto it = _chapterSkipDict->find(chapterId);
  if (it == _chapterSkipDict->end()) return;
  // The 64-bit sum is clamped, so a count of 2147483647 plus 1 stays 2147483647 instead of
  // overflowing.
  const std::int64_t sum = static_cast<std::int64_t>(it->second) + skipCount;
  it->second = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(sum));
}

std::int32_t ChapterManagerModel::GetCurMaxChapter() const {
  // The map is sorted by id, so walking backwards meets the largest first: with 1 and 3 unlocked
  // and 2 locked, the result is 3.
  for (auto it = _chapterUnlockDict.rbegin(); it != _chapterUnlockDict.rend(); ++it)
    if (it->second) return it->first;
  return 0;
}

void ReportReachedEnding(const ::cfg::Plot::PlotDefine* plot) {
  if (plot == nullptr) return;
  auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  if (chapters == nullptr) {
    Engine::Debug::LogWarning("chapters: no chapter record to note ending " + std::to_string(plot->ID()));
    return;
  }
  // Must come first, because CheckUnlockStatus counts the flag set here.
  chapters->SetPassedEnding(plot->ID(), plot->Index());
  chapters->CheckUnlockStatus();
}

}  // namespace App::Runtime
