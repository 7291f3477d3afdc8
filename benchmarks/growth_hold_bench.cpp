// Holding a stat button of the player level screen and a gift card of the
// heroine screen for 10 s of game time (600 frames at 60 a second), over the
// sample pack with every system up, headless: the CPU cost of one frame
// (the hold's polling, the spending or giving, the screen's texts, the
// save store's pass) and the saves asked for and written. Counters:
// requests a frame (SaveData calls), writes a frame (archives written).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "game/app/GameSystems.h"
#include "game/app/SampleApp.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/ArchivePassword.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/views/growth/VitalSpiritView.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "game/views/partner/PartnerView.h"
#include "platform/Engine.h"
#include "platform/ui/controls/EventSystem.h"

namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Storage::StorageManager;
using ZEL::Core::UI::UIManager;

// Stands in for the start-up services, so Startup can run with no player present: most calls
// finish at once or do nothing, while OpenHub and ArchitectureUp run the real game code.
class Services : public IGameStartServices {
 public:
  std::optional<StartUserInfo> UserInfo() override { return StartUserInfo{1, "bench", 1}; }
  void PaymentInitialize(const std::string&, const std::string&) override {}
  Engine::Task<bool> UpdateProducts() override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanUnlockFunction(int, bool) override { return Engine::Tasks::FromResult(true); }
  Engine::Task<bool> CanPay() override { return Engine::Tasks::FromResult(true); }
  void RecoverUnfinishTransaction(std::int64_t) override {}
  // There is nothing left to load here, because Ready fills ConfigManager before it calls Startup.
  Engine::Task<void> InitConfig() override { return Engine::Tasks::Completed(); }
  Engine::Task<void> OpenHub() override { return LifeScreenFlow::OpenHubAtStart(); }
  Engine::Task<void> ShowAlert(std::string, std::string, std::string) override { return Engine::Tasks::Completed(); }
  Engine::Task<bool> AskRetryAfterFailure(std::string, std::string) override { return Engine::Tasks::FromResult(false); }
  // Starts the scene systems that Ready registered, so RegisterGameSceneSystems has to run before
  // Startup.
  void ArchitectureUp() override { Game::App::StartGameSceneSystems(); }
  void CloseEntry() override {}
  void Quit() override {}
};

// Game time moves on by a fixed sixtieth of a second however long the frame really took, so a slow
// machine still runs the same 600 steps.
void Step() { Engine::FrameDriver::Step(1.0f / 60.0f); }

