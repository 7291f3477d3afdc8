// The growth screens in a real window (under a virtual X server; skipped
// with a message where none can start): the player level screen, the talent
// tree chooser, a tree with its goods panel and a node. With
// QX_GROWTH_SCREENSHOT set the player level screenshot is also written
// there, and with QX_SCREENS set every screen's picture is written into that
// folder as <ViewClass>.png, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/growth/TalentTreeViews.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/partner/PartnerListView.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/growth/VitalSpiritView.h"
#include "platform/render/Display.h"
#include "tests/game/views/window/WindowScreensFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;

// These tests put the player, talent and partner data into a chosen state, open the growth screens
// in a real window and take pictures, with a few text checks on the controllers. State is set
// before the view that shows it opens, and panels inside a view are opened by calling its click
// handlers directly. The shared window fixture supplies the picture helper; the player level test
// saves its own picture, since it has a separate variable for the kept copy.
class GrowthWindowTest : public WindowScreensFixture {
 protected:
  GrowthWindowTest() : WindowScreensFixture("player level", "growth-window") {}
};

TEST_F(GrowthWindowTest, ThePlayerLevelScreenDrawsItsLevelAndStats) {
  Start();
  auto* model = QXArchitecture::Interface().GetModel<VitalSpiritModel>();
  // These values are set before the view opens, with no refresh sent afterwards. Level 12 is what
  // the label check at the end expects.
  model->Level = 12;
  model->UsedExp = 345;
  model->SetAddPoint(5);
  // The commas chain four separate assignments into one statement.
  model->ZL = 3, model->XY = 2, model->JJ = 1, model->ML = 1;
  auto view = OpenAndWait<View::VitalSpiritView>();
  Pump(30);
  ZelTest::TempDir dir("growth-window");
  std::string why;
  ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / "vital.png", &why)) << why;
  // Only the temporary picture is asserted. The copy is written when the variable is set, and its
  // result is not checked.
  if (const char* keep = std::getenv("QX_GROWTH_SCREENSHOT")) Engine::Display::SaveScreenshot(keep, &why);
  auto* c = view->ViewObject()->GetComponent<View::VitalSpiritViewController>();
  EXPECT_EQ(c->textTotalLevel->text(), "等级: 12");
  EXPECT_GT(Engine::Display::stats().drawCalls, 0);
}

TEST_F(GrowthWindowTest, TheTalentTreeScreensDrawTheirNodesGoodsAndNodeTexts) {
  Start();
  // The goods are added ahead of the upgrades, and the asserts stop the test if either upgrade is
  // refused, so no tree is pictured without its two raised nodes.
  ItemHelper::AddItem(4005006, 100, false);
  ItemHelper::AddItem(700101, 12, false);
  auto* trees = QXArchitecture::Interface().GetSystem<TalentTreeSystem>();
  ASSERT_TRUE(trees->Upgrade(1101));
  ASSERT_TRUE(trees->Upgrade(1103));
  OpenAndWait<View::TalentTreeMainView>();
  Shot("TalentTreeMainView");
  auto p = std::make_shared<View::TalentTreeViewParam>();
  p->type = ::cfg::TalentTreeType::GFTREE;
  auto tree = OpenAndWait<View::TalentTreeView>(p);
  Shot("TalentTreeView");
  tree->OnGoodsClick();
  Shot("TalentTreeView_goods");
  // The goods panel is closed again before the node view opens over the tree.
  tree->CloseGoodsContent();
  auto np = std::make_shared<View::TalentNodeViewParam>();
  // Node 1101 is the first one upgraded above, so the node view shows it in its raised state. The
  // name checked below comes from the configuration and changes with it.
  np->talentNode = trees->GetTalentNodeById(1101);
  auto node = OpenAndWait<View::TalentNodeView>(np);
  Shot("TalentNodeView");
  auto* c = node->ViewObject()->GetComponent<View::TalentNodeViewController>();
  EXPECT_EQ(c->nameText->text(), "器灵护主");
}

TEST_F(GrowthWindowTest, TheHeroineScreensDrawTheFigureBarGiftsListAndPanel) {
  Start();
  // The gifts are added with differing amounts, 5, 3 and 1, before the partner view opens.
  ItemHelper::AddItem(610101, 5, false);
  ItemHelper::AddItem(610102, 3, false);
  ItemHelper::AddItem(610107, 1, false);
  auto partner = OpenAndWait<View::PartnerView>();
  partner->OnOpenConversationClick();
  Shot("PartnerView");
  auto* c = partner->ViewObject()->GetComponent<View::PartnerViewController>();
  EXPECT_FALSE(c->favorabilityText->text().empty());
  partner->OnClickFemaleInfoBtn();
  Shot("PartnerView_info");
  // The info panel is dismissed through its mask before the list opens, so it is not left up
  // behind the next picture.
  partner->OnInfoMaskButtonClick();
  OpenAndWait<View::PartnerListView>();
  Shot("PartnerListView");
  // Both views are closed and frames are run, so the heroine screen is not drawn over them.
  ZEL::Core::UI::UIManager::Instance()->CloseView<View::PartnerListView>();
  ZEL::Core::UI::UIManager::Instance()->CloseView<View::PartnerView>();
  Pump(20);
  // The selection is passed through the model, not a view parameter, so it must be set before the
  // heroine view opens.
  QXArchitecture::Interface().GetModel<PartnerModel>()->starSelectedIdex = 1001;
  OpenAndWait<View::HeroineInfoView>();
  Shot("HeroineInfoView");
}

}  // namespace
}  // namespace LifeScreensTest
