#pragma once
// The story engine of a life: the plot tables of every chapter, difficulty
// and mode, the current plot and the year index, one step of the story at
// a time, the effects and effect text of every shown plot, the life's plot
// history and counters, and its part of the per-run save.
//
//   PlotManager* plots = PlotManager::Instance();
//   plots->MakeFullPlot().Forget();          // once, at the game scene's start
//   plots->SetPlotType(PLOTTYPE::PlotType1);  // the run set-up
//   plots->PlotChangeEvent.Register({screen, &Screen::RefreshPlot});
//   plots->Init();                            // the play screen opens
//   plots->GetBeginPlot();
//   plots->GetNextPlot();                     // each tap: an event, or a year
//
// A step runs the current plot's event when it has one (its handler, see
// PlotEvent.h), otherwise a year passes and the next plot is drawn from the
// run's main table: the rows of the year index, the appearance lists, the
// conditions, then the highest priority and weights among ties. When none
// qualifies the engine has no current plot (PlotError) and the next step
// ends the life.
//
// Showing a plot (DoPlotEffect) runs its effects and builds its effect
// text, which is kept per shown line (GetPlotAttrText): the configuration
// rows are written only once, at start-up (the battle, attribute-test and
// hidden-plot prefixes of the lines), never by showing a plot.
//
// Where the data would leave the story stuck, the engine moves on instead:
// an event without a handler, or a handler that changed nothing and
// expects no answer, lets a year pass (with a warning naming the plot).
//
// One process-wide manager. Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"
#include "framework/singleton/MonoSingleton.h"
#include "game/core/common/PlotType.h"
#include "game/core/dungeon/FuBenCtrl.h"
#include "game/core/plot/Plot.h"
#include "game/core/plot/PlotCheck.h"
#include "game/core/plot/PlotCondition.h"
#include "game/core/plot/PlotEffect.h"
#include "game/core/plot/PlotEvent.h"
#include "game/core/runsave/IStorageOperation.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

class PlotManager : public ZEL::Singleton::MonoSingleton<PlotManager>, public IStorageOperation {
 public:
  using PLOTTYPE = ::App::Runtime::PLOTTYPE;
  using TypeEvent = ::cfg::TypeEvent;
  using FubenType = ::cfg::FubenType;
  using AddAttr = ::cfg::Role::AddAttr;
  using CountFilter = ::cfg::Plot::CountFilter;
  using PlotList = std::vector<const PlotDefine*>;

  // The event kinds in the order the handlers are set up.
  static constexpr std::array<TypeEvent, 17> kEventOrder = {
      TypeEvent::Battle,           TypeEvent::Union,
      TypeEvent::SelectAB,         TypeEvent::SelectByAttrSingle,
      TypeEvent::FromSelfAttrHigh, TypeEvent::Dead,
      TypeEvent::Succ,             TypeEvent::LeaveFuben,
      TypeEvent::PassFuben,        TypeEvent::TreasureDrawCard,
      TypeEvent::MultiBattle,      TypeEvent::EnterMultiBattle,
      TypeEvent::LeaveMultiBattle, TypeEvent::Consumable,
      TypeEvent::EnterRandomMultiBattle, TypeEvent::RandomSelect,
      TypeEvent::PlotKill,
  };
  // Year indexes the draw covers, and indexes per bucket.
  static constexpr std::int32_t kMaxIndex = 300;
  static constexpr std::int32_t kParIndex = 50;

  PlotManager();
  PlotManager(const PlotManager&) = delete;
  PlotManager& operator=(const PlotManager&) = delete;

  // Installs the engine as the run state's view of the plot mode, dungeon
  // and event (Seams::PlotState::Set).
  void OnSingletonInit() override;

