// The play screen over the sample content, opened by the set-up screens: the
// immortal path's stages offered at their years and the pet of each stage
// reached, the hero's skin of the realm, and the screen-recording button
// over a device's recorder (the program's one over the platform bridge is
// tested with the game scene, tests/game/app).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/DeviceSeams.h"
#include "game/guide/AutoTest.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/play/MainView.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/Waits.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using ZEL::Core::UI::UIViewRegistry;
using Stage = ::cfg::Immortal::ImmortalCfg;

// A device's screen recorder as the platform bridge's stand-in behaves: a
// stop ends the running recording and reports its clip shared; every call
// is kept.
class RecordingRecorder final : public Seams::IScreenRecorder {
 public:
  explicit RecordingRecorder(bool supported) : _supported(supported) {}
  bool SupportRecord() override { return _supported; }
  void StartRecord(std::function<void(bool)>, int maxSeconds) override {
    calls.push_back("StartRecord " + std::to_string(maxSeconds));
    _recording = _supported && maxSeconds > 0;
  }
  void StopRecord(std::function<void(bool)> shared) override {
    calls.push_back("StopRecord");
    const bool ended = std::exchange(_recording, false);
    if (ended && shared) shared(true);
  }
  std::vector<std::string> calls;

 private:
  bool _supported;
  bool _recording = false;
};

class PlayScreenLifeTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    // The real play screen instead of the stand-in.
    if (const auto* stand = UIViewRegistry::FindByName("MainView")) UIViewRegistry::Unregister(stand->type);
    UIViewRegistry::Register<View::MainView>();
  }
  void TearDown() override { GameTest::ScreenFixture::TearDown(); }

  // A new life from the hub (immortal type 1) on the real play screen.
  std::shared_ptr<View::MainView> OpenPlayScreen() {
    Start();
    SetUpLifeFromHub();
    return WaitFor<View::MainView>();
  }

  static ImmortalSystem& Immortal() { return *QXArchitecture::Interface().GetSystem<ImmortalSystem>(); }
  static const std::vector<const Stage*>& Stages(std::int32_t type) { return Immortal().immortalCfgs.at(type); }

  // Waits until the pet shows `stage`: its figure, its looping animation on
  // track 0, its place and scale.
  static bool PetShows(const View::MainView& view, const Stage& stage) {
    Engine::SkeletalFigure* pet = view.Elements()->Pet.Get();
    if (pet == nullptr || !pet->sceneObject()->activeSelf() || view.PetDataKey() != stage.ImmortalSkeletonResource())
      return false;
    const auto track = pet->GetCurrent(0);
    const auto pos = pet->transform()->localPosition();
    const auto scale = pet->transform()->localScale();
    return track != nullptr && track->name() == stage.ImmortalAnimation() && track->loop &&
           pos == Engine::Vector3(stage.MainViewPos().x, stage.MainViewPos().y, stage.MainViewPos().z) &&
           scale == Engine::Vector3(stage.MainViewScale().x, stage.MainViewScale().y, stage.MainViewScale().z);
  }
};

class SeededImmortalLifeTest : public PlayScreenLifeTest, public ::testing::WithParamInterface<std::uint32_t> {};

