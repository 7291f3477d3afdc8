/*
 * Runs the plot of a life: it selects the run's main and dungeon tables, tracks the current row
 * and the year index, passes a row's event to its handler, and applies and describes the row's
 * effects. MakeFullPlot has to come first, as it fills the table lists and sets the answer
 * callbacks; for a saved life UseData then restores the state, and Init picks the tables and
 * resumes or starts the life. GetNextPlot is the step: a row with an event moves on through its
 * handler or a later callback, and a row without one lets a year pass in ContentIndexAdd. Lookups
 * by id end in SetCurPlotDefine, whose change counter and error flag steer the next step.
 */
#include "game/core/plot/PlotManager.h"
#include "game/core/common/Saturate.h"
#include "game/core/plot/PlotChecks.h"
#include "game/core/plot/PlotEvents.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotDiagnostics.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Null while the user data manager or its life data is absent; the callers here test the result
// before using it.
GlobalUserData* Life() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager != nullptr ? manager->globalUserData.get() : nullptr;
}

const char* EventName(::cfg::TypeEvent type) {
  const char* name = ::cfg::EnumName(type);
  // EnumName may give null for a value it does not know, and appending a null pointer to a
  // std::string is undefined, hence the placeholder.
  return name != nullptr ? name : "?";
}

// The run state's view of the engine.
class PlotStateView : public Seams::IPlotState {
 public:
  // The seam shares ownership of this view, so it can be asked after the engine is gone. The
  // queries resolve the reference anew and answer 0 or false when it gives null.
  explicit PlotStateView(Engine::Ref<PlotManager> plots) : _plots(std::move(plots)) {}
  std::int32_t PlotType() override {
    PlotManager* p = _plots.Get();
    return p != nullptr ? static_cast<std::int32_t>(p->PlotType()) : 0;
  }
  bool IsInFuben() override {
    PlotManager* p = _plots.Get();
    return p != nullptr && p->IsInFuBen();
  }
  bool IsCurPlotHasEvent() override {
    PlotManager* p = _plots.Get();
    return p != nullptr && p->CurPlotDefine() != nullptr && p->CurPlotDefine()->IsHaveEvent();
  }

 private:
  Engine::Ref<PlotManager> _plots;
};

}  // namespace

// ---- Plot ----

const PlotDefine& Plot::Get(std::int32_t id) const {
  if (const PlotDefine* row = GetOrDefault(id)) return *row;
  throw std::out_of_range("plot table has no row with id " + std::to_string(id));
}

const PlotTable::Map& Plot::EmptyMap() {
  // A function-local static lives to the end of the program, so a reference to it can be handed
  // out where there is no table.
  static const PlotTable::Map empty;
  return empty;
}

const PlotTable::List& Plot::EmptyList() {
  static const PlotTable::List empty;
  return empty;
}

// ---- construction and start-up ----

PlotManager::PlotManager() {
  InstallPlotEvents(*this);
  InstallPlotChecks(*this);
}

void PlotManager::OnSingletonInit() {
  MonoSingleton<PlotManager>::OnSingletonInit();
  Seams::PlotState::Set(std::make_shared<PlotStateView>(this));
}

Engine::Task<void> PlotManager::MakeFullPlot() {
  // The formatting below writes prefixes into the table rows themselves, so a second run would
  // repeat them. Nothing in the body awaits, so setting the flag at the end is enough on one
  // thread.
  if (_isMadeFull) co_return;
  auto& t = ConfigManager::Tables();
  _plotDatas_1 = {PlotData(t.Plot_1_1()), PlotData(t.Plot_1_2()), PlotData(t.Plot_1_3()),
                  PlotData(t.Plot_1_4()), PlotData(t.Plot_1_5()), PlotData(t.Plot_1_6())};
  _fubenPlotDatas_1 = {PlotData(t.Fuben_1_1()), PlotData(t.Fuben_1_2()), PlotData(t.Fuben_1_3()),
                       PlotData(t.Fuben_1_4()), PlotData(t.Fuben_1_5()), PlotData(t.Fuben_1_6())};
  // Difficulties 1 and 2 each have one dungeon plot table for every chapter.
  _fubenPlotDatas_2 = {PlotData(t.Fuben_2())};
  _fubenPlotDatas_3 = {PlotData(t.Fuben_3())};
  // Each table's texts are prepared once, however many lists share it.
  std::set<const PlotTable::List*> formatted;
  // Keyed by the address of the row list, so two PlotData over the same table are recognised as
  // one; an entry without rows is passed over.
  auto format = [&](const std::vector<PlotData>& list) {
    for (const PlotData& data : list) {
      if (data.DataList == nullptr || !formatted.insert(data.DataList).second) continue;
      FormatPlotContentAttr(data);
    }
  };
  format(_plotDatas_1);
  format(_fubenPlotDatas_1);
  format(_fubenPlotDatas_2);
  format(_fubenPlotDatas_3);
  _plotDatas_2 = {PlotData(t.PlotMystery_1()), PlotData(t.PlotMystery_2()), PlotData(t.PlotMystery_3())};
  format(_plotDatas_2);
  _fubenMysteryPlotData = PlotData(t.PlotFubenMystery());
  InitFuben();
  InitEvent();
  _isMadeFull = true;
  co_return;
}

