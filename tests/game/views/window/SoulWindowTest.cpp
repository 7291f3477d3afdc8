// The soul and equipment screens in a real window (under a virtual X server;
// skipped with a message where none can start): the soul chest, the soul
// and equipment detail popups, the piece and bag conversions, the life's
// item list and the collection with its level screen. With QX_SCREENS set
// every picture is written into that folder as <ViewClass>.png, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/views/bag/ItemConsumablesView.h"
#include "game/views/soul/GhostChestView.h"
#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "game/views/soul/SoulDetailedView.h"
#include "game/views/treasure/TreasureBagView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "game/views/treasure/WeaponsBagView.h"
#include "game/views/treasure/WeaponsUpLevelView.h"
#include "platform/render/Display.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// The base fixture starts the game before the window opens, and TearDown undoes this in reverse.
// GoogleTest runs TearDown even after a skip in SetUp, so opened tells it whether there is a
// window to close.
class SoulWindowTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "souls and items";
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    GameTest::ScreenFixture::TearDown();
  }
  // The frames pumped first give the view time to build and draw. The ASSERT returns from Shot
  // alone, so after a failed save the test goes on to the next screen. The result of the extra
  // save into QX_SCREENS is not checked; the temporary copy decides the outcome.
  void Shot(const std::string& name) {
    Pump(30);
    std::string why;
    ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / (name + ".png"), &why)) << why;
    if (const char* folder = std::getenv("QX_SCREENS")) Engine::Display::SaveScreenshot(std::string(folder) + "/" + name + ".png", &why);
    EXPECT_GT(Engine::Display::stats().drawCalls, 0);
  }
  // The ten frames after the close let it run its course before the next view opens.
  template <class V>
  void CloseAndPump() {
    UI()->CloseView<V>();
    Pump(10);
  }
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir{"soul-window"};
};

TEST_F(SoulWindowTest, TheSoulAndEquipmentScreensDraw) {
  Start();
  auto& a = QXArchitecture::Interface();
  auto* souls = a.GetSystem<GeneralSoulSystem>();
  // One soul serves the four soul screens below. front() needs tab 0 to list at least one.
  const auto first = souls->GetDataListByTabAndTypeQuality(0).first.front();
  ItemHelper::AddItem(souls->getSoulBaseCfg(first.SoulID)->PieceID(), 50, false);
  OpenAndWait<GhostChestView>();
  Shot("GhostChestView");
  CloseAndPump<GhostChestView>();

  // The second call meets a soul that has already been added.
  souls->AddSoulItem(first.SoulID);
  souls->AddSoulItem(first.SoulID);
  auto sp = std::make_shared<SoulDetailedViewParam>();
  sp->ID = first.SoulID;
  sp->iType = 2;
  OpenAndWait<SoulDetailedView>(sp);
  Shot("SoulDetailedView");
  CloseAndPump<SoulDetailedView>();

  auto cp = std::make_shared<SoulConversionViewParam>();
  cp->data = first;
  cp->cfg = souls->getSoulBaseCfg(first.SoulID);
  // The item to add is reached in two steps: the soul's config names its piece, and the piece's
  // config names the exchange item.
  ItemHelper::AddItem(ItemHelper::GetItemCfg(cp->cfg->PieceID())->ExChange().Id(), 30, false);
  OpenAndWait<SoulConversionView>(cp);
  Shot("SoulConversionView");
  CloseAndPump<SoulConversionView>();

  auto ep = std::make_shared<SoulExchangeViewParam>();
  ep->iType = 1;
  ep->data = first;
  // The exchange popup takes the same config object as the conversion popup before it.
  ep->cfg = cp->cfg;
  OpenAndWait<SoulExchangeView>(ep);
  Shot("SoulExchangeView");
  CloseAndPump<SoulExchangeView>();

  ItemHelper::AddItem(4005014, 7, false);
  auto ip = std::make_shared<ItemConsumablesViewParam>();
  // The item is looked up after AddItem has put seven in the bag. The right side is only a config,
  // found through the left item's ExChange2.
  ip->leftItem = ItemHelper::GetItem(4005014);
  ip->rightItemCfg = ItemHelper::GetItemCfg(ItemHelper::GetItemCfg(4005014)->ExChange2().Id());
  OpenAndWait<ItemConsumablesView>(ip);
  Shot("ItemConsumablesView");
  CloseAndPump<ItemConsumablesView>();

  a.GetSystem<TreasureSystem>()->initEachGame();
  auto tp = std::make_shared<TreasureDetailedViewParam>();
  tp->ID = 200101;
  tp->iType = 2;
  // The level is set for the ID the popup is opened on, after initEachGame and before the view is
  // created.
  a.GetModel<TreasureModel>()->LevelDict()[200101] = 3;
  OpenAndWait<TreasureDetailedView>(tp);
  Shot("TreasureDetailedView");
  CloseAndPump<TreasureDetailedView>();

  // This replaces the whole list through the returned reference; its first entry is the item set
  // to level 3 above.
  a.GetModel<TreasureModel>()->GetTreasureBagList() = {200101, 200102, 200103};
  OpenAndWait<TreasureBagView>();
  Shot("TreasureBagView");
  CloseAndPump<TreasureBagView>();

  OpenAndWait<WeaponsBagView>();
  Shot("WeaponsBagView");
  // WeaponsBagView has not been closed, so the level screen opens while the bag is still there.
  auto wp = std::make_shared<WeaponsUpLevelParam>();
  wp->Id = 200101;
  OpenAndWait<WeaponsUpLevelView>(wp);
  Shot("WeaponsUpLevelView");
}

}  // namespace
}  // namespace LifeScreensTest