// The automatic tester plays the life by its taps (the story area, the
// offer's pick); the play screen alone asks for the stage checks.
TEST_P(SeededImmortalLifeTest, EachStageIsOfferedInItsYearAndItsPetShowsOnceItIsTaken) {
  SeedRandom(static_cast<int>(GetParam()));
  auto view = OpenPlayScreen();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(QXArchitecture::Interface().GetModel<ImmortalModel>()->immortalType, 1);
  const auto& stages = Stages(1);
  ASSERT_GE(stages.size(), 3u);
  // Before any stage is reached, the pet is the first stage's.
  ASSERT_TRUE(ZelTest::WaitUntil("the first stage's pet", [&] { return PetShows(*view, *stages[0]); }, [this] { Pump(); }));

  AutoTest tester(std::make_shared<SceneSurface>(), GetParam());
  tester.Start();
  struct Offer {
    std::int32_t year, stageId;
  };
  std::vector<Offer> offers;
  std::vector<std::int32_t> petsShown;
  const Stage* waitingFor = nullptr;  // the stage taken, its pet not yet seen
  bool offerOpen = false;
  for (int frame = 0; frame < 30000 && petsShown.size() < 3; ++frame) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
    ASSERT_EQ(tester.Stuck(), "");
    if (IsOpen<View::FinishView>() || IsOpen<View::TimeLapseView>()) break;
    const auto offer = UI()->GetSingletonView<View::ImmortalSelectTalentView>();
    const bool open = offer != nullptr && !offer->IsClosing();
    if (open && !offerOpen) {
      const Stage* next = Immortal().NextImmortalDefine();
      ASSERT_NE(next, nullptr);
      offers.push_back({RunState().LifeCurr(), next->ID()});
      waitingFor = next;
    }
    offerOpen = open;
    if (!open && waitingFor != nullptr && PetShows(*view, *waitingFor)) {
      petsShown.push_back(waitingFor->ID());
      waitingFor = nullptr;
    }
  }
  ASSERT_GE(petsShown.size(), 3u) << "the life reached " << RunState().LifeCurr() << " years";
  for (std::size_t i = 0; i < offers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(offers[i].stageId, stages[i]->ID()) << "stages in their order, each once";
    EXPECT_EQ(offers[i].year, stages[i]->Years()) << "offered in the stage's year";
  }
  for (std::size_t i = 0; i < petsShown.size(); ++i) EXPECT_EQ(petsShown[i], stages[i]->ID());
  EXPECT_EQ(QXArchitecture::Interface().GetModel<ImmortalModel>()->gains.size(), petsShown.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededImmortalLifeTest, ::testing::Values(3u, 4u));

TEST_F(PlayScreenLifeTest, ThePetIsTheStageBeforeTheNextClampedToTheTypesStagesAndFollowsItsRow) {
  auto view = OpenPlayScreen();
  ASSERT_NE(view, nullptr);
  UI()->CloseView<View::ImmortalSelectTalentView>();
  const auto& stages = Stages(1);
  const std::int32_t count = static_cast<std::int32_t>(stages.size());
  struct Case {
    std::int32_t nextIndex;
    std::size_t shown;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {count, stages.size() - 1}, {count + 4, stages.size() - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextIndex);
    Immortal().nextIndex = c.nextIndex;
    EXPECT_EQ(view->GetImmortalCfg(), stages[c.shown]);
    // A stage with a figure of its own loads it; the row sets the track,
    // place and scale.
    view->ShowPetAnimation();
    EXPECT_TRUE(ZelTest::WaitUntil("the pet of stage " + std::to_string(stages[c.shown]->ID()),
                                   [&] { return PetShows(*view, *stages[c.shown]); }, [this] { Pump(); }));
  }
  // Without an immortal type there is no stage, and the pet is left alone.
  QXArchitecture::Interface().GetModel<ImmortalModel>()->immortalType = 0;
  EXPECT_EQ(view->GetImmortalCfg(), nullptr);
  view->ShowPetAnimation();
  Pump(3);
  EXPECT_TRUE(PetShows(*view, *stages.back()));

  // SetPetStatus starts the stage's animation afresh, looping, at its place.
  Stage row = *stages[1];
  row.SetMainViewPos({12, -34, 0});
  row.SetMainViewScale({0.5f, 0.7f, 1});
  Engine::SkeletalFigure& pet = *view->Elements()->Pet;
  pet.Advance(0.7f);
  view->SetPetStatus(&row);
  const auto track = pet.GetCurrent(0);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->name(), row.ImmortalAnimation());
  EXPECT_TRUE(track->loop);
  EXPECT_FLOAT_EQ(track->time, 0.0f);
  EXPECT_EQ(pet.transform()->localPosition(), Engine::Vector3(12, -34, 0));
  EXPECT_EQ(pet.transform()->localScale(), Engine::Vector3(0.5f, 0.7f, 1));
}