void PlotManager::InitEvent() {
  CallBackSelectEvent = [this](std::int32_t id) { GetPlotDefineByID(id); };
  CallBackDrawCardSuccEvent = [this](std::int32_t id, const std::string& itemName) {
    // Stored before the jump: GetPlotDefineByID triggers PlotChangeEvent, and a listener may
    // already need the name.
    ParaStr = itemName;
    GetPlotDefineByID(id);
  };
  CallBackDrawCardGiveupEvent = [this](std::int32_t id) { GetPlotDefineByID(id); };
  CallBackBattle = [this](std::int32_t id) { GetPlotDefineByID(id); };
  // Handlers set before this point were only stored; they get SetCallBack now, in the fixed order
  // of kEventOrder, when the callbacks above exist. From here on SetEventHandler makes that call
  // itself.
  _eventsInitialised = true;
  for (TypeEvent type : kEventOrder) {
    if (auto it = _plotEventDict.find(type); it != _plotEventDict.end() && it->second) it->second->SetCallBack();
  }
}

void PlotManager::SetEventHandler(TypeEvent type, std::shared_ptr<IPlotEvent> handler) {
  // A null handler removes the kind; GetNextPlot then lets a year pass for a plot carrying it.
  if (!handler) {
    _plotEventDict.erase(type);
    return;
  }
  _plotEventDict[type] = handler;
  if (_eventsInitialised) handler->SetCallBack();
}

IPlotEvent* PlotManager::GetEventHandler(TypeEvent type) const {
  auto it = _plotEventDict.find(type);
  return it != _plotEventDict.end() ? it->second.get() : nullptr;
}

// ---- texts prepared at start-up ----

void PlotManager::FormatPlotContentAttr(const PlotData& table) {
  if (table.DataList == nullptr || table.DataMap == nullptr) return;
  for (const auto& row : *table.DataList) {
    if (row) DoPlotdAttrFormat(*row, *table.DataMap);
  }
}

// Edits the row's text in place. Blocks go in at the front, so the one added last stands first: a
// battle row with an attribute condition reads condition block, then 【战斗】, then its own text. An
// attribute test marks its two option rows, not itself, which is why the table's map is needed.
void PlotManager::DoPlotdAttrFormat(PlotDefine& row, const PlotTable::Map& map) {
  if (row.Content().empty()) return;
  const TypeEvent type = row.TypeEvent();
  if (type == TypeEvent::Battle || type == TypeEvent::EnterMultiBattle || type == TypeEvent::MultiBattle ||
      type == TypeEvent::LeaveMultiBattle || type == TypeEvent::EnterRandomMultiBattle) {
    row.Content()[0].insert(0, "【战斗】");
  }
  if (type == TypeEvent::SelectByAttrSingle && row.ListEvent().size() == 2) {
    const std::string name = StaticHelper::GetAttrNameByType(row.AttrSingleNeedType());
    const std::string value = std::to_string(row.AttrSingleNeedValue());
    // The first option is the branch for a passed test, the second for a failed one: with a needed
    // value of 5 they begin with 【name≥5】 and 【name＜5】.
    const char* signs[2] = {"≥", "＜"};
    for (std::size_t i = 0; i < 2; ++i) {
      PlotDefine* option = map.Find(row.ListEvent()[i]);
      if (option == nullptr || option->Content().empty()) continue;
      option->Content()[0].insert(0, "【" + name + signs[i] + value + "】");
    }
  }
  auto& conditions = ConfigManager::Tables().PlotCondition();
  for (std::int32_t id : row.Conditions()) {
    const auto* condition = conditions.GetOrDefault(id);
    if (condition == nullptr || condition->Type() != ::cfg::PlotConditionType::ATTRREQ) continue;
    std::string block;
    for (const auto& req : condition->AttrReq()) {
      const std::string name = StaticHelper::GetAttrNameByType(req.Type());
      // A non-zero Min is shown as a lower bound with the hidden-plot mark, and Max is then left
      // out; Min 0 shows the upper bound alone. Min 8 gives 【name隐藏剧情】【name≥8】, while Min 0 with
      // Max 3 gives 【name＜3】.
      if (req.Min() != 0) {
        block += "【" + name + "隐藏剧情】【" + name + "≥" + std::to_string(req.Min()) + "】";
      } else {
        block += "【" + name + "＜" + std::to_string(req.Max()) + "】";
      }
    }
    row.Content()[0].insert(0, block);
  }
}

