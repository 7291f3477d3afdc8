// The game scene as the program brings it up: every landed system wired in,
// the start-up over the sample configuration and the real save store, then
// the automatic play of lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "game/app/AutoPlay.h"
#include "game/app/MallPayments.h"
#include "game/app/GameSystems.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/DeviceSeams.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/start/GameStart.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/views/ShellViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameBoot.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/StorageTestSupport.h"

namespace {

using namespace App::Runtime;
using ZEL::App::Storage::StorageManager;

// Takes the place of the gains dialog and keeps the id and count pairs of each showing, so the
// size of shown is the number of times the dialog was opened.
class RecordingGains : public Seams::IGainsDialog {
 public:
  void Show(std::shared_ptr<View::GainsDialogViewParam> param) override { shown.push_back(param->items); }
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> shown;
};

class GameSceneTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The sample configuration, as the game loads it.
    GameBoot::LoadSampleConfig();
    // The store writes into the fixture's temporary folder, so each test begins without a save.
    GameBoot::UseDataFolder(dir.Path(), StorageTest::TestPassword());
    ::App::Runtime::Seams::StorageNotices::Set(std::make_shared<StorageTest::RecordingNotices>());
    // Registering comes before Start; the systems are started later, from the architectureUp hook,
    // when the architecture exists.
    Game::App::RegisterGameSceneSystems();
  }
  void TearDown() override {
    // Writes under way are finished first, while frames can still be pumped and the folder is
    // still there. The folder goes only when the fixture's members are destroyed, after TearDown.
    EXPECT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
    ZEL::App::Scenes::UninstallMallPayments();
    Engine::FrameDriver::Reset();
    GameFixture::TearDown();
  }
  void Start() {
    // The architecture's coming up is handed to the program's wiring.
    auto services = std::make_shared<GameBoot::InstantStartServices>();
    services->architectureUp = [] { Game::App::StartGameSceneSystems(); };
    // Names the step that failed; otherwise the test would show only a wait that ran out or a game
    // that is not started.
    services->failed = [](const std::string& step, const std::string& error) {
      ADD_FAILURE() << "the start-up stopped at " << step << ": " << error;
    };
    // Kept in the fixture so that the start-up object outlives this method.
    start = std::make_shared<GameStart>(services);
    auto task = start->Startup();
    // The start-up moves on with the frames, so the wait pumps one after another. A failed ASSERT
    // leaves only Start, and the calling test carries on after it.
    ASSERT_TRUE(ZelTest::WaitUntil("the game's start-up", [&] { return task.IsCompleted(); }, [this] { Pump(); }));
    ASSERT_TRUE(start->IsStarted());
  }
  // Usable only after Start, which brings up the architecture that holds the system.
  GameStorageSystem& RunSave() { return *QXArchitecture::Interface().GetSystem<GameStorageSystem>(); }

  ZelTest::TempDir dir{"gamescene"};
  std::shared_ptr<GameStart> start;
};

TEST_F(GameSceneTest, TheStartUpBringsUpEveryLandedSystem) {
  Start();
  const auto& entries = QXArchitecture::RegisteredEntries();
  // Only presence is checked, in any order, so additional entries do not fail the test.
  for (const char* name :
       {"ActivityModel", "PartnerModel", "GeneralSoulModel", "ImmortalModel", "VitalSpiritModel", "TreasureModel",
        "FetterModel", "ZhenFaModel", "FuLuModel", "TalentTreeModel", "ConsumableModel", "UserModel",
        "TalentWelkinModel", "MysteryModel", "MallModel", "MallSystem", "PartnerSystem", "GeneralSoulSystem", "FetterSystem", "ImmortalSystem",
        "BattleSystem", "TreasureSystem", "VitalSpiritSystem", "GameStorageSystem", "ItemBagSystem", "ZhenFaSystem",
        "FuLuSystem", "ConsumableSystem", "TalentTreeSystem", "ActivitySystem", "UserSystem", "TalentWelkinSystem",
        "MysterySystem", "AchievementModel", "AchievementSystem", "RedDotSystem"}) {
    EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name << " is not up";
  }
  // The run save's participants: the systems' own, then the start-up's.
  std::vector<std::string_view> participants;
  for (const auto& [name, participant] : RunSave().Participants()) participants.push_back(name);
  // The whole list is compared, order included, so a new participant has to be added here at its
  // own place.
  EXPECT_EQ(participants,
            (std::vector<std::string_view>{
                GameStorageSystem::kAchievementModel, GameStorageSystem::kGeneralSoulModel,
                GameStorageSystem::kFetterModel,
                GameStorageSystem::kImmortalSystem, GameStorageSystem::kTreasureModel, GameStorageSystem::kZhenFaModel,
                GameStorageSystem::kFuLuModel, GameStorageSystem::kConsumableModel,
                GameStorageSystem::kUserDataManager, GameStorageSystem::kPlotManager,
                GameStorageSystem::kBattleSystem}));

  // The shell's redeem reply reaches the user record's rules.
  auto gains = std::make_shared<RecordingGains>();
  ::App::Runtime::Seams::GainsDialog::Set(gains);
  // The first row of the loaded table rather than a fixed id, so the test stays valid when the
  // sample items change.
  const std::int32_t item = ZEL::App::Config::ConfigManager::Tables().Item().DataList().front()->ID();
  ZEL::App::Views::GiftPackCodeExchangeEvent redeemed;
  auto* reward = redeemed.data.add_rewards();
  reward->set_itemid(item);
  reward->set_itemcount(3);
  ZEL::Event::TypeEventSystem::Global().Send(redeemed);
  // The event is handled within Send, so the dialog has been shown by now without a frame being
  // pumped.
  ASSERT_EQ(gains->shown.size(), 1u);
  EXPECT_EQ(gains->shown[0], (std::vector<std::pair<std::int32_t, std::int32_t>>{{item, 3}}));
  // Wiring again (a new game scene) leaves one listener, not two.
  Game::App::StartGameSceneSystems();
  ZEL::Event::TypeEventSystem::Global().Send(redeemed);
  // The count runs on from the first event: one listener makes it 2, a doubled one would make it
  // 3.
  EXPECT_EQ(gains->shown.size(), 2u);

  // The platform bridge answers the add-to-mini-program screen's question.
  for (bool added : {true, false}) {
    // Both answers are tried, so a fixed reply cannot pass. Each Configure takes effect on the
    // next question.
    ZEL::App::Settings::PlatformSettings platform;
    platform.addedToMyApplets = added;
    ZEL::App::Services::PluginBridgeService::Configure(platform);
    ASSERT_TRUE(Seams::AppletList::IsSet());
    EXPECT_EQ(Seams::AppletList::Get()->IsAddedToMyApplets(), added);
  }
  // And records the screen where the device can: a stop ends the recording
  // and reports its clip shared, once.
  ZEL::App::Settings::PlatformSettings recording;
  recording.supportRecord = true;
  ZEL::App::Services::PluginBridgeService::Configure(recording);
  // Drops the calls recorded so far, so that the comparison below sees the recorder's calls only.
  ZEL::App::Services::PluginBridgeService::ClearCalls();
  Seams::IScreenRecorder* recorder = Seams::ScreenRecorder::Get();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->SupportRecord());
  std::vector<bool> shared;
  recorder->StartRecord([&](bool s) { shared.push_back(s); }, 600);
  recorder->StopRecord([&](bool s) { shared.push_back(s); });
  recorder->StopRecord([&](bool s) { shared.push_back(s); });
  // Three callbacks write into this list, so a single entry means just one of them was run. The
  // second stop still reaches the bridge, as the calls below show, but reports nothing.
  EXPECT_EQ(shared, std::vector<bool>{true});
  EXPECT_EQ(ZEL::App::Services::PluginBridgeService::Calls(),
            (std::vector<std::string>{"StartRecord 600", "StopRecord", "StopRecord"}));
  // The bridge's settings are shared by the whole process; the defaults are put back so that later
  // tests do not find recording switched on.
  ZEL::App::Services::PluginBridgeService::Configure({});
}

