// The story engine's hot path: one step of a life (the yearly draw and the
// shown plot's effects) over a generated chapter of 2,000, 20,000 and
// 200,000 plot rows whose conditions cover every kind, with and without what
// the play screen does on each plot (seen lists and the run save); the
// yearly draw alone beside its floor (the same filters and weighted choice
// over the year's rows handed over ready, so the ratio is what finding the
// year's rows costs); a whole life of the sample chapter played by the
// headless driver; and the check of the generated chapter's table that
// checkplot runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/ConfigWriter.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/math/Random.h"
#include "tests/support/game/GameBoot.h"

namespace {

using namespace App::Runtime;
using cfg::PlotConditionType;
using cfg::Role::AttrType;

constexpr int kRows = 2000;
constexpr int kYears = 300;

class QuietScreen : public Seams::IPlayScreen {
 public:
  void AddNeedShowInfo(const std::string&, std::int32_t change, bool) override { total += change; }
  void GetByPlotGains(std::int32_t) override {}
  void SetMask(bool) override {}
  void OnLeaveFuben() override {}
  std::int64_t total = 0;
};

template <class Row>
void Write(std::map<std::string, cfg::ConfigWriter>& entries, std::string_view entry,
           const std::vector<std::shared_ptr<Row>>& rows) {
  cfg::ConfigWriter& w = entries[std::string(entry)];
  w.WriteSize(static_cast<std::int32_t>(rows.size()));
  for (const auto& r : rows) r->Write(w);
}

// Row i's id; the rows of every year (below) are 200000 + year.
std::int32_t RowId(int i) { return i < 100000 ? 100000 + i : 300000 + i; }

// The generated pack: chapter 1 with `rows` rows over the 300 year indexes.
cfg::SharedBytes GeneratedPack(int rows = kRows) {
  std::map<std::string, cfg::ConfigWriter> entries;
  Engine::RandomGenerator random(7);

  std::vector<std::shared_ptr<cfg::Role::AttrCfg>> attrs;
  std::int32_t id = 1;
  for (AttrType t : {AttrType::ZL, AttrType::XY, AttrType::JJ, AttrType::ML, AttrType::ZS, AttrType::WL}) {
    auto a = std::make_shared<cfg::Role::AttrCfg>();
    a->SetID(id++);
    a->SetKey(t);
    a->SetName("属性" + std::to_string(id));
    attrs.push_back(a);
  }
  Write(entries, cfg::Role::Attr::EntryName, attrs);
  auto money = std::make_shared<cfg::item::ItemCfg>();
  money->SetID(4005001);
  money->SetName("金币");
  money->SetFlag("money");
  money->SetType(6);
  Write(entries, cfg::item::Item::EntryName, std::vector{money});
  auto period = std::make_shared<cfg::PeriodDefine>();
  period->SetID(1001);
  period->SetType(1);
  period->SetLvl(1);
  Write(entries, cfg::Period::EntryName, std::vector{period});
  auto talent = std::make_shared<cfg::TalentDefine>();
  talent->SetID(1);
  Write(entries, cfg::Talent::EntryName, std::vector{talent});
  auto chapter = std::make_shared<cfg::ChapterManager::ChapterInfoCfg>();
  chapter->SetId(1);
  chapter->SetBasePeriod(1001);
  Write(entries, cfg::ChapterManager::ChapterInfo::EntryName, std::vector{chapter});

  // Conditions of every kind; all but the last hold for the life.
  std::vector<std::shared_ptr<cfg::Plot::PlotConditionDefine>> conditions;
  auto condition = [&](PlotConditionType type, std::vector<std::int32_t> para) {
    auto c = std::make_shared<cfg::Plot::PlotConditionDefine>();
    c->SetID(static_cast<std::int32_t>(conditions.size()) + 1);
    c->SetType(type);
    c->SetPara(std::move(para));
    conditions.push_back(c);
    return c;
  };
  condition(PlotConditionType::TALENTREQ, {1});
  condition(PlotConditionType::PERIODREQ, {1001});
  condition(PlotConditionType::STONEREQ, {0, 2000000000});
  cfg::Role::AttrReq wide;
  wide.SetType(AttrType::ZL);
  wide.SetMin(0);
  wide.SetMax(1000000);
  condition(PlotConditionType::ATTRREQ, {})->SetAttrReq({wide, wide});
  condition(PlotConditionType::ATTRORREQ, {})->SetAttrReq({wide});
  condition(PlotConditionType::PASSPLOTREQ, {});
  condition(PlotConditionType::FEMALEREQ, {});
  condition(PlotConditionType::NOTRRIGERPLOT, {999999});
  cfg::Plot::CountFilterReq counter;
  counter.SetKey("线索");
  counter.SetMin(0);
  counter.SetMax(1000000);
  condition(PlotConditionType::COUNTFILTERREQ, {})->SetCountFilterReq({counter});
  condition(PlotConditionType::COUNTFILTERORREQ, {})->SetCountFilterReq({counter});
  condition(PlotConditionType::HASACTIVETALENTTREE, {});
  condition(PlotConditionType::ASIGNATTRREQ, {-1, -1, -1, -1});
  condition(PlotConditionType::PASSPLOTREQ, {999999});  // never held
  Write(entries, cfg::Plot::PlotCondition::EntryName, conditions);

  std::vector<std::shared_ptr<cfg::Plot::PlotEffectDefine>> effects;
  auto stone = std::make_shared<cfg::Plot::PlotEffectDefine>();
  stone->SetID(1);
  stone->SetType(cfg::PlotEffectType::ADDSTONE);
  stone->SetPara({10});
  effects.push_back(stone);
  auto attr = std::make_shared<cfg::Plot::PlotEffectDefine>();
  attr->SetID(2);
  attr->SetType(cfg::PlotEffectType::ADDATTR);
  cfg::Role::AddAttr plus;
  plus.SetType(AttrType::ZL);
  plus.SetValue(1);
  attr->SetAddAttrs({plus});
  effects.push_back(attr);
  auto count = std::make_shared<cfg::Plot::PlotEffectDefine>();
  count->SetID(3);
  count->SetType(cfg::PlotEffectType::ADDCOUNTFILTER);
  cfg::Plot::CountFilter one;
  one.SetKey("线索");
  one.SetValue(1);
  count->SetAddCountFilter({one});
  effects.push_back(count);
  Write(entries, cfg::Plot::PlotEffect::EntryName, effects);

  std::vector<std::shared_ptr<cfg::Plot::PlotDefine>> plots;
  for (int i = 0; i < rows; ++i) {
    auto p = std::make_shared<cfg::Plot::PlotDefine>();
    p->SetID(RowId(i));
    p->SetIndex(static_cast<std::int32_t>(static_cast<std::int64_t>(i) * kYears / rows));
    p->SetContent({"第" + std::to_string(i) + "行：{0}"});
    cfg::Weight w;
    w.SetW1(random.Range(-1, 3));
    w.SetW2(random.Range(1, 100));
    p->SetWeightSet(w);
    std::vector<std::int32_t> ids;
    const int n = random.Range(1, 5);
    for (int k = 0; k < n; ++k) ids.push_back(random.Range(1, static_cast<int>(conditions.size()) + 1));
    p->SetConditions(ids);
    p->SetEffects({random.Range(1, 4), random.Range(1, 4)});
    if (i % 7 == 0) p->SetListPlotAppear({RowId(i - 7), RowId(i - 14)});
    plots.push_back(p);
  }
  // Every year has one row that always qualifies.
  for (int year = 0; year < 300; ++year) {
    auto p = std::make_shared<cfg::Plot::PlotDefine>();
    p->SetID(200000 + year);
    p->SetIndex(year);
    p->SetContent({"平凡的一年"});
    plots.push_back(p);
  }
  Write(entries, cfg::Plot::Plot_1_1::EntryName, plots);

  cfg::PackWriter pack;
  auto vertical = std::make_shared<cfg::VerticalDefine>();
  vertical->SetTotalAssignAttr(20);
  for (const auto& info : cfg::Tables::Registry()) {
    if (info.oneRow) {
      cfg::ConfigWriter w;
      w.WriteSize(1);
      vertical->Write(w);
      pack.AddEntry(info.entryName, w.Bytes());
    } else if (auto it = entries.find(std::string(info.entryName)); it != entries.end()) {
      pack.AddEntry(info.entryName, it->second.Bytes());
    } else {
      cfg::ConfigWriter w;
      w.WriteSize(0);
      pack.AddEntry(info.entryName, w.Bytes());
    }
  }
  return std::make_shared<const cfg::ByteBuffer>(pack.Finish());
}

// The game as the game scene's start leaves it, on the pack.
void StartGame(cfg::SharedBytes pack) {
  Engine::FrameDriver::Reset();
  // The end of every sample life logs its missing plot line.
  GameBoot::QuietLog();
  GameBoot::StartHeadless(std::move(pack));
}

void NewLife() {
  LifeRules::SetUpNewLife(1, 0);
  UserDataManager::Instance()->globalUserData->listTalent = {1};
  PlotManager::Instance()->Init();
}

// One engine step: the next plot and its effects, as a tap makes them.
void BM_PlotStep(benchmark::State& state) {
  StartGame(GeneratedPack(static_cast<int>(state.range(0))));
  auto screen = std::make_shared<QuietScreen>();
  ::App::Runtime::Seams::PlayScreen::Set(screen);
  PlotManager& plots = *PlotManager::Instance();
  NewLife();
  plots.DoPlotEffect(plots.GetBeginPlot());
  std::int64_t steps = 0;
  for (auto _ : state) {
    if (plots.PlotError() || plots.ContentIndex() >= 299) {
      state.PauseTiming();
      NewLife();
      plots.DoPlotEffect(plots.GetBeginPlot());
      state.ResumeTiming();
    }
    plots.GetNextPlot();
    plots.DoPlotEffect(plots.CurPlotDefine());
    ++steps;
  }
  state.SetItemsProcessed(steps);
  ::App::Runtime::Seams::PlayScreen::Set(nullptr);
}
BENCHMARK(BM_PlotStep)->Arg(kRows)->Arg(20000)->Arg(200000);

// The game on a generated chapter of range(0) rows with a new life begun;
// the play screen is a quiet stand-in while `screen` lives.
PlotManager& NewLifeOnRows(benchmark::State& state, std::shared_ptr<QuietScreen>& screen) {
  StartGame(GeneratedPack(static_cast<int>(state.range(0))));
  screen = std::make_shared<QuietScreen>();
  ::App::Runtime::Seams::PlayScreen::Set(screen);
  NewLife();
  return *PlotManager::Instance();
}

// The yearly draw alone, year after year of a new life (rows: the table's).
void BM_YearDraw(benchmark::State& state) {
  std::shared_ptr<QuietScreen> screen;
  PlotManager& plots = NewLifeOnRows(state, screen);
  std::int32_t year = 0;
  for (auto _ : state) {
    plots.SetContentIndex(year);
    benchmark::DoNotOptimize(plots.FilterAllCondition());
    year = (year + 1) % kYears;
  }
  state.SetItemsProcessed(state.iterations());
  ::App::Runtime::Seams::PlayScreen::Set(nullptr);
}
BENCHMARK(BM_YearDraw)->Arg(kRows)->Arg(20000)->Arg(200000);

// The draw's floor: the same filters and choice over the year's rows, which
// are handed over ready (gathered before the timing).
void BM_YearDrawFloor(benchmark::State& state) {
  std::shared_ptr<QuietScreen> screen;
  PlotManager& plots = NewLifeOnRows(state, screen);
  std::vector<PlotManager::PlotList> byYear(kYears);
  for (const auto& row : plots.Plot()->DataList()) {
    if (row && row->Pid() == 0 && row->Index() >= 0 && row->Index() < kYears) {
      byYear[static_cast<std::size_t>(row->Index())].push_back(row.get());
    }
  }
  std::int32_t year = 0;
  for (auto _ : state) {
    plots.SetContentIndex(year);
    PlotManager::PlotList rows = byYear[static_cast<std::size_t>(year)];
    rows = plots.FilterPlotAppearDefine(rows);
    rows = plots.FilterPlotsAppearDefine(rows);
    rows = plots.FilterPlotConditions(rows);
    const PlotDefine* chosen = plots.FilterWeightDefine(rows);
    plots.SetCurPlotDefine(chosen);
    benchmark::DoNotOptimize(chosen);
    year = (year + 1) % kYears;
  }
  state.SetItemsProcessed(state.iterations());
  ::App::Runtime::Seams::PlayScreen::Set(nullptr);
}
BENCHMARK(BM_YearDrawFloor)->Arg(kRows)->Arg(20000)->Arg(200000);

// One step played as the play screen plays it: with the seen lists and the
// run save after the line.
void BM_PlayedStep(benchmark::State& state) {
  StartGame(GeneratedPack());
  auto driver = std::make_shared<HeadlessPlayDriver>();
  driver->Install();
  PlotManager& plots = *PlotManager::Instance();
  NewLife();
  driver->Begin(false);
  std::int64_t steps = 0;
  for (auto _ : state) {
    if (driver->IsOver() || plots.ContentIndex() >= 299) {
      state.PauseTiming();
      driver->Uninstall();
      driver = std::make_shared<HeadlessPlayDriver>();
      driver->Install();
      NewLife();
      driver->Begin(false);
      state.ResumeTiming();
    }
    driver->Next();
    ++steps;
  }
  state.SetItemsProcessed(steps);
  driver->Uninstall();
}
BENCHMARK(BM_PlayedStep);

// Writes the generated chapter's pack to the file named by the argument
// --write-pack=FILE (to play it with simlife) instead of running.
int WritePack(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--write-pack=", 0) != 0) continue;
    const auto pack = GeneratedPack();
    std::ofstream out(arg.substr(13), std::ios::binary);
    out.write(reinterpret_cast<const char*>(pack->data()), static_cast<std::streamsize>(pack->size()));
    return out ? 0 : 1;
  }
  return -1;
}

