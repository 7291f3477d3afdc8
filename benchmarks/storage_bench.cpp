// The save store's write of a mid-game archive (about 100 KB of JSON):
// the snapshot on the main thread, the sealing, the whole write off it, and
// the main thread's frames while the store writes (at the mid-game size and
// at ten times its records). The files' part of a write is measured beside
// its floor: the least durable replace of the same bytes (write, fsync,
// rename, fsync of the folder), and the ratio is printed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/core/storage/Rijndael256.h"
#include "game/core/storage/StorageManager.h"
#include "platform/Engine.h"

namespace {

using namespace ZEL::App::Storage;
namespace fs = std::filesystem;

// Records shaped like the game's own at mid-game.
struct BenchItems {
  std::map<int, int> Data;
  std::string uid;
  template <class V>
  void VisitFields(V& v) {
    v("Data", Data);
    v("uid", uid);
  }
};
struct BenchPlots {
  std::vector<int> plots;
  std::vector<int> EachGamePlots;
  template <class V>
  void VisitFields(V& v) {
    v("plots", plots);
    v("EachGamePlots", EachGamePlots);
  }
};
struct BenchSoul {
  int id = 0, level = 0, star = 0, exp = 0, quality = 0;
  bool equipped = false;
  std::vector<int> skills;
  template <class V>
  void VisitFields(V& v) {
    v("id", id);
    v("level", level);
    v("star", star);
    v("exp", exp);
    v("quality", quality);
    v("equipped", equipped);
    v("skills", skills);
  }
};
struct BenchSouls {
  std::vector<BenchSoul> souls;
  std::map<int, int> pieces;
  template <class V>
  void VisitFields(V& v) {
    v("souls", souls);
    v("pieces", pieces);
  }
};
struct BenchAchievements {
  std::map<int, std::int64_t> progress;
  std::map<int, bool> claimed;
  double RefreshDateTime = 1718000000.5;
  template <class V>
  void VisitFields(V& v) {
    v("progress", progress);
    v("claimed", claimed);
    v("RefreshDateTime", RefreshDateTime);
  }
};

constexpr const char* kPassword = "Bench-Archive-Password-012345678";

void Register() {
  RegisterStorageModel<BenchItems>("Bench.ItemsData");
  RegisterStorageModel<BenchPlots>("Bench.PlotUserData");
  RegisterStorageModel<BenchSouls>("Bench.GeneralSoulData");
  RegisterStorageModel<BenchAchievements>("Bench.AchieveModelData");
}

template <class T>
std::shared_ptr<ArchiveObject> Make() {
  return ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<T>());
}

// `scale` times the records of a mid-game archive.
void Fill(BenchItems& items, BenchPlots& plots, BenchSouls& souls, BenchAchievements& ach, int scale = 1) {
  std::mt19937 rng(7);
  for (int i = 0; i < 1500 * scale; ++i) items.Data[10000 + i * 7] = static_cast<int>(rng() % 100000);
  items.uid = "1234567";
  for (int i = 0; i < 6000 * scale; ++i) plots.plots.push_back(100000 + static_cast<int>(rng() % 900000));
  for (int i = 0; i < 600 * scale; ++i) plots.EachGamePlots.push_back(100000 + static_cast<int>(rng() % 900000));
  for (int i = 0; i < 200 * scale; ++i) {
    BenchSoul s{2000 + i, static_cast<int>(rng() % 100), static_cast<int>(rng() % 6), static_cast<int>(rng() % 99999),
                static_cast<int>(rng() % 4), i % 7 == 0, {}};
    for (int k = 0; k < 4; ++k) s.skills.push_back(static_cast<int>(rng() % 50000));
    souls.souls.push_back(s);
  }
  for (int i = 0; i < 300 * scale; ++i) souls.pieces[3000 + i] = static_cast<int>(rng() % 500);
  for (int i = 0; i < 500 * scale; ++i) ach.progress[5000 + i] = static_cast<std::int64_t>(rng());
  for (int i = 0; i < 300 * scale; ++i) ach.claimed[5000 + i] = (rng() & 1) != 0;
}

ArchiveContainer MidGameArchive(int scale = 1) {
  Register();
  ArchiveContainer c;
  c.progress = 4321;
  c.userId = 1234567;
  auto items = Make<BenchItems>();
  auto plots = Make<BenchPlots>();
  auto souls = Make<BenchSouls>();
  auto ach = Make<BenchAchievements>();
  Fill(*items->As<BenchItems>(), *plots->As<BenchPlots>(), *souls->As<BenchSouls>(), *ach->As<BenchAchievements>(),
       scale);
  c.archiveObjects = {plots, items, ach, souls};
  return c;
}