TEST_F(PlayScreenLifeTest, TheHeroWearsTheSkinOfTheRealmAtItsPlace) {
  auto view = OpenPlayScreen();
  ASSERT_NE(view, nullptr);
  auto& c = *view->Elements();
  ASSERT_NE(c.kSkeletonGraphic.Get(), nullptr);
  Engine::SkeletalFigure& hero = *c.kSkeletonGraphic;
  const auto* period = RunState().PromotionCtrl().CurPeriodDefine();
  ASSERT_NE(period, nullptr);
  ASSERT_TRUE(ZelTest::WaitUntil("the hero's figure data", [&] { return hero.data() != nullptr; }, [this] { Pump(); }));
  EXPECT_EQ(hero.skin(), period->AnimName());
  EXPECT_NE(hero.currentFrameName().find(period->AnimName()), std::string::npos) << hero.currentFrameName();

  // A new realm: its skin, still breathing, at its place.
  const auto& periods = ZEL::App::Config::ConfigManager::Tables().Period().DataList();
  const ::cfg::PeriodDefine* other = nullptr;
  for (const auto& row : periods)
    if (row->AnimName() != period->AnimName() && row->CharacterPos().size() >= 2) other = row.get();
  ASSERT_NE(other, nullptr);
  view->RefreshChartAnim(other->AnimName(), {17, -250});
  EXPECT_EQ(hero.skin(), other->AnimName());
  EXPECT_NE(hero.currentFrameName().find(other->AnimName()), std::string::npos) << hero.currentFrameName();
  ASSERT_NE(hero.GetCurrent(0), nullptr);
  EXPECT_TRUE(hero.GetCurrent(0)->loop);
  EXPECT_EQ(c.kSkeletonRect->localPosition(), Engine::Vector3(17, -250, 0));

  // A figure whose data is still on its way takes the skin once it is in.
  auto data = hero.data();
  hero.SetData(nullptr);
  view->RefreshChartAnim(period->AnimName(), period->CharacterPos());
  Pump(2);
  hero.SetData(data);
  EXPECT_TRUE(ZelTest::WaitUntil("the skin on the late data", [&] { return hero.skin() == period->AnimName(); },
                                 [this] { Pump(); }));
}

TEST_F(PlayScreenLifeTest, TheRecordingButtonStartsAndStopsWithTheirToastsOnlyWhereTheDeviceRecords) {
  std::vector<std::string> calls;
  for (const bool supported : {false, true}) {
    SCOPED_TRACE(supported);
    auto recorder = std::make_shared<RecordingRecorder>(supported);
    Seams::ScreenRecorder::Set(recorder);
    if (!supported) {
      auto view = OpenPlayScreen();
      ASSERT_NE(view, nullptr);
      EXPECT_FALSE(view->Elements()->LuPinDouYin->sceneObject()->activeSelf());
      // Without a recorder at all it stays hidden too.
      Seams::ScreenRecorder::Set(nullptr);
      view->SetChannelButton();
      EXPECT_FALSE(view->Elements()->LuPinDouYin->sceneObject()->activeSelf());
      UI()->CloseView<View::MainView>();
      Pump(3);
      calls = recorder->calls;
      continue;
    }
    auto view = Await(UI()->OpenView<View::MainView>(std::make_shared<View::MainViewParam>(false)));
    ASSERT_NE(view, nullptr);
    Pump(3);
    auto& button = view->Elements()->LuPinDouYin;
    ASSERT_TRUE(button->sceneObject()->activeInHierarchy());
    Tap(button);
    EXPECT_TRUE(view->IsRecording());
    EXPECT_EQ(Toasts().back(), View::MainView::kRecordStarted);
    Tap(button);
    EXPECT_FALSE(view->IsRecording());
    EXPECT_EQ(Toasts().back(), View::MainView::kRecordShared);
    calls.insert(calls.end(), recorder->calls.begin(), recorder->calls.end());
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"StartRecord 600", "StopRecord"}));
}

}  // namespace
}  // namespace LifeScreensTest