// ---- table selection ----

const PlotData* PlotManager::DungeonTable(std::int32_t difficulty, std::size_t chapterIndex) {
  // SetPlotByDifficult calls this with 1 or 2; difficulty 0 takes the chapter's own dungeon table
  // without coming here.
  const std::vector<PlotData>& list = difficulty == 1 ? _fubenPlotDatas_2 : _fubenPlotDatas_3;
  if (!list.empty() && !list.front().IsEmpty()) return &list.front();
  // A pack without the difficulty's dungeon plots plays the chapter's own.
  if (chapterIndex < _fubenPlotDatas_1.size()) return &_fubenPlotDatas_1[chapterIndex];
  return nullptr;
}

// Builds the main and dungeon tables from the chapter and difficulty of the life, so both must be
// set before the call. False means that no main table is in use afterwards, or that there is no
// life to read, in which case nothing is changed.
bool PlotManager::SetPlotByDifficult() {
  GlobalUserData* life = Life();
  if (life == nullptr) return false;
  const std::int32_t chapter = life->ChapterId;
  const auto difficulty = static_cast<std::int32_t>(life->gameDifficult);
  if (difficulty < 0 || difficulty > 2) {
    // Another difficulty keeps the tables it has.
    if (_selectMainPlot) _plot = _selectMainPlot.get();
    return _selectMainPlot != nullptr;
  }
  // Before MakeFullPlot the list is empty, so every chapter is refused here. Both tables are
  // dropped so that the run cannot go on with those of an earlier chapter.
  if (chapter < 1 || static_cast<std::size_t>(chapter) > _plotDatas_1.size()) {
    Engine::Debug::LogError("plot: chapter " + std::to_string(chapter) + " has no plot table");
    _selectMainPlot.reset();
    _selectFubenPlot.reset();
    _plot = nullptr;
    IndexMainRows();
    return false;
  }
  // Chapters count from 1 and the lists from 0, so chapter 3 uses index 2. The chapter dungeon
  // list has as many entries as the main list, so the one range check covers both.
  const auto index = static_cast<std::size_t>(chapter - 1);
  const PlotData* dungeon = difficulty == 0 ? &_fubenPlotDatas_1[index] : DungeonTable(difficulty, index);
  // The assignment destroys the former Plot, which _plot may still point to, so _plot and the row
  // index are renewed before returning.
  _selectMainPlot = std::make_unique<App::Runtime::Plot>(_plotDatas_1[index]);
  // Without a dungeon table an empty Plot is made, so the pointer is set whenever this succeeds.
  _selectFubenPlot = std::make_unique<App::Runtime::Plot>(dungeon != nullptr ? *dungeon : PlotData());
  _plot = _selectMainPlot.get();
  IndexMainRows();
  return true;
}

bool PlotManager::UpdateMysteryDifficult() {
  Seams::IMysteryRewards* mystery = Seams::MysteryRewards::Get();
  // Without the reward system the difficulty counts as 0 and takes the failure path; 1 to 3 select
  // list entries 0 to 2.
  const std::int32_t difficulty = mystery != nullptr ? mystery->CurDifficult() : 0;
  if (difficulty < 1 || static_cast<std::size_t>(difficulty) > _plotDatas_2.size()) {
    Engine::Debug::LogError("plot: mystery difficulty " + std::to_string(difficulty) + " has no plot table");
    _mysteryPlot.reset();
    _selectFubenPlot.reset();
    _plot = nullptr;
    IndexMainRows();
    return false;
  }
  _mysteryPlot = std::make_unique<App::Runtime::Plot>(_plotDatas_2[static_cast<std::size_t>(difficulty - 1)]);
  _selectFubenPlot = std::make_unique<App::Runtime::Plot>(_fubenMysteryPlotData);
  _plot = _mysteryPlot.get();
  IndexMainRows();
  return true;
}

// Maps a row's Index to the row of the mode's main table, also while a dungeon table is in use.
// The pointers are borrowed, so the map is rebuilt whenever the tables are selected.
void PlotManager::IndexMainRows() {
  _mainRowByIndex.clear();
  const App::Runtime::Plot* main = nullptr;
  if (_plotType == PLOTTYPE::PlotType1) main = _selectMainPlot.get();
  if (_plotType == PLOTTYPE::PlotType2) main = _mysteryPlot.get();
  if (main == nullptr) return;
  for (const auto& row : main->DataList()) {
    // emplace keeps the first row when two share an Index.
    if (row) _mainRowByIndex.emplace(row->Index(), row.get());
  }
}

// Goes by _plotType, so the mode has to be set before; with another mode the tables stay as they
// are.
void PlotManager::SelectRunTables() {
  if (_plotType == PLOTTYPE::PlotType1) {
    SetPlotByDifficult();
  } else if (_plotType == PLOTTYPE::PlotType2) {
    UpdateMysteryDifficult();
  }
}

