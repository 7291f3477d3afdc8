#pragma once
// The chapters' lasting state: the endings reached and their plot indexes,
// the chapters unlocked and today's skip counts.
//
// The reached endings, their indexes and the skip counts live in the save
// store's record UnlockManagerData; the model works on the record's very
// maps (UnlockAllChapters and the daily reset give it new ones, which
// SaveData hands back to the record). It never asks the store to write: the
// record goes with the store's next write, which its callers' flows request.
// The unlock flags are never stored; they are rebuilt from the reached
// endings at every start and after every reached ending.
//
//   auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
//   chapters->SetPassedEnding(plot.ID(), plot.Index());   // a life ended in success
//   chapters->CheckUnlockStatus();
//
// The daily reset of the skip counts runs at start only (OnInit): the first
// start on a new UTC day of the game's clock (TimeUtil, synchronised with
// the server) sets every count to 0. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/core/chapter/UnlockManagerData.h"

namespace App::Runtime {

class ChapterManagerModel : public ZEL::Architecture::AbstractModel {
 public:
  using PassedMap = std::map<std::int32_t, bool>;
  using CountMap = std::map<std::int32_t, std::int32_t>;

  ChapterManagerModel();

  // LoadData, InitDicts, RefreshDicts, CheckUnlockStatus.
  void OnInit() override;

  // Takes the save store's record (a new empty one when there is none).
  void LoadData();
  // The same from a given record (none: a new empty one).
  void LoadFrom(std::shared_ptr<UnlockManagerData> record);
  // Adds the chapters and endings of the tables that the maps lack (false
  // and 0); entries of ids the tables no longer have stay.
  void InitDicts();
  // The daily reset of the skip counts (see above).
  void RefreshDicts();
  // Recomputes the unlock flags: a chapter is unlocked when at least
  // RequiredAmount of its RequiredEndingList were reached (an id listed
  // twice counts twice). Flags only turn on.
  void CheckUnlockStatus();
  // Marks an ending reached with its index; an id that is no ending of any
  // chapter changes nothing.
  void SetPassedEnding(std::int32_t endingId, std::int32_t endingIndex);
  // Hands the refresh time and the three stored maps to the record.
  void SaveData();
  // Marks every ending reached (developer panel; the record takes it at the
  // next SaveData).
  void UnlockAllChapters();
  // Adds to a chapter's skip count when the chapter has an entry.
  void SetChapterSkipDict(std::int32_t chapterId, std::int32_t skipCount);
  // The largest unlocked chapter id; 0 when none is unlocked.
  std::int32_t GetCurMaxChapter() const;

  PassedMap& GetChapterUnlockDict() { return _chapterUnlockDict; }
  PassedMap& GetPassedEndingDict() { return *_passedEndingDict; }
  CountMap& GetEndingIndexDict() { return *_endingIndexDict; }
  CountMap& GetChapterSkipDict() { return *_chapterSkipDict; }
  double RefreshUnixTime() const { return _refreshUnixTime; }
  const std::shared_ptr<UnlockManagerData>& Record() const { return _data; }

  // How many of the ids were reached (each listing counts); an id without a
  // reached flag counts as not reached (logged: the tables lack it).
  std::int32_t CountPassed(const std::vector<std::int32_t>& endingIds, std::int32_t chapterId) const;

 private:
  double _refreshUnixTime = 0;
  std::shared_ptr<PassedMap> _passedEndingDict;
  std::shared_ptr<CountMap> _endingIndexDict;
  PassedMap _chapterUnlockDict;
  std::shared_ptr<CountMap> _chapterSkipDict;
  std::shared_ptr<UnlockManagerData> _data;
};

// What the end-of-life screen does when a life ends in success: the plot
// shown last is a reached ending of its chapter (its id and Index), and the
// chapters it unlocks open at once. Nothing without a plot or without the
// chapters' model.
void ReportReachedEnding(const ::cfg::Plot::PlotDefine* plot);

}  // namespace App::Runtime