void BM_SnapshotOnMainThread(benchmark::State& state) {
  const ArchiveContainer c = MidGameArchive();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = ArchiveToJson(c, size + 256);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["json_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SnapshotOnMainThread)->Unit(benchmark::kMicrosecond);

// What the main thread does for a write: a copy of every record (the
// text is built from the copy on a worker), at 1 and 10 times the records.
void BM_CopyOnMainThread(benchmark::State& state) {
  const ArchiveContainer c = MidGameArchive(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::shared_ptr<void>> copies;
    for (const auto& o : c.archiveObjects) copies.push_back(StorageModelOf(o->recordType)->Copy(o->data.get()));
    benchmark::DoNotOptimize(copies);
    state.PauseTiming();  // the copies are dropped on the worker
    copies.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyOnMainThread)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_Seal(benchmark::State& state) {
  const std::string text = ArchiveToJson(MidGameArchive());
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  for (auto _ : state) benchmark::DoNotOptimize(cipher.Seal(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Seal)->Unit(benchmark::kMicrosecond);

void BM_Rijndael256Cbc(benchmark::State& state) {
  const std::string text = ArchiveToJson(MidGameArchive());
  const std::vector<std::uint8_t> key(32, 5), iv(32, 9);
  const Rijndael256 cipher(key);
  const std::span<const std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (auto _ : state) benchmark::DoNotOptimize(cipher.EncryptCbc(iv, plain));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Rijndael256Cbc)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  const auto sealed = cipher.Seal(ArchiveToJson(MidGameArchive()));
  for (auto _ : state) benchmark::DoNotOptimize(cipher.Open(sealed));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// Off the main thread: seal, write .tmp (synchronised, read back), rotate,
// synchronise the folder.
void BM_WholeWrite(benchmark::State& state) {
  const std::string text = ArchiveToJson(MidGameArchive());
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  const fs::path dir = fs::temp_directory_path() / ("storage-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PosixArchiveFileSystem files;
  const ArchivePaths paths{dir.string(), "archive"};
  for (auto _ : state) {
    const auto bytes = cipher.Seal(text);
    if (WriteArchiveFiles(files, paths, bytes) != ArchiveWriteStep::None) state.SkipWithError("write failed");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a durable replace: write a file beside the target, fsync it,
// rename it over the target, fsync the folder. False on any failure.
bool FloorReplace(const fs::path& dir, const std::vector<std::uint8_t>& bytes) {
  const std::string temp = (dir / ".floor.tmp").string();
  const std::string target = (dir / "floor").string();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && folder >= 0 && ::fsync(folder) == 0;
  if (folder >= 0) ::close(folder);
  return ok;
}

// The files' part of a write (the sealed bytes given) against the floor,
// alternating, so both see the same disk. Counters: each one's mean and
// their ratio.
void BM_FilePartAgainstFloor(benchmark::State& state) {
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  const auto bytes = cipher.Seal(ArchiveToJson(MidGameArchive()));
  const fs::path dir = fs::temp_directory_path() / ("storage-bench-floor-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PosixArchiveFileSystem files;
  const ArchivePaths paths{dir.string(), "archive"};
  double floorSeconds = 0, writeSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!FloorReplace(dir, bytes)) state.SkipWithError("floor write failed");
    const auto t1 = std::chrono::steady_clock::now();
    if (WriteArchiveFiles(files, paths, bytes) != ArchiveWriteStep::None) state.SkipWithError("write failed");
    const auto t2 = std::chrono::steady_clock::now();
    floorSeconds += std::chrono::duration<double>(t1 - t0).count();
    writeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floorSeconds * 1000 / n;
  state.counters["files_ms"] = writeSeconds * 1000 / n;
  state.counters["ratio"] = floorSeconds > 0 ? writeSeconds / floorSeconds : 0;
  fs::remove_all(dir);
}
BENCHMARK(BM_FilePartAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The store itself: a save request, then frames until the write is on disk,
// at the mid-game size (1) and at ten times its records (10). Counters: the
// main thread's time inside frames per write and the longest frame while a
// write runs.
void BM_StoreWriteFrames(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("storage-bench-store-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Engine::FrameDriver::Reset();
  Engine::Application::SetPersistentDataPath(dir.string());
  Register();
  StorageManager::SetPassword(*ArchivePassword::FromText(kPassword));
  auto start = StorageManager::Startup("bench", 1234567, false, 600);
  while (!start.IsCompleted()) Engine::FrameDriver::Step(0.016f);
  Fill(*StorageManager::GetStorageModel<BenchItems>(), *StorageManager::GetStorageModel<BenchPlots>(),
       *StorageManager::GetStorageModel<BenchSouls>(), *StorageManager::GetStorageModel<BenchAchievements>(),
       static_cast<int>(state.range(0)));
  // A frame with no write, for comparison.
  double idleSeconds = 0;
  for (int i = 0; i < 200; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::FrameDriver::Step(0.016f);
    idleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double mainSeconds = 0, longestFrame = 0, wholeSeconds = 0, frames = 0, startSeconds = 0;
  for (auto _ : state) {
    while (StorageManager::IsSaving() || StorageManager::HasSaveRequest()) Engine::FrameDriver::Step(0.016f);
    const int before = StorageManager::LastWrittenProgress();
    StorageManager::SaveData();
    const auto begin = std::chrono::steady_clock::now();
    while (StorageManager::LastWrittenProgress() == before) {
      const bool wasSaving = StorageManager::IsSaving();
      const auto t0 = std::chrono::steady_clock::now();
      Engine::FrameDriver::Step(0.016f);
      const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!wasSaving && StorageManager::IsSaving()) startSeconds += frame;  // the frame that took the snapshot
      mainSeconds += frame;
      frames += 1;
      longestFrame = std::max(longestFrame, frame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // the rest of a frame
    }
    wholeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["main_ms_per_write"] = mainSeconds * 1000 / n;
  state.counters["snapshot_frame_ms"] = startSeconds * 1000 / n;
  state.counters["frames_per_write"] = frames / n;
  state.counters["idle_frame_ms"] = idleSeconds * 1000 / 200;
  state.counters["longest_frame_ms"] = longestFrame * 1000;
  state.counters["request_to_disk_ms"] = wholeSeconds * 1000 / n;
  Engine::FrameDriver::Reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreWriteFrames)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