  // ---- start-up and a life ----
  // Takes the plot tables, prepares their texts and installs the answer
  // callbacks and the handlers' callbacks. Done before it returns; a second
  // call does nothing.
  Engine::Task<void> MakeFullPlot();
  // The play screen opens: selects the run's tables, builds the year
  // buckets, and restores the saved plot (a resumed life) or sends
  // LifeStartEvent (a new one).
  void Init();
  // The current plot; drawn at the year index when there is none.
  const PlotDefine* GetBeginPlot();
  // One step: the end of the life after a plot error, the current plot's
  // event, or a year.
  void GetNextPlot();
  // A year passes: the index, the season's gold, then the draw.
  void ContentIndexAdd();

  const PlotDefine* CurPlotDefine() const { return _curPlotDefine; }
  // None sets the plot error. A plot other than the current one becomes
  // current and PlotChangeEvent is raised with it; the current one again
  // raises nothing.
  void SetCurPlotDefine(const PlotDefine* plot);
  // Makes the row of the id in the table in use current (none when it is
  // missing) and returns it.
  const PlotDefine* GetPlotDefineByID(std::int32_t id);
  // The first row of the run's main table at the year index, or none.
  const PlotDefine* GetPlotCfgByID(std::int32_t index) const;

  std::int32_t ContentIndex() const { return _contentIndex; }
  // Stores the index; the years lived follow it (outside dungeons, and not
  // for the plots of SpecialPlotList).
  void SetContentIndex(std::int32_t value);
  void AddContentIndex(std::int32_t add) { SetContentIndex(_contentIndex + add); }

  // ---- showing a plot ----
  // Records the plot as appeared, runs its effects and builds its effect
  // text. The plot restored from the save shows its saved text and runs
  // nothing again.
  void DoPlotEffect(const PlotDefine* plot);
  // The effect text of the line: what its last showing built ("（...）"),
  // else the row's second Content entry, else "".
  std::string GetPlotAttrText(const PlotDefine* plot) const;
  // The line itself: the first Content entry with "{0}" replaced by param.
  static std::string FormatPlotLine(const PlotDefine& plot, std::string_view param);

  // "金币" with "+" for a gain, then the amount: 金币+100, 金币0, 金币-20.
  static std::string PlotEffectStoneToStr(std::int32_t value);
  // Per entry the attribute's name, "+" for 1 or more, the value; entries
  // joined by ", ".
  static std::string PlotEffectAttrToStr(const std::vector<AddAttr>& attrs);
  // Appends a piece to the effect text being built (joined by ", ").
  void PlotEffectAddStr(std::string_view text);

  // ---- history and counters ----
  void AddListPlotAppear(std::int32_t id);
  bool IsHavePlotAppear(std::int32_t id) const;
  const std::vector<std::int32_t>& ListPlotAppear() const { return listPlotAppear; }
  void AddCountFilter(const std::vector<CountFilter>& filters);
  std::int32_t GetCountFilter(std::string_view key) const;

  // ---- the draw ----
  PlotList FilterNotPidOrNotYearDefine() const;
  void InitYearPidDefine();
  std::int32_t IndexToPidIndex(std::int32_t index) const;
  // The bucket of the index (an empty list beyond the last).
  const PlotList& GetIndexPidDefine(std::int32_t index) const;
  // The rows of the bucket at exactly this index, in table order: what
  // FilterIndexListDefine keeps of the bucket, found without a scan.
  const PlotList& GetYearDefine(std::int32_t index) const;
  std::int32_t BucketCount() const { return maxCount; }
  // The whole chain at the current index; sets and returns the current plot.
  const PlotDefine* FilterAllCondition();
  PlotList FilterIndexListDefine(const PlotList& list);
  PlotList FilterPlotAppearDefine(const PlotList& list);
  PlotList FilterPlotsAppearDefine(const PlotList& list);
  PlotList FilterPlotConditions(const PlotList& list);
  const PlotDefine* FilterWeightDefine(const PlotList& list);
  // At least one id appeared in this life (false for none).
  bool IsHavePlotAppear(const std::vector<std::int32_t>& ids) const;
  // Every id appeared in this life.
  bool IsHavePlotsAppear(const std::vector<std::int32_t>& ids) const;
  // Every condition of the ids holds; otherwise reason names the first that
  // failed. A missing row or a type without kind counts as held.
  bool CheckCondition(const std::vector<std::int32_t>& conditionIds, std::string& reason);
  PlotCondition* GetConditionOrAdd(::cfg::PlotConditionType type);
  PlotCondition* GetCondition(::cfg::PlotConditionType type) const;
  PlotCondition* AddCondition(::cfg::PlotConditionType type);
  static std::unique_ptr<PlotCondition> CreateCondition(::cfg::PlotConditionType type);
  // Every entry's final attribute value is at least its Value.
  bool JudeAttr(const std::vector<AddAttr>& attrs) const;