void PlotManager::Init() {
  if (_plotType == PLOTTYPE::PlotType2) {
    UpdateMysteryDifficult();
    // InitYearPidDefine runs with the main table in use. Afterwards _plot moves to the dungeon
    // table for a life inside a dungeon, since the restored plot below is looked up in whichever
    // table _plot points to.
    _plot = _mysteryPlot.get();
    InitYearPidDefine();
    _plot = IsInFuBen() ? _selectFubenPlot.get() : _mysteryPlot.get();
  } else if (_plotType == PLOTTYPE::PlotType1) {
    SetPlotByDifficult();
    InitYearPidDefine();
    _plot = IsInFuBen() ? _selectFubenPlot.get() : _selectMainPlot.get();
  } else {
    Engine::Debug::LogWarning("plot: no plot mode is set; the life has no plot table");
  }
  UpdateFubenDifficult();
  // A restored life judged completion on the lists the controllers held
  // before: judge it again on the run's own.
  if (_plotDefineID != -1) UpdateAllFubenPassStatus();
  // _plotDefineID tells how the life begins: above 0 it is the saved plot to show again, -1 marks
  // a new life, and 0 is a restored life without a plot to resume.
  if (_plotDefineID > 0) GetPlotDefineByID(_plotDefineID);
  if (_plotDefineID == -1) ZEL::Event::TypeEventSystem::Global().Send(LifeStartEvent{});
  UpdatePetUpDict();
  UpdateFubenStatus();
}

void PlotManager::UpdatePetUpDict() {
  // The same ID carries Years in one mode and Storey in the other, so the old values are dropped
  // before refilling; without a mode the map stays empty.
  PetUpDict.clear();
  for (const auto& row : ConfigManager::Tables().Immortals().DataList()) {
    if (!row) continue;
    if (_plotType == PLOTTYPE::PlotType1) PetUpDict[row->ID()] = row->Years();
    if (_plotType == PLOTTYPE::PlotType2) PetUpDict[row->ID()] = row->Storey();
  }
}

// ---- the current plot and the year ----

void PlotManager::SetCurPlotDefine(const PlotDefine* plot) {
  // Raised before the equality test: when no plot is current, a failed lookup changes nothing
  // below and would otherwise go unnoticed. GetNextPlot reads the flag.
  if (plot == nullptr) _plotError = true;
  if (plot == _curPlotDefine) return;
  // Stored before the trigger, so listeners already see the new plot. Setting the current row
  // again neither counts nor triggers, and GetNextPlot relies on that to notice an event that led
  // nowhere.
  _curPlotDefine = plot;
  ++_plotChangeCount;
  PlotChangeEvent.Trigger(plot);
}

// Moves the run to the plot and does not merely look it up. The search covers the table in use
// alone; a missing id is reported and becomes a null current plot, which sets the error flag.
const PlotDefine* PlotManager::GetPlotDefineByID(std::int32_t id) {
  const PlotDefine* row = _plot != nullptr ? _plot->GetOrDefault(id) : nullptr;
  if (row == nullptr) {
    SetPlotFilterInfo("无法找到剧情", "ID:" + std::to_string(id));
    PlotDiagnostics::DataFault("plot " + std::to_string(id) + " is not in the table in use");
  }
  SetCurPlotDefine(row);
  return _curPlotDefine;
}

// Despite the name, the key is the row's Index and not its ID. The search is in the main table,
// even inside a dungeon, and changes nothing.
const PlotDefine* PlotManager::GetPlotCfgByID(std::int32_t index) const {
  auto it = _mainRowByIndex.find(index);
  return it != _mainRowByIndex.end() ? it->second : nullptr;
}

const PlotDefine* PlotManager::GetBeginPlot() {
  // A plot resumed by Init is kept; a new one is chosen only when none is current.
  if (_curPlotDefine != nullptr) return _curPlotDefine;
  return FilterAllCondition();
}

void PlotManager::SetContentIndex(std::int32_t value) {
  if (value == _contentIndex) return;
  _contentIndex = value;
  UpdateLifeCurr(value);
}

// The years lived follow the index only where the main table has a row. In PlotType1 they also
// stand still inside a dungeon and on the plots of SpecialPlotList, so the index can run ahead of
// them.
void PlotManager::UpdateLifeCurr(std::int32_t index) {
  GlobalUserData* life = Life();
  if (life == nullptr) return;
  const PlotDefine* row = GetPlotCfgByID(index);
  if (row == nullptr) return;
  if (_plotType == PLOTTYPE::PlotType2) {
    life->SetLifeCurr(row->Index());
  } else if (_plotType == PLOTTYPE::PlotType1) {
    if (IsInFuBen()) return;
    const auto& special = ConfigManager::Tables().Vertical().SpecialPlotList();
    if (std::find(special.begin(), special.end(), row->ID()) != special.end()) return;
    life->SetLifeCurr(row->Index());
  }
}

