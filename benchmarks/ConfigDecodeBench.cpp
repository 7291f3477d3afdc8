// Decoding speed and memory of a large configuration table: a generated plot
// table of the game's row shape (texts in Chinese, short id lists, now and
// then an event, a battle or a picture), read from a pack in memory.
//
// Reported: decode_MB/s (pack bytes decoded per second, 10^6 bytes, over
// repeated loads), cold_MB/s (the process's first load, into fresh memory),
// peak_x_pack (heap in use at the peak of a load, the pack's own bytes
// included, over the pack's size) and table_x_pack (the heap that the loaded
// table keeps, over the pack's size).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "App/Config/ConfigPack.h"
#include "App/Config/ConfigWriter.h"
#include "benchmarks/Gen/Tables.h"

// ---- Heap accounting: bytes the allocator hands out, with its chunk header.
namespace {
bool g_tracking = false;
std::size_t g_live = 0;
std::size_t g_peak = 0;
constexpr std::size_t kChunkHeader = 8;

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (g_tracking) {
    g_live += malloc_usable_size(p) + kChunkHeader;
    if (g_live > g_peak) g_peak = g_live;
  }
  return p;
}
void Release(void* p) noexcept {
  if (!p) return;
  if (g_tracking) g_live -= malloc_usable_size(p) + kChunkHeader;
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using cfgbench::Plot::PlotDefine;

constexpr int kRows = 120000;

const char* const kHanzi[] = {
    "你", "我", "他", "的", "了", "在", "是", "有", "人", "这", "中", "大", "来", "上", "国", "个", "到", "说",
    "们", "为", "子", "和", "道", "也", "时", "年", "得", "就", "那", "要", "下", "以", "生", "会", "自", "着",
    "去", "之", "过", "家", "学", "对", "可", "她", "里", "后", "小", "么", "心", "多", "天", "而", "能", "好",
    "都", "然", "没", "日", "于", "起", "还", "发", "成", "事", "只", "作", "当", "想", "看", "文", "无", "开",
    "手", "十", "用", "主", "行", "方", "又", "如", "前", "所", "本", "见", "经", "头", "面", "公", "同", "三",
    "灵", "异", "鬼", "魂", "修", "仙", "剑", "符", "阵", "丹", "妖", "魔", "仙", "境", "界", "师", "父", "山"};

std::string Hanzi(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kHanzi)) - 1);
  std::string s;
  for (int i = 0; i < count; ++i) s += kHanzi[pick(rng)];
  return s;
}

std::vector<std::int32_t> Ids(std::mt19937& rng, int maxCount, int low, int high) {
  std::vector<std::int32_t> v(std::uniform_int_distribution<int>(0, maxCount)(rng));
  for (auto& x : v) x = std::uniform_int_distribution<int>(low, high)(rng);
  return v;
}

