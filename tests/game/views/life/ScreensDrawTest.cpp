// Each screen of a life's way round drawn into memory as the window draws
// it: the picture holds the screen's own colours and text. With
// QX_SCREENSHOTS=<folder> the pictures stay there as PNG files.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "framework/ui/dialogs/AlertView.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineInfoPanels.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/role/RoleView.h"
#include "game/core/plot/PlotManager.h"
#include "platform/render/Display.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Opens an offscreen display on top of the shared screen fixture and walks one life through its
// screens. Shoot renders whatever views are open at that moment, so the test body has to open the
// wanted view, and close those that would share the picture, before each call.
class ScreensDrawTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Engine::DisplayOptions options;
    options.offscreen = true;
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
    ASSERT_TRUE(Engine::Display::Open(options, &error)) << error;
    const char* keep = std::getenv("QX_SCREENSHOTS");
    // A variable that is set but empty counts as unset, so the pictures then go to "shots" under
    // the fixture's own folder.
    folder = keep != nullptr && *keep != 0 ? std::filesystem::path(keep) : dir.Path() / "shots";
    std::filesystem::create_directories(folder);
  }
  // Undoes SetUp in reverse: the display closes before the fixture it was opened over.
  void TearDown() override {
    Engine::Display::Close();
    GameTest::ScreenFixture::TearDown();
  }
  // Draws the frame, keeps it as <name>.png and counts its colours.
  void Shoot(const std::string& name) {
    // The achievements' notices of the life are not this screen's.
    UI()->CloseView<ZEL::App::Views::AlertView>();
    // Frames run between closing the notice and rendering, so the picture is taken after the views
    // have had time to settle.
    Pump(40);
    Engine::Display::Render();
    std::string why;
    // The assertion returns from Shoot alone: a picture that can't be saved skips its colour
    // count, but the test goes on to the next screen.
    ASSERT_TRUE(Engine::Display::SaveScreenshot((folder / (name + ".png")).string(), &why)) << why;
    std::set<std::uint32_t> colours;
    // Samples every sixth pixel of a 540 by 1080 area: 90 columns by 180 rows, 16200 reads instead
    // of 583200.
    for (int y = 0; y < 1080; y += 6)
      for (int x = 0; x < 540; x += 6) colours.insert(Engine::Display::PixelAt(x, y));
    // A frame of one flat colour gives a count of 1 and fails; seven distinct sampled colours are
    // the least that pass.
    EXPECT_GT(colours.size(), 6u) << name << " looks empty";
  }
  std::filesystem::path folder;
};

TEST_F(ScreensDrawTest, EveryScreenOfALifeDraws) {
  Start();
  WaitFor<MainCityView>();
  Shoot("MainCityView");
  Tap(UI()->GetSingletonView<MainCityView>()->ControllerAs<MainCityViewController>()->Btn[7]);
  WaitFor<ChapterSelectView>();
  Shoot("ChapterSelectView");
  Tap(UI()->GetSingletonView<ChapterSelectView>()->ControllerAs<ChapterSelectViewController>()->Adapter->Cells()[0]->EntryButton);
  WaitFor<ImmortalSelectView>();
  Shoot("ImmortalSelectView");
  Tap(UI()->GetSingletonView<ImmortalSelectView>()->ControllerAs<ImmortalSelectViewController>()->button1);
  auto heroine = WaitFor<HeroineSelectView>();
  Shoot("HeroineSelectView");
  heroine->OnShowSelectFemaleInfoClick();
  Shoot("HeroineInfoPanel");
  // The panel is hidden again before the button of the heroine screen itself is tapped.
  heroine->ControllerAs<HeroineSelectViewController>()->showSelectFemaleInfo->OnHideFemaleInfoAndMaskClick();
  Tap(heroine->ControllerAs<HeroineSelectViewController>()->gonextButtonn);
  auto assign = WaitFor<AssignAttrView>();
  // Points and soul are both chosen before the shot, so the picture shows them filled in, and
  // before Enter leaves the screen.
  Tap(assign->ControllerAs<AssignAttrViewController>()->buttonRandomAssign);
  assign->SelectSoul(assign->OfferedSouls()[0]);
  Shoot("AssignAttrView");
  Tap(assign->ControllerAs<AssignAttrViewController>()->buttonEnter, 10);
  {
    auto* immortal = QXArchitecture::Interface().GetSystem<ImmortalSystem>();
    // Puts the life at the years of the next immortal stage, so JudgeUpStage brings up the talent
    // offer without those years being played.
    RunState().SetLifeCurr(immortal->NextImmortalDefine()->Years());
    immortal->JudgeUpStage();
    auto offer = WaitFor<ImmortalSelectTalentView>();
    // The play view is closed for this picture only; it is opened again below, before PlayLife
    // carries the life on.
    UI()->CloseView(std::type_index(typeid(View::MainView)));
    Shoot("ImmortalSelectTalentView");
    Tap(offer->ControllerAs<ImmortalSelectTalentViewController>()->selectTalentButton);
    UI()->OpenView(std::type_index(typeid(View::MainView))).Forget();
    Pump(3);
  }
  PlayLife(40);
  UI()->OpenView<RoleView>().Forget();
  WaitFor<RoleView>();
  UI()->CloseView(std::type_index(typeid(View::MainView)));
  Shoot("RoleView");
  UI()->CloseView<RoleView>();
  UI()->CloseView(std::type_index(typeid(View::MainView)));  // the play screen's stand-in
  // The end screen is opened directly with a default parameter, so its picture doesn't depend on
  // how the played life ended.
  auto param = std::make_shared<FinishViewParam>();
  UI()->OpenView<FinishView>(param).Forget();
  WaitFor<FinishView>();
  Shoot("FinishView");
  UI()->CloseView<FinishView>();
  auto lapse = std::make_shared<TimeLapseViewParam>();
  lapse->PlotDefine = PlotManager::Instance()->CurPlotDefine();
  UI()->OpenView<TimeLapseView>(lapse).Forget();
  auto view = WaitFor<TimeLapseView>();
  Shoot("TimeLapseView");
  // Ending the lapse shows the rewards within the same view, so the second picture needs no other
  // view opened.
  Tap(view->ControllerAs<TimeLapseViewController>()->EndButton);
  Shoot("TimeLapseRewards");
}

}  // namespace
}  // namespace LifeScreensTest