void PlotManager::RestoreLifeCurr() {
  GlobalUserData* life = Life();
  if (life == nullptr) return;
  const auto& special = ConfigManager::Tables().Vertical().SpecialPlotList();
  // Walks back to the last row that counts as a lived year: with a saved index of 12 on a special
  // plot and an ordinary row at 11, the result is 11. If no row is found down to index 0, the
  // years are set to 0.
  for (std::int32_t i = _contentIndex; i >= 0; --i) {
    const PlotDefine* row = GetPlotCfgByID(i);
    if (row == nullptr) continue;
    if (_plotType == PLOTTYPE::PlotType1 &&
        std::find(special.begin(), special.end(), row->ID()) != special.end())
      continue;
    life->SetLifeCurr(row->Index());
    return;
  }
  life->SetLifeCurr(0);
}

// Lets one year pass. The index and the season's money come first, so the next plot is chosen on
// the state of the new year.
void PlotManager::ContentIndexAdd() {
  SetContentIndex(_contentIndex + 1);
  if (GlobalUserData* life = Life()) {
    // Summed in 64 bits and then limited, because the 32-bit sum could overflow: 2147483600 plus
    // 100 becomes 2147483647.
    const std::int64_t stone = static_cast<std::int64_t>(life->stone()) + life->CalcSeasonAddMoney();
    life->SetStone(SaturateToInt32(stone));
  }
  FilterAllCondition();
}

void PlotManager::GetNextPlot() {
  // After a failed lookup no further step is taken. The life is ended through DeadAction, except
  // with the debug flag on, when the call just returns.
  if (_plotError) {
    if (!_isOpenPlotDebug) StaticHelper::DeadAction(false, false);
    return;
  }
  // A step after the restored plot: it has been shown.
  if (_plotDefineID > 0) _plotDefineID = 0;
  const PlotDefine* cur = _curPlotDefine;
  if (cur == nullptr || !cur->IsHaveEvent()) {
    ContentIndexAdd();
    return;
  }
  PlotDiagnostics::Trace(std::to_string(cur->ID()) + "触发事件 事件类型：" + EventName(cur->TypeEvent()));
  auto it = _plotEventDict.find(cur->TypeEvent());
  if (it == _plotEventDict.end() || !it->second) {
    PlotDiagnostics::DataFault("plot " + std::to_string(cur->ID()) + ": event " + EventName(cur->TypeEvent()) +
                               " has no handler; a year passes instead");
    ContentIndexAdd();
    return;
  }
  // The copied pointer keeps the handler alive even if DoAction replaces or removes it through
  // SetEventHandler.
  const std::shared_ptr<IPlotEvent> handler = it->second;
  // The counter shows whether DoAction moved to another plot; without this check a handler that
  // did nothing would leave the run on the same row. Handlers that answer later are exempt, as
  // their jump comes through a callback, and after a lookup error the next step ends the life.
  const std::int64_t before = _plotChangeCount;
  handler->DoAction(*cur);
  if (_plotChangeCount == before && !handler->AnswersLater() && !_plotError) {
    PlotDiagnostics::DataFault("plot " + std::to_string(cur->ID()) + ": event " + EventName(cur->TypeEvent()) +
                               " led to no other plot; a year passes instead");
    ContentIndexAdd();
  }
}

// ---- showing a plot ----

void PlotManager::DoPlotEffect(const PlotDefine* plot) {
  if (plot == nullptr) return;
  // These hold the text and the gains of one shown plot; _shownEffectPlotId ties them to it, so
  // GetPlotAttrText does not give them out for another.
  _tempAttrStrBuilder.clear();
  _appliedAttrs.clear();
  _shownEffectText.clear();
  _shownEffectPlotId = plot->ID();
  if (plot->ID() == _plotDefineID) {
    // The plot restored from the save: its effects ran before the save.
    if (!_restoredEffectText.empty()) {
      _shownEffectText = _restoredEffectText;
    } else {
      // Nothing was applied in this session, so the text comes from the configured amounts.
      DoPlotEffectText(*plot);
    }
    _restoredEffectText.clear();
    // Cleared so that the same plot, met again later, runs its effects as usual.
    _plotDefineID = 0;
    return;
  }
  // Entered in the history first, so the plot already counts as seen while its effects run.
  AddListPlotAppear(plot->ID());
  DoEffect(*plot);
}