// checkplot's pass over the generated chapter: every row's base checks and
// its event kind's checks, and the report.
void BM_CheckPlot(benchmark::State& state) {
  StartGame(GeneratedPack());
  PlotManager& plots = *PlotManager::Instance();
  std::size_t reportBytes = 0;
  for (auto _ : state) {
    std::string report = plots.CheckPlotReport(1, PLOTTYPE::PlotType1);
    reportBytes = report.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["rows"] = static_cast<double>(kRows + 300);
  state.counters["report_bytes"] = static_cast<double>(reportBytes);
}
BENCHMARK(BM_CheckPlot)->Unit(benchmark::kMillisecond);

// A whole life of the sample chapter, from the set-up to its end.
void BM_SampleLife(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  GameBoot::QuietLog();
  try {
    GameBoot::StartHeadlessOnSample();
  } catch (const std::exception& e) {
    state.SkipWithError((std::string("the sample pack is not built: ") + e.what()).c_str());
    return;
  }
  std::int64_t lines = 0;
  HeadlessPlayDriver::LifeOptions life;
  life.onStep = [&lines](const HeadlessPlayDriver::Step&) { ++lines; };
  for (auto _ : state) HeadlessPlayDriver::PlayLife(life);
  state.counters["lines_per_life"] =
      benchmark::Counter(static_cast<double>(lines) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SampleLife)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (const int written = WritePack(argc, argv); written >= 0) return written;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