  // The filter report (written only while plot debug is on): one entry per
  // step or rejected row, in order of first insertion.
  void AddPlotFilterInfo(const std::string& key, const PlotList& rows);
  void SetPlotFilterInfo(const std::string& key, const std::string& text);
  std::string GetPlotFilterInfo() const;
  void ClearPlotFilterInfo() { _plotFilterInfoDict.clear(); }

  // ---- events ----
  // Sets the handler of an event kind (none removes it); after start-up its
  // callbacks are installed at once.
  void SetEventHandler(TypeEvent type, std::shared_ptr<IPlotEvent> handler);
  IPlotEvent* GetEventHandler(TypeEvent type) const;
  // The answers of the screens and the battle; each makes the plot of the
  // id current, the purchase first names the item in ParaStr.
  std::function<void(std::int32_t)> CallBackSelectEvent;
  std::function<void(std::int32_t, const std::string&)> CallBackDrawCardSuccEvent;
  std::function<void(std::int32_t)> CallBackDrawCardGiveupEvent;
  std::function<void(std::int32_t)> CallBackBattle;

  // ---- effects ----
  PlotEffect* GetEffectOrAdd(::cfg::PlotEffectType type);

  // ---- the end of a life, the save, the table check ----
  void ResetValue();
  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}
  // Checks chapter table n (mode 1) or mystery table n (mode 2) for broken
  // rows; "没有找到对应的剧情表" when there is no such table, "没有检测出问题"
  // when nothing is wrong.
  std::string CheckPlot(std::int32_t tableNumber, PLOTTYPE type);
  // The bare report of the same check: one line per faulty row, empty when
  // nothing is wrong or there is no such table.
  std::string CheckPlotReport(std::int32_t tableNumber, PLOTTYPE type);
  // The checker of an event kind (table check); none removes it.
  void SetPlotCheck(TypeEvent type, std::shared_ptr<PlotCheck> checker);
  // The row of the id in the table under check, or none.
  const PlotDefine* GetCheckPlotDefineByID(std::int32_t id) const;
  // Whether something can fill the "{0}" of the row's text (table check):
  // one of its own effects that gains an item, or a draw-card shop of the
  // table under check that goes to it after a purchase.
  bool CheckPlotHasParam(const PlotDefine& plot) const;

  // ---- state ----
  ZEL::Event::EasyEvent<const PlotDefine*> PlotChangeEvent;
  // Raised once a plot has been applied and its line shown (the play
  // screen's or the headless driver's), with the text that took the place
  // of "{0}" in it: what a record of the lines shown listens to.
  ZEL::Event::EasyEvent<const PlotDefine*, const std::string&> PlotLineShownEvent;
  bool PlotError() const { return _plotError; }
  bool IsOpenPlotDebug() const { return _isOpenPlotDebug; }
  // Development only: the filter report is kept and a plot error does not
  // end the life.
  void SetIsOpenPlotDebug(bool value) { _isOpenPlotDebug = value; }
  PLOTTYPE PlotType() const { return _plotType; }
  void SetPlotType(PLOTTYPE type) { _plotType = type; }
  // The table in use (the run's main table, or its dungeon table inside a
  // dungeon); none before Init.
  const App::Runtime::Plot* Plot() const { return _plot; }
  // The run's main table and its dungeon plot table; none before a table
  // was selected.
  const App::Runtime::Plot* MainPlot() const {
    return _plotType == PLOTTYPE::PlotType2 ? _mysteryPlot.get() : _selectMainPlot.get();
  }
  const App::Runtime::Plot* DungeonPlot() const { return _selectFubenPlot.get(); }
  // The id of the plot restored from the save still to be shown; -1 for a
  // new life, 0 once it has been shown or for a save without one.
  std::int32_t RestoredPlotId() const { return _plotDefineID; }
  // Times PlotChangeEvent was raised (diagnostics and tests).
  std::int64_t PlotChangeCount() const { return _plotChangeCount; }

  // The text the play screen puts in place of "{0}" (the name of the item
  // last gained or bought).
  std::string ParaStr;
  // Immortal stage id to the year index (mode 1) or storey (mode 2) that
  // offers it.
  std::map<std::int32_t, std::int32_t> PetUpDict;
  // The last lines shown (at most 10), filled by the play screen.
  std::deque<PlotKillPlotDefine> PlotKillPlayBackQueue;

  // ---- dungeon state ----
  FubenType CurFuType() const { return _curFuType; }
  std::int32_t CurFunbenID() const { return _curFunbenID; }  // (sic)
  const std::vector<std::int32_t>& HasPassFubens() const { return _hasPassFubens; }
  bool IsInFuBen() const { return _curFuType != FubenType::NU; }

  // ---- dungeons ----
  // Creates the four controllers (DJ, FL, GF, ZF) over table Fuben1.
  void InitFuben();
  // Gives each controller the run's dungeons (chapter and difficulty, or
  // the mystery difficulty).
  void UpdateFubenDifficult();
  void SetFuBenStatusByType(FubenType type, FuBenCtrl::List list);
  // Every controller re-evaluates with the current plot; nothing inside a
  // dungeon.
  void UpdateFubenStatus();
  FuBenStatus GetFuBenStatusByType(FubenType type) const;
  void RegisterStateChange(FubenType type, const FuBenCtrl::Listener& listener);
  void UnRegisterStateChange(FubenType type, const FuBenCtrl::Listener& listener);
  // 0 inside a dungeon or while the current plot carries an event; -1
  // without a controller; else the dungeon id or -1.
  std::int32_t CheckIsCanEnterFuben(FubenType type) const;
  // Enters the kind's dungeon; its first plot, or none.
  const PlotDefine* EnterFunben(FubenType type);  // (sic)
  // Ends the dungeon being played, passed or not.
  void PassFunben(bool passed);  // (sic)
  const ::cfg::FubenDefine* GetNextChallengeFuben(FubenType type) const;
  void ClearHasPassFunbens();  // (sic)
  void UpdateAllFubenPassStatus();
  FuBenCtrl* GetFuBenCtrl(FubenType type) const;

  // The loaded tables (after MakeFullPlot): chapter tables, mystery tables,
  // dungeon tables of difficulty 0, 1 and 2.
  const std::vector<PlotData>& PlotDatas1() const { return _plotDatas_1; }
  const std::vector<PlotData>& PlotDatas2() const { return _plotDatas_2; }

 private:
  // Table selection of mode 1 and mode 2; false (and nothing selected) for
  // a chapter or mystery difficulty without a table.
  bool SetPlotByDifficult();
  bool UpdateMysteryDifficult();
  const PlotData* DungeonTable(std::int32_t difficulty, std::size_t chapterIndex);
  void IndexMainRows();
  void SelectRunTables();
  void UpdatePetUpDict();
  // The years lived of a restored life: the last index up to the year index
  // at which the setter would have moved them.
  void RestoreLifeCurr();
  void UpdateLifeCurr(std::int32_t index);
  // Dungeon hooks of a restore and of the end of a life.
  void RecoverFuBenStatus();
  void ResetFuben();

  void InitEvent();
  void DoEffect(const PlotDefine& plot);
  void DoPlotEffectText(const PlotDefine& plot);
  void FormatPlotContentAttr(const PlotData& table);
  void DoPlotdAttrFormat(PlotDefine& row, const PlotTable::Map& map);  // (sic)
  void DoCheckPlot(const PlotData& table, std::string& report);
  PlotCheck* GetPlotCheck(const PlotDefine* plot);

  std::map<::cfg::PlotConditionType, std::unique_ptr<PlotCondition>> _mapCondition;
  std::map<::cfg::PlotEffectType, std::unique_ptr<PlotEffect>> _mapEffect;
  PlotConditionInput plotConditionInput;
  PlotEffectInput plotEffectInput;
  const PlotData* _checkSelectPlotData = nullptr;
  bool _plotError = false;
  const PlotDefine* _curPlotDefine = nullptr;
  PlotList listNotPidDefine;
  std::int32_t _contentIndex = 0;
  std::int32_t _plotDefineID = -1;
  std::vector<PlotList> allListNotPidDefine;
  // The rows of the buckets by year index (built with them).
  std::vector<PlotList> _yearRows;
  std::vector<std::int32_t> listPlotAppear;
  std::string _tempAttrStrBuilder;
  std::map<std::string, std::int32_t, std::less<>> _plotCountFilterDict;
  App::Runtime::Plot* _plot = nullptr;
  PLOTTYPE _plotType = static_cast<PLOTTYPE>(0);
  std::unique_ptr<App::Runtime::Plot> _selectMainPlot;
  std::unique_ptr<App::Runtime::Plot> _selectFubenPlot;
  std::unique_ptr<App::Runtime::Plot> _mysteryPlot;
  std::vector<PlotData> _plotDatas_1;
  std::vector<PlotData> _plotDatas_2;
  std::vector<PlotData> _fubenPlotDatas_1;
  std::vector<PlotData> _fubenPlotDatas_2;
  std::vector<PlotData> _fubenPlotDatas_3;
  PlotData _fubenMysteryPlotData;
  bool _isOpenPlotDebug = false;
  std::vector<std::pair<std::string, std::string>> _plotFilterInfoDict;
  std::int32_t maxCount = 0;
  std::map<TypeEvent, std::shared_ptr<IPlotEvent>> _plotEventDict;
  bool _eventsInitialised = false;
  bool _isMadeFull = false;

  // Dungeon state.
  std::vector<std::int32_t> _hasPassFubens;
  FubenType _curFuType = FubenType::NU;
  std::int32_t _curFunbenID = 0;
  // The controllers in walking order: DJ, FL, GF, ZF.
  std::vector<std::pair<FubenType, std::unique_ptr<FuBenCtrl>>> _fuBenDict;
  std::vector<const ::cfg::FubenDefine*> _fubenDefineList;
  std::unordered_map<std::int32_t, const ::cfg::FubenDefine*> _fubenDefineMap;

  // The table check.
  PlotCheck _plotCheck;
  std::map<TypeEvent, std::shared_ptr<PlotCheck>> _plotCheckDict;

  // The first row of the run's main table at each year index.
  std::unordered_map<std::int32_t, const PlotDefine*> _mainRowByIndex;
  // The shown line's effect text and the plot it belongs to.
  std::string _shownEffectText;
  std::int32_t _shownEffectPlotId = 0;
  // The effect text saved with the restored plot.
  std::string _restoredEffectText;
  // What the attribute effects of the plot being shown applied, by the
  // position of the effect in the plot's list.
  std::vector<std::pair<std::size_t, std::vector<AddAttr>>> _appliedAttrs;
  std::int64_t _plotChangeCount = 0;
};

}  // namespace App::Runtime
