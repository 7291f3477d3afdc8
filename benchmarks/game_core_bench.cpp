// The game core's hot paths: attribute contributions written and final
// values read (10 sources over 40 attributes, half with a percent
// companion), and an item gained and spent with its change event delivered.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/ConfigWriter.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameEvents.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/FrameDriver.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::AttrType;

constexpr int kAttrs = 40;
// Must equal the number of keys in SourceKeys, because the write count below is computed from it
// and not from the list.
constexpr int kSources = 10;

// Types 1..20 are base attributes with the companion type + 20.
std::vector<App::Runtime::AttrCfgPtr> AttrRows() {
  std::vector<App::Runtime::AttrCfgPtr> rows;
  for (int t = 1; t <= kAttrs; ++t) {
    auto row = std::make_shared<cfg::Role::AttrCfg>();
    row->SetID(t);
    row->SetKey(static_cast<AttrType>(t));
    // With 40 attributes, type 1 is paired with 21 and type 20 with 40; types 21 to 40 get NU.
    row->SetBitKey(t <= kAttrs / 2 ? static_cast<AttrType>(t + kAttrs / 2) : AttrType::NU);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> SourceKeys() {
  std::vector<std::string> keys = {"origin", "Period", "Talent", "TalentWelkin", "Achieve", "FetterAttr",
                                   "SoulBaseAttr", "GongFaBaseAttr", "Partner", "TT_1001"};
  return keys;
}

// One contribution written and the total recomputed (with one listener).
void BM_AttrAddContribution(benchmark::State& state) {
  AllAttrsCtrl attrs;
  attrs.Init(AttrRows());
  const auto keys = SourceKeys();
  int listened = 0;
  for (int t = 1; t <= kAttrs; ++t) attrs.RegisterOnValueChanged(static_cast<AttrType>(t), [&] { ++listened; });
  // One untimed pass writes every key and type pair once, so the timed loop works on pairs that
  // have been written before.
  for (const auto& key : keys)
    for (int t = 1; t <= kAttrs; ++t) attrs.AddValue(static_cast<AttrType>(t), 1, key, true);
  std::int64_t writes = 0;
  for (auto _ : state) {
    for (const auto& key : keys) {
      for (int t = 1; t <= kAttrs; ++t) attrs.AddValue(static_cast<AttrType>(t), 1, key, true);
    }
    // One iteration makes 10 * 40 = 400 writes.
    writes += kSources * kAttrs;
  }
  benchmark::DoNotOptimize(listened);
  state.SetItemsProcessed(writes);
  // An inverted rate is elapsed seconds divided by writes: 400 writes in 20 microseconds give
  // 5e-8, which the console shows as 50n.
  state.counters["ns_per_write"] =
      benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AttrAddContribution);

// One final value read (companion applied for half of them).
void BM_AttrFinalValue(benchmark::State& state) {
  AllAttrsCtrl attrs;
  attrs.Init(AttrRows());
  const auto keys = SourceKeys();
  for (const auto& key : keys)
    for (int t = 1; t <= kAttrs; ++t) attrs.AddValue(static_cast<AttrType>(t), t, key, true);
  std::int64_t reads = 0;
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int t = 1; t <= kAttrs; ++t) sum += attrs.GetFinalAttrValue(static_cast<AttrType>(t));
    reads += kAttrs;
  }
  // Using the sum keeps the reads from being optimized away.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(reads);
  state.counters["ns_per_read"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AttrFinalValue);

// A pack whose item table holds a flagged currency and a lasting item.
cfg::SharedBytes ItemPack() {
  std::vector<std::shared_ptr<cfg::item::ItemCfg>> rows;
  auto money = std::make_shared<cfg::item::ItemCfg>();
  money->SetID(4005001);
  money->SetFlag("money");
  money->SetType(6);
  rows.push_back(money);
  auto card = std::make_shared<cfg::item::ItemCfg>();
  card->SetID(4005005);
  card->SetType(6);
  card->SetBagType(1);
  rows.push_back(card);
  cfg::PackWriter pack;
  // Walks the whole registry so that each table has an entry to load, even though only the item
  // table gets real rows.
  for (const auto& info : cfg::Tables::Registry()) {
    cfg::ConfigWriter w;
    if (info.oneRow) {
      w.WriteSize(1);
      // Every one-row table gets a default VerticalDefine; one with another row layout would need
      // its own branch, since an entry must be read exactly to its end.
      cfg::VerticalDefine().Write(w);
    } else if (info.entryName == cfg::item::Item::EntryName) {
      w.WriteSize(static_cast<std::int32_t>(rows.size()));
      for (const auto& row : rows) row->Write(w);
    } else {
      // A zero count alone is a complete keyed table: no rows follow and no bytes are left over.
      w.WriteSize(0);
    }
    pack.AddEntry(info.entryName, w.Bytes());
  }
  return std::make_shared<const cfg::ByteBuffer>(pack.Finish());
}

struct EventCounter {
  std::int64_t count = 0;
  // The unequal weights make a gain and a spend add up to 3, so a missing event of either kind
  // shows in the total.
  void OnItem(const App::Runtime::ItemTypeEvent& e) { count += e.IsAdd ? 1 : 2; }
};

// One count change (a gain or a spend) with its ItemTypeEvent delivered to a
// listener; the spend keeps the item (count stays above 0).
void BM_ItemAddUse(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  ZEL::App::Config::ConfigManager::InitFromBytes(ItemPack());
  using App::Runtime::ItemHelper;
  ItemHelper::Init();
  const int id = static_cast<int>(state.range(0));
  // This stock is added before the listener is registered, so its event is not counted. The count
  // then moves from 10 to 11 and back in each iteration.
  ItemHelper::AddItem(id, 10, false);
  EventCounter counter;
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<App::Runtime::ItemTypeEvent>(
      {&counter, &EventCounter::OnItem});
  std::int64_t changes = 0;
  for (auto _ : state) {
    ItemHelper::AddItem(id, 1, false);
    ItemHelper::UseItem(id, 1, false);
    changes += 2;
  }
  // Each pair of changes is worth 1 + 2: after 1000 iterations changes is 2000 and the counter
  // must be 3000. The loop steps no frame itself, so the check relies on events arriving during
  // the calls.
  if (counter.count != changes / 2 * 3) state.SkipWithError("an event went missing");
  state.SetItemsProcessed(changes);
  state.counters["ns_per_change"] =
      benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The global event system holds a pointer to the local counter, so the listener has to go before
  // this function returns.
  handle->Unregister();
  Engine::FrameDriver::Reset();
  ZEL::App::Config::ConfigManager::Reset();
}
// Both ids must be rows of ItemPack: the first is the flagged currency, the second the item with a
// bag type.
BENCHMARK(BM_ItemAddUse)->Arg(4005001)->Arg(4005005);

}  // namespace

BENCHMARK_MAIN();