TEST_F(GameSceneTest, AutoPlayResumesAStoppedLifeAndBeginsANewOneAfterAFinishedOne) {
  Start();
  Game::App::AutoPlayOptions options;
  std::vector<std::string> lines;
  options.onLine = [&](const std::string& line) { lines.push_back(line); };
  // Cuts the life off after a few frames, which leaves an unfinished run in the save for the next
  // call to resume.
  options.frameLimit = 6;
  const auto stopped = Game::App::PlayOneLife(options);
  EXPECT_EQ(stopped.end, Game::App::AutoPlaySummary::End::Stopped) << stopped.detail;
  EXPECT_FALSE(stopped.resumed);
  // At least one line must have been played, or there would be no progress to resume and compare
  // with.
  ASSERT_GE(stopped.lines, 1);
  EXPECT_TRUE(RunSave().IsHasData()) << "a stopped life stays saved";
  // The summary's progress is that of the store's last write, which ties the life's result to what
  // was saved.
  EXPECT_EQ(stopped.progress, StorageManager::LastWrittenProgress());

  // Without the limit the same options play the resumed life to its end.
  options.frameLimit.reset();
  auto& spirit = *QXArchitecture::Interface().GetModel<VitalSpiritModel>();
  // Level and used experience are compared together, so a gain shows whether it raises the level
  // or only the experience within it.
  const auto spiritBefore = std::make_pair(spirit.Level, spirit.UsedExp);
  const auto finished = Game::App::PlayOneLife(options);
  ASSERT_EQ(finished.end, Game::App::AutoPlaySummary::End::Finished) << finished.detail;
  EXPECT_TRUE(finished.resumed);
  EXPECT_EQ(finished.chapter, 1);
  EXPECT_GT(finished.years, 0);
  // Each summary counts the lines of its own call only; the lines before the stop are not included
  // again.
  EXPECT_GT(finished.lines, stopped.lines);
  EXPECT_FALSE(RunSave().IsHasData()) << "the run save is gone once the life is over";
  EXPECT_GT(finished.progress, stopped.progress);
  // The goods are in the inventory; the experience went to the vital spirit.
  EXPECT_GT(finished.experience, 0);
  EXPECT_NE(std::make_pair(spirit.Level, spirit.UsedExp), spiritBefore);
  // Asks for at least the count, since the inventory may already hold more of the same item.
  for (const auto& g : finished.goods) EXPECT_TRUE(ItemHelper::IsEnough(g.id, g.count)) << g.name;
  // Every line was saved: the archive on the disk is the last write.
  std::ifstream in(StorageManager::Paths().Main(), std::ios::binary);
  // Read from the file itself rather than asked of the store, so it proves that the last write has
  // reached the disk.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto archive = StorageManager::DecodeData(bytes);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->progress, finished.progress);

  // The run save is empty at this point, so the same call has nothing to resume and starts from
  // the beginning.
  const auto next = Game::App::PlayOneLife(options);
  EXPECT_EQ(next.end, Game::App::AutoPlaySummary::End::Finished) << next.detail;
  EXPECT_FALSE(next.resumed) << "a finished life is followed by a new one";
  // The three calls share one callback, which must run once for each counted line: lives of 3, 40
  // and 42 lines would give 85 entries.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(stopped.lines + finished.lines + next.lines));
}

}  // namespace