// The plot table's entry: a row count and the rows.
cfg::ByteBuffer MakePlotEntry(int rows) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> percent(0, 99);
  cfg::ConfigWriter w;
  w.WriteSize(rows);
  for (int i = 0; i < rows; ++i) {
    PlotDefine p;
    p.SetID(100000 + i);
    p.SetEffects(Ids(rng, 2, 10000, 30000));
    if (percent(rng) < 10) p.SetAuthor(Hanzi(rng, 3));
    p.SetIndex(i % 300);
    p.WeightSet().SetW1(std::uniform_int_distribution<int>(0, 3)(rng));
    p.WeightSet().SetW2(std::uniform_int_distribution<int>(1, 100)(rng));
    p.SetYears("第" + std::to_string(i % 300) + "年");
    p.Content().push_back(Hanzi(rng, std::uniform_int_distribution<int>(20, 60)(rng)) + "，{0}。");
    if (percent(rng) < 30) p.Content().push_back("金币+" + std::to_string(percent(rng) * 10) + "，" + Hanzi(rng, 2) + "+5");
    p.SetPid(percent(rng) < 80 ? 0 : 1);
    const int roll = percent(rng);
    if (roll < 12) {
      p.SetIsHaveEvent(true);
      p.SetTypeEvent(static_cast<cfgbench::TypeEvent>(roll % 6));
      p.SetListEvent(Ids(rng, 3, 100000, 100000 + rows));
      p.EventImageRes().push_back("Event_0" + std::to_string(roll % 5));
      if (p.TypeEvent() == cfgbench::TypeEvent::SelectAB) {
        for (std::size_t k = 0; k < p.ListEvent().size(); ++k) p.ListSelect().push_back(Hanzi(rng, 6));
      }
      if (p.TypeEvent() == cfgbench::TypeEvent::Battle) {
        cfgbench::Plot::Hurt h;
        h.SetWuLi(percent(rng) * 37);
        h.SetJiMou(percent(rng) * 23);
        h.SetType(cfgbench::Role::AttrType::WL);
        h.SetValue(percent(rng));
        p.Hurt().push_back(h);
      }
    }
    p.SetListPlotAppear(Ids(rng, 2, 100000, 100000 + rows));
    if (percent(rng) < 10) p.SetListPlotsAppear(Ids(rng, 2, 100000, 100000 + rows));
    p.SetPeriod(i % 12);
    p.SetPeriodSet(i % 5);
    p.SetConditions(Ids(rng, 2, 1000, 9000));
    if (percent(rng) < 40) {
      p.ArtworkPath().push_back("Plot/bg_" + std::to_string(percent(rng)));
      p.ArtworkPathPos().push_back(percent(rng) % 3);
      p.ArtworkPathScaleX().push_back(1);
      p.ImageEffect().push_back(percent(rng) < 10 ? 1 : 0);
    }
    if (percent(rng) < 5) p.SetPlotAudio("Audio/plot_" + std::to_string(i % 50));
    p.Write(w);
  }
  return w.Take();
}

cfg::SharedBytes MakePack() {
  cfg::PackWriter pack;
  pack.AddEntry("plot_plot_1_1", MakePlotEntry(kRows));
  return std::make_shared<const cfg::ByteBuffer>(pack.Finish());
}

const cfg::SharedBytes& Pack() {
  static const cfg::SharedBytes pack = MakePack();
  return pack;
}

// Splits the pack and builds the table, as the loader does.
std::unique_ptr<cfgbench::Plot::Plot_1_1> Load(const cfg::SharedBytes& bytes) {
  const cfg::ConfigPack pack = cfg::ConfigPack::Parse(bytes);
  cfg::ConfigReader reader = pack.Reader("plot_plot_1_1");
  return std::make_unique<cfgbench::Plot::Plot_1_1>(reader);
}

void BM_DecodePlotTable(benchmark::State& state) {
  const cfg::SharedBytes& bytes = Pack();
  // The first load of the process: fresh memory, as at the game's start.
  const auto coldStart = std::chrono::steady_clock::now();
  auto cold = Load(bytes);
  const double coldSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - coldStart).count();
  benchmark::DoNotOptimize(cold.get());
  cold.reset();

  // Peak heap of one load, with the pack's own bytes (already allocated).
  g_live = g_peak = 0;
  g_tracking = true;
  auto table = Load(bytes);
  const double packSize = static_cast<double>(bytes->size());
  const double peakRatio = (packSize + static_cast<double>(g_peak)) / packSize;
  const double tableRatio = static_cast<double>(g_live) / packSize;
  const std::size_t rows = table->DataList().size();
  table.reset();
  g_tracking = false;

  for (auto _ : state) {
    auto t = Load(bytes);
    benchmark::DoNotOptimize(t.get());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["pack_MB"] = static_cast<double>(bytes->size()) / 1e6;
  state.counters["decode_MB/s"] = benchmark::Counter(static_cast<double>(bytes->size()),
                                                     benchmark::Counter::kIsIterationInvariantRate,
                                                     benchmark::Counter::OneK::kIs1000);
  state.counters["peak_x_pack"] = peakRatio;
  state.counters["table_x_pack"] = tableRatio;
  state.counters["cold_MB/s"] = static_cast<double>(bytes->size()) / coldSeconds / 1e6;
}
BENCHMARK(BM_DecodePlotTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