void PlotManager::DoEffect(const PlotDefine& plot) {
  const auto& effects = plot.Effects();
  // No effect text is built in this case, and GetPlotAttrText falls back to the plot's second
  // content line.
  if (effects.empty()) return;
  auto& table = ConfigManager::Tables().PlotEffect();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const auto* row = table.GetOrDefault(effects[i]);
    if (row == nullptr) {
      PlotDiagnostics::DataFault("plotEffectDefine is null, id is " + std::to_string(effects[i]) + " (plot " +
                                 std::to_string(plot.ID()) + "); skipped");
      continue;
    }
    PlotEffect* kind = GetEffectOrAdd(row->Type());
    if (kind == nullptr) {
      PlotDiagnostics::Trace("plotEffect is null, type is " +
                             std::string(::cfg::EnumName(row->Type()) != nullptr ? ::cfg::EnumName(row->Type())
                                                                                 : std::to_string(static_cast<int>(row->Type()))));
      continue;
    }
    // One input object serves all effects; cfg is valid during the call and is set back to null
    // after the loop.
    plotEffectInput.cfg = row;
    kind->DoEffect(plotEffectInput);
    if (row->Type() == ::cfg::PlotEffectType::ADDATTR) {
      // The cast relies on CreatePlotEffect making a PlotEffectAddAttr for this type. The object
      // is cached and reused by later effects, so the applied amounts are copied out at once,
      // together with the effect's position in the list.
      auto* attrs = static_cast<PlotEffectAddAttr*>(kind);
      if (attrs->Ran) _appliedAttrs.emplace_back(i, attrs->Applied);
    }
  }
  plotEffectInput.cfg = nullptr;
  DoPlotEffectText(plot);
}

// Effect objects are made on first use and kept one per type, so state inside them lasts from plot
// to plot. A type that cannot be created is not stored, and the creation is tried again next time.
PlotEffect* PlotManager::GetEffectOrAdd(::cfg::PlotEffectType type) {
  auto it = _mapEffect.find(type);
  if (it != _mapEffect.end()) return it->second.get();
  auto created = CreatePlotEffect(type);
  if (!created) return nullptr;
  return _mapEffect.emplace(type, std::move(created)).first->second.get();
}

// Describes stone and attribute effects; the other types leave no text. A stone gain of 50
// followed by an attribute loss of 2 reads （金币+50, name-2）.
void PlotManager::DoPlotEffectText(const PlotDefine& plot) {
  auto& table = ConfigManager::Tables().PlotEffect();
  const auto& effects = plot.Effects();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const auto* row = table.GetOrDefault(effects[i]);
    if (row == nullptr) continue;
    if (row->Type() == ::cfg::PlotEffectType::ADDSTONE && row->Para().size() == 1) {
      PlotEffectAddStr(PlotEffectStoneToStr(row->Para()[0]));
    } else if (row->Type() == ::cfg::PlotEffectType::ADDATTR) {
      const std::vector<AddAttr>* attrs = &row->AddAttrs();
      // Matched by position, so that two attribute effects of one plot do not mix: amounts stored
      // with position 1 replace the configured ones of effects[1] alone. An effect without a
      // stored entry shows its configured amounts.
      for (const auto& [position, applied] : _appliedAttrs) {
        if (position == i) attrs = &applied;
      }
      PlotEffectAddStr(PlotEffectAttrToStr(*attrs));
    }
  }
  if (!_tempAttrStrBuilder.empty()) _shownEffectText = "（" + _tempAttrStrBuilder + "）";
  _tempAttrStrBuilder.clear();
}

std::string PlotManager::GetPlotAttrText(const PlotDefine* plot) const {
  if (plot == nullptr) return {};
  // The built or restored text goes before the table's own line, but only for the plot it was made
  // for.
  if (plot->ID() == _shownEffectPlotId && !_shownEffectText.empty()) return _shownEffectText;
  return plot->Content().size() >= 2 ? plot->Content()[1] : std::string();
}

std::string PlotManager::FormatPlotLine(const PlotDefine& plot, std::string_view param) {
  if (plot.Content().empty()) return {};
  const std::string& line = plot.Content()[0];
  std::string out;
  out.reserve(line.size() + param.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Near the end of the line compare looks at fewer than three characters and simply does not
    // match. The inserted parameter is not searched again, and other bytes are copied unchanged,
    // so multi-byte text survives.
    if (line.compare(i, 3, "{0}") == 0) {
      out.append(param);
      // Together with the loop's own step this passes the three characters of the mark.
      i += 2;
    } else {
      out.push_back(line[i]);
    }
  }
  return out;
}

std::string PlotManager::PlotEffectStoneToStr(std::int32_t value) {
  std::string text = "金币";
  // to_string brings the minus itself, so only gains need a sign: 50 gives 金币+50, -20 gives 金币-20,
  // and 0 has none.
  if (value > 0) text += "+";
  return text + std::to_string(value);
}