// The static local runs the boot once per process and remembers a failure as well as a success.
// All benchmarks here therefore share one running game, and what one of them adds or spends is
// still there for the next.
bool Ready() {
  static const bool ready = [] {
    Game::App::LocateContent();
    Game::App::Boot();
    ZEL::App::Config::ConfigManager::Reset();
    ZEL::App::Config::ConfigManager::InitFromBytes(
        ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData"));
    const auto data = std::filesystem::temp_directory_path() / "growth-hold-bench";
    // An archive left by an earlier run would change the starting state, so the folder is emptied
    // before the storage is pointed at it.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Engine::Application::SetPersistentDataPath(data.string());
    ZEL::App::Storage::StorageManager::SetPassword(*ZEL::App::Storage::ArchivePassword::FromText("Bench-Archive-Password-0123456789"));
    Game::App::RegisterGameSceneSystems();
    static auto start = std::make_shared<GameStart>(std::make_shared<Services>());
    auto task = start->Startup();
    // Waits for at most 3000 frames, which is 50 s of game time. The short real sleep gives work
    // on other threads a chance to finish between frames.
    for (int i = 0; i < 3000 && !task.IsCompleted(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < 30; ++i) Step();
    return task.IsCompleted();
  }();
  return ready;
}

// Gives the opening up to 120 frames, then three more so the screen's first frames stay out of the
// measurement.
template <class V>
std::shared_ptr<V> Open() {
  auto opening = UIManager::Instance()->OpenView<V>();
  for (int i = 0; i < 120 && !opening.IsCompleted(); ++i) Step();
  for (int i = 0; i < 3; ++i) Step();
  return UIManager::Instance()->GetSingletonView<V>();
}

// Calls the control's handler directly, without any hit test. The press lasts until the matching
// call with false, and its repeats come from the frames stepped in between.
template <class B>
void Hold(B* b, bool down) {
  Engine::PointerEventData e(Engine::EventSystem::current());
  if (down) {
    b->OnPointerDown(e);
  } else {
    b->OnPointerUp(e);
  }
}

// Runs the iterations as frames and reports the saves of the held frames.
template <class Frame>
void Frames(benchmark::State& state, Frame frame) {
  // Both figures run on for the whole process, so they are noted here and subtracted at the end.
  const std::uint64_t asked = StorageManager::SaveRequests();
  const int written = StorageManager::LastWrittenProgress();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    Step();
    ++frames;
  }
  // Let the last write land before counting.
  for (int i = 0; i < 60 && (StorageManager::IsSaving() || StorageManager::HasSaveRequest()); ++i) {
    // Stepping frames passes hardly any real time, so the wait sleeps too. This happens after the
    // timed loop and adds nothing to the frame cost.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Step();
  }
  const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
  // For example, 30 requests over 600 frames give 0.05.
  state.counters["requests/frame"] = static_cast<double>(StorageManager::SaveRequests() - asked) / n;
  state.counters["writes/frame"] = static_cast<double>(StorageManager::LastWrittenProgress() - written) / n;
}

void BM_HoldStatButton(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  auto* model = QXArchitecture::Interface().GetModel<VitalSpiritModel>();
  // A large stock, so the hold does not run out of points within the 600 frames.
  model->SetAddPoint(1000000);
  auto view = Open<VitalSpiritView>();
  auto* c = view->ViewObject()->GetComponent<VitalSpiritViewController>();
  auto* button = c->buttonAttriZL.Get();
  // The press comes before Frames and the release after it, so neither event is timed.
  Hold(button, true);
  Frames(state, [] {});
  Hold(button, false);
  Step();
  state.counters["points spent"] = static_cast<double>(model->JJ);
  view->Close(true);
  Step();
}

void BM_HoldGiftCard(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  constexpr std::int32_t kLamp = 610102;
  // Added before the screen opens, so the gift list is built with the lamp in stock.
  ItemHelper::AddItem(kLamp, 100000, false);
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  auto view = Open<PartnerView>();
  auto* c = view->ViewObject()->GetComponent<PartnerViewController>();
  GiftItemHolder* card = nullptr;
  // Searches just the cards shown at the moment; with no lamp card among them the benchmark is
  // skipped.
  for (GiftItemHolder* h : c->GiftsScrollView->Shown())
    if (h->buttonHelper && h->buttonHelper->itemID == kLamp) card = h;
  if (card == nullptr) {
    state.SkipWithError("no gift card");
    return;
  }
  // Read after the stock was added: 100000 before and 99900 after would count as 100 gifts.
  const std::int32_t before = ItemHelper::GetItem(kLamp)->LeftNum();
  auto* press = card->buttonHelper->longPress.Get();
  Hold(press, true);
  // A heroine who fills up takes no more: she starts again from nothing so
  // that every repeat gives.
  Frames(state, [model, id = view->PartnerID()] {
    // Runs ahead of each Step, so it tests the value the previous frame left behind.
    if (model->partnerFavorability[id] >= 1400) model->partnerFavorability[id] = 0;
  });
  Hold(press, false);
  Step();
  state.counters["gifts given"] = static_cast<double>(before - ItemHelper::GetItem(kLamp)->LeftNum());
  view->Close(true);
  Step();
}

// The floor: a frame with the screen open and nothing held.
template <class V>
void BM_IdleFrame(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("the game did not start");
    return;
  }
  auto view = Open<V>();
  // Goes through the same Frames as the holds, so its time and save counters compare directly with
  // theirs.
  Frames(state, [] {});
  view->Close(true);
  Step();
}

}  // namespace

// The fixed count keeps each run at 600 frames; otherwise the library would choose the number
// itself and the length of the hold would vary.
BENCHMARK(BM_IdleFrame<VitalSpiritView>)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_IdleFrame<PartnerView>)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_HoldStatButton)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_HoldGiftCard)->Unit(benchmark::kMicrosecond)->Iterations(600);

BENCHMARK_MAIN();
