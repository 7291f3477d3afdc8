/*
 * Builds a small chapter of plots, starts a life on it and drives the play screen through
 * simulated frames. SetUp brings up the engine, the screens, the storage and then the life, while
 * the screen itself opens when a test calls OpenScreen. That call fills the shared view pointer,
 * which the tapping and reading helpers use without a check of their own, so it has to come first.
 * Waiting is done by stepping frames up to a fixed limit, so a screen that never answers leads to
 * a failed check and not to a hang.
 */
#include "tests/game/views/play/PlayScreenFixture.h"

#include "framework/ui/dialogs/AlertView.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "game/views/play/PlayViews.h"
#include "game/views/play/ItemMainPlot.h"

namespace PlayTest {

using namespace PlotEngineTest;
using App::Runtime::View::MainView;
using App::Runtime::View::MainViewParam;
using cfg::TypeEvent;

// The second number given to the rows runs 0 to 39 for the line of plots, 40 for the choice and 41
// for its two answers, so every plot of the line has a slot of its own and the answers come after
// the choice.
void PlayScreenFixture::BuildPlots(GameTest::TestConfig& c) {
  using Main = cfg::Plot::Plot_1_1;
  c.Add<cfg::Plot::PlotEffect>(EffectRow(1, cfg::PlotEffectType::ADDSTONE, {100}));
  for (std::int32_t id = 1; id <= kLinearPlots; ++id) {
    auto row = PlotRow(id, id - 1, {"第" + std::to_string(id) + "年"});
    if (id == 1) row->SetEffects({1});
    c.Add<Main>(row);
  }
  // The option ids and the button texts match by position: the first text belongs to the locked
  // option 101 and the second to the open option 102.
  c.Add<Main>(EventRow(kChoicePlot, kLinearPlots, TypeEvent::SelectAB, {kLockedOption, kOpenOption}, "岔路"))
      ->SetListSelect({"走左边", "走右边"});
  for (std::int32_t id : {kLockedOption, kOpenOption}) {
    auto row = PlotRow(id, kLinearPlots + 1, {"选了" + std::to_string(id)});
    row->SetPid(1);
    c.Add<Main>(row);
  }
  auto lock = std::make_shared<cfg::PlotLockCfg>();
  // The lock row carries the option's own id, which ties the condition to plot 101. Plot 102 gets
  // no such row and stays open.
  lock->SetID(kLockedOption);
  lock->SetLockDesc("需要青铜古镜");
  auto weapon = std::make_shared<cfg::PlotLockWeaponType>();
  weapon->SetWeaponId(200101);
  lock->SetType({weapon});
  c.Add<cfg::PlotLock>(lock);
  c.Vertical().SetAutoPlayPlotDelay(1.0f);
  c.Vertical().SetAutoQuickPlayPlotDelay(0.5f);
}

// The order counts: the base engine comes first, the screens are registered before anything can
// open them, and the life is started last, once the storage is there.
void PlayScreenFixture::SetUp() {
  EngineFixture::SetUp();
  EnableUi();
  App::Runtime::View::RegisterSystemViews();
  App::Runtime::View::RegisterGameViews();
  // Other screens' tests may stand something else in for the play screen.
  App::Runtime::View::RegisterPlayViews();
  Storage();
  MakeFull();
  NewLife();
}

void PlayScreenFixture::TearDown() {
  // The screen is let go before the engine is taken down, so the fixture doesn't hold a view whose
  // engine is already gone.
  view.reset();
  EngineFixture::TearDown();
}

// A failed ASSERT returns from this helper alone. The calling test is marked as failed but carries
// on.
void PlayScreenFixture::NewLife() { ASSERT_TRUE(App::Runtime::HeadlessPlayDriver::SetUpNewLife(1, std::nullopt)); }

void PlayScreenFixture::OpenScreen(bool isCache) {
  auto opening = Ui().OpenView<MainView>(std::make_shared<MainViewParam>(isCache));
  view = Await(std::move(opening));
  ASSERT_NE(view, nullptr);
  // At most 40 frames of 0.05 s, so two seconds. The opening line locks the area as a turn does,
  // and a test may tap only after that.
  for (int i = 0; i < 40 && !Unlocked(); ++i) Frames(1);
  ASSERT_TRUE(Unlocked());
}

void PlayScreenFixture::CloseScreen() {
  // The view pointer isn't reset here, so a test can still compare the closed screen with the one
  // opened next.
  Ui().CloseView<MainView>();
  Frames(2);
}

// Presses without looking at the lock, which lets a test send taps while the area is locked. Use
// Turn where the tap has to count.
void PlayScreenFixture::Tap() { Elements().buttonListPlot->Press(); }

void PlayScreenFixture::Turn() {
  // A tap during the lock would be lost, so the wait comes before it too. The tap locks the area
  // at once, so the second wait can't pass on the old unlocked state.
  for (int i = 0; i < 40 && !Unlocked(); ++i) Frames(1);
  Tap();
  for (int i = 0; i < 40 && !Unlocked(); ++i) Frames(1);
}

std::vector<std::string> PlayScreenFixture::Lines() const {
  std::vector<std::string> out;
  Engine::Transform* content = view->Elements()->transContentPlot.Get();
  for (int i = 0; i < content->childCount(); ++i) {
    Engine::SceneObject* line = content->GetChild(i)->sceneObject();
    // Inactive children remain under the content but aren't shown, so counting them would give
    // more lines than the player sees.
    if (!line->activeSelf()) continue;
    auto* item = line->GetComponent<App::Runtime::View::ItemMainPlot>();
    // An active child without the expected component or text still yields an entry, so the number
    // of lines stays right and the fault shows in the comparison.
    out.push_back(item != nullptr && item->textContent ? item->textContent->text() : "?");
  }
  return out;
}

bool PlayScreenFixture::PressAlert(bool confirm) {
  const ZEL::Core::UI::ViewList* list = nullptr;
  // The alert opens over several frames, so it is polled for up to 30 of them. False means that
  // none came or that its controller is of another type.
  for (int i = 0; i < 30; ++i) {
    list = Ui().GetViews<ZEL::App::Views::AlertView>();
    if (list != nullptr && !list->empty()) break;
    Frames(1);
  }
  if (list == nullptr || list->empty()) return false;
  auto alert = list->back();
  auto* c = alert->ControllerAs<ZEL::App::Views::AlertViewController>();
  if (c == nullptr) return false;
  (confirm ? c->btnConfirm : c->btnCancel)->Press();
  Frames(20);  // its close animation
  return true;
}

}  // namespace PlayTest