std::string PlotManager::PlotEffectAttrToStr(const std::vector<AddAttr>& attrs) {
  std::string text;
  for (const auto& a : attrs) {
    if (!text.empty()) text += ", ";
    text += StaticHelper::GetAttrNameByType(a.Type());
    if (a.Value() >= 1) text += "+";
    text += std::to_string(a.Value());
  }
  return text;
}

void PlotManager::PlotEffectAddStr(std::string_view text) {
  // Skipped so that an empty part leaves no stray separator.
  if (text.empty()) return;
  if (!_tempAttrStrBuilder.empty()) _tempAttrStrBuilder += ", ";
  _tempAttrStrBuilder += text;
}

// ---- history and counters ----

void PlotManager::AddListPlotAppear(std::int32_t id) {
  // An id is listed once, at the place of its first appearance.
  if (!IsHavePlotAppear(id)) listPlotAppear.push_back(id);
}

bool PlotManager::IsHavePlotAppear(std::int32_t id) const {
  return std::find(listPlotAppear.begin(), listPlotAppear.end(), id) != listPlotAppear.end();
}

void PlotManager::AddCountFilter(const std::vector<CountFilter>& filters) {
  for (const auto& f : filters) {
    auto it = _plotCountFilterDict.find(f.Key());
    if (it == _plotCountFilterDict.end()) {
      _plotCountFilterDict.emplace(f.Key(), f.Value());
    } else {
      // A counter at its limit stays there and does not wrap to a negative number.
      const std::int64_t sum = static_cast<std::int64_t>(it->second) + f.Value();
      it->second = SaturateToInt32(sum);
    }
  }
}

// A key that was never counted reads as 0, and asking does not create it.
std::int32_t PlotManager::GetCountFilter(std::string_view key) const {
  auto it = _plotCountFilterDict.find(key);
  return it != _plotCountFilterDict.end() ? it->second : 0;
}

// ---- the end of a life and the save ----

void PlotManager::ResetValue() {
  _plotCountFilterDict.clear();
  SetContentIndex(0);
  _curFuType = FubenType::NU;
  _curFunbenID = 0;
  _plotError = false;
  listPlotAppear.clear();
  // Set directly: SetCurPlotDefine would raise the error flag for null and trigger
  // PlotChangeEvent.
  _curPlotDefine = nullptr;
  // Makes the next Init treat the life as new and send LifeStartEvent.
  _plotDefineID = -1;
  _restoredEffectText.clear();
  _shownEffectText.clear();
  _shownEffectPlotId = 0;
  PlotKillPlayBackQueue.clear();
  ResetFuben();
}

// The counterpart of UseData: a field written here has to be read back there. The chosen tables
// are not recorded, as UseData selects them again from the mode and the run state.
void PlotManager::MakeData(GlobalStorageSaveData& record) {
  record.ContentIndex = _contentIndex;
  record.ListPlotAppear = listPlotAppear;
  record.PlotCountFilterDict = std::map<std::string, std::int32_t>(_plotCountFilterDict.begin(), _plotCountFilterDict.end());
  // Asked while no plot is current (a period change at the set-up of a
  // life): nothing is restored, the next plot is drawn at the index.
  record.PlotDefineID = _curPlotDefine != nullptr ? _curPlotDefine->ID() : 0;
  // The finished text is saved because the effects do not run again after a restore, and the
  // amounts really applied are not part of the record.
  record.PlotDefineStr = GetPlotAttrText(_curPlotDefine);
  record.CurFubenType = static_cast<std::int32_t>(_curFuType);
  record.CurFubenID = _curFunbenID;
  record.ParaStr = ParaStr;
  record.HasPassFuBen = _hasPassFubens;
  record.PlotType = static_cast<std::int32_t>(_plotType);
}

void PlotManager::UseData(GlobalStorageSaveData& record) {
  // The mode and the run's tables first: the years lived follow the index
  // through them (the run state's chapter and difficulty are restored by
  // now).
  _plotType = record.PlotType == 0 ? PLOTTYPE::PlotType1 : static_cast<PLOTTYPE>(record.PlotType);
  _curFuType = static_cast<FubenType>(record.CurFubenType);
  _curFunbenID = record.CurFubenID;
  SelectRunTables();
  // Written past SetContentIndex, whose update looks at the row of this index alone;
  // RestoreLifeCurr also searches the earlier ones.
  _contentIndex = record.ContentIndex;
  RestoreLifeCurr();
  listPlotAppear = record.ListPlotAppear.value_or(std::vector<std::int32_t>{});
  _plotCountFilterDict.clear();
  if (record.PlotCountFilterDict) {
    for (const auto& [key, value] : *record.PlotCountFilterDict) _plotCountFilterDict.emplace(key, value);
  }
  _plotDefineID = record.PlotDefineID;
  _restoredEffectText = record.PlotDefineStr.value_or(std::string());
  ParaStr = record.ParaStr.value_or(std::string());
  _hasPassFubens = record.HasPassFuBen.value_or(std::vector<std::int32_t>{});
  // Stays null until Init looks up _plotDefineID, so restoring triggers no plot change.
  _curPlotDefine = nullptr;
  _plotError = false;
  // Comes last, when the mode, the dungeon and the list of passed dungeons are all restored.
  RecoverFuBenStatus();
}

// ---- the table check ----

std::string PlotManager::CheckPlot(std::int32_t tableNumber, PLOTTYPE type) {
  const std::vector<PlotData>& list = type == PLOTTYPE::PlotType2 ? _plotDatas_2 : _plotDatas_1;
  std::string report;
  // Table numbers count from 1, so table 1 is list entry 0.
  if (tableNumber < 1 || list.size() < static_cast<std::size_t>(tableNumber)) return "没有找到对应的剧情表";
  DoCheckPlot(list[static_cast<std::size_t>(tableNumber - 1)], report);
  // DoCheckPlot sets this pointer; clearing it ends the check, and GetCheckPlotDefineByID gives
  // null from then on.
  _checkSelectPlotData = nullptr;
  return report.empty() ? "没有检测出问题" : report;
}

std::string PlotManager::CheckPlotReport(std::int32_t tableNumber, PLOTTYPE type) {
  const std::vector<PlotData>& list = type == PLOTTYPE::PlotType2 ? _plotDatas_2 : _plotDatas_1;
  std::string report;
  // Here an empty result stands both for a table without findings and for a number without a
  // table; CheckPlot gives these two cases different messages.
  if (tableNumber < 1 || list.size() < static_cast<std::size_t>(tableNumber)) return report;
  DoCheckPlot(list[static_cast<std::size_t>(tableNumber - 1)], report);
  _checkSelectPlotData = nullptr;
  return report;
}

void PlotManager::DoCheckPlot(const PlotData& table, std::string& report) {
  if (table.IsEmpty()) return;
  // Set before the loop because checkers find the neighbouring plots through this table.
  _checkSelectPlotData = &table;
  for (const auto& row : *table.DataList) {
    if (PlotCheck* checker = GetPlotCheck(row.get())) checker->Check(row.get(), report);
  }
}

// A checker set for the row's event kind goes first; rows without an event, and kinds without a
// checker of their own, get the general one. The pointer is borrowed and must not be deleted.
PlotCheck* PlotManager::GetPlotCheck(const PlotDefine* plot) {
  if (plot == nullptr) return nullptr;
  if (plot->IsHaveEvent()) {
    auto it = _plotCheckDict.find(plot->TypeEvent());
    if (it != _plotCheckDict.end() && it->second) return it->second.get();
  }
  return &_plotCheck;
}

void PlotManager::SetPlotCheck(TypeEvent type, std::shared_ptr<PlotCheck> checker) {
  if (checker) {
    _plotCheckDict[type] = std::move(checker);
  } else {
    // Rows of this kind fall back to the general checker.
    _plotCheckDict.erase(type);
  }
}

// Tells whether a plot can count on a parameter: either one of its own effects is among the listed
// types, or a card draw or consumable plot leads to it. The second part needs a running check;
// outside one only the effects count.
bool PlotManager::CheckPlotHasParam(const PlotDefine& plot) const {
  using E = ::cfg::PlotEffectType;
  auto& effects = ConfigManager::Tables().PlotEffect();
  for (std::int32_t id : plot.Effects()) {
    const auto* row = effects.GetOrDefault(id);
    if (row == nullptr) continue;
    switch (row->Type()) {
      case E::ADDITEM:
      case E::ADDGFITEM:
      case E::ADDZFITEM:
      case E::ADDFLITEM:
      case E::ADDTEATURE:
      case E::ADDTEATUREBYWEIGHT:
        return true;
      default:
        break;
    }
  }
  if (_checkSelectPlotData == nullptr || _checkSelectPlotData->DataList == nullptr) return false;
  for (const auto& row : *_checkSelectPlotData->DataList) {
    // Only the first option counts: a TreasureDrawCard row with options 501 and 502 provides a
    // parameter for 501, not for 502.
    if (row == nullptr || !row->IsHaveEvent() || row->ListEvent().empty() || row->ListEvent()[0] != plot.ID()) continue;
    if (row->TypeEvent() == TypeEvent::TreasureDrawCard || row->TypeEvent() == TypeEvent::Consumable) return true;
  }
  return false;
}

// Searches the table under check and not the one in use, so a check needs no running life and
// leaves the current plot alone.
const PlotDefine* PlotManager::GetCheckPlotDefineByID(std::int32_t id) const {
  if (_checkSelectPlotData == nullptr || _checkSelectPlotData->DataMap == nullptr) return nullptr;
  return _checkSelectPlotData->DataMap->Find(id);
}

}  // namespace App::Runtime
