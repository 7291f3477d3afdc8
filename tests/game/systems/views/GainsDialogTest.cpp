/*
 * Opens the real gains dialog and checks what it does to the inventory, the save requests, the
 * order of the rows and the stack of open dialogs. A parameter brings two lists, RewardList and
 * items, which are shown together in one grid. On showing, the dialog credits the rows and asks
 * for a save unless IsAddItems is off. Several dialogs can be open at once, each with its own
 * callback for when it closes. Opening and closing take frames, so the checks come after a Pump.
 */
#include <gtest/gtest.h>

#include "framework/ui/core/UIManager.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::ItemHelper;
using App::Runtime::View::GainsDialogView;
using App::Runtime::View::GainsDialogViewController;
using App::Runtime::View::GainsDialogViewParam;
using App::Runtime::View::ItemGainsData;
using ZEL::Core::UI::UIManager;
using Q = cfg::TypeQuality;

constexpr int kGold = 4005001;

class GainsDialogTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    GameTest::EnableScreens();
  }
  void TearDown() override {
    GameTest::DisableScreens();
    SystemsFixture::TearDown();
  }
  // By the time this returns, crediting is done and the cells can be read, so tests check the
  // result straight away.
  std::shared_ptr<GainsDialogView> Open(std::shared_ptr<GainsDialogViewParam> param) {
    auto view = Await(UIManager::Instance()->OpenView<GainsDialogView>(std::move(param)));
    Pump(5);  // the grid starts and the cells fill
    return view;
  }
  // An item that cannot be found counts as zero held.
  static int Held(int id) {
    const auto* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }
  // Reads the ids from the cells and not from the parameter, so it gives the order as displayed.
  static std::vector<int> Shown(const GainsDialogView& view) {
    std::vector<int> out;
    auto* grid = view.ControllerAs<GainsDialogViewController>()->itemGainsScrollView.Get();
    for (auto* cell : grid->Cells()) out.push_back(cell->Data().itemID);
    return out;
  }
  std::size_t OpenDialogs() const {
    const auto* list = UIManager::Instance()->GetViews<GainsDialogView>();
    return list == nullptr ? 0 : list->size();
  }
};

TEST_F(GainsDialogTest, CreditsOnShowSortsByQualityAndSaves) {
  auto p = std::make_shared<GainsDialogViewParam>();
  // These rows name their own quality, with 0 for none. The rows in items bring only an id and a
  // count, so the dialog must find their quality by id.
  p->RewardList = {{kSword, 2, Q::B}, {kMirror, 1, Q::A}, {kGold, 10, static_cast<Q>(0)}};
  p->items = {{kChain, 1}, {999999, 5}, {kMirror, 3}};
  // Taken before opening, because only the increase tells anything about the dialog.
  const int saves = Store().saveRequests;
  auto view = Open(p);
  EXPECT_EQ(Held(kSword), 2);
  // 1 from RewardList plus 3 from items.
  EXPECT_EQ(Held(kMirror), 4);  // the same id in both: two rows, both credited
  EXPECT_EQ(Held(kChain), 1);
  EXPECT_EQ(Held(kGold), 10);
  EXPECT_GT(Store().saveRequests, saves);
  // Highest quality first; rows without a quality last; the unknown id is skipped.
  EXPECT_EQ(Shown(*view), (std::vector<int>{kChain, kMirror, kMirror, kSword, kGold}));
  EXPECT_EQ(p->RewardList.size(), 3u);  // the caller's list is left as given
}

TEST_F(GainsDialogTest, AParameterUsedTwiceCreditsOncePerDialog) {
  auto p = std::make_shared<GainsDialogViewParam>();
  p->RewardList = {{kSword, 1, Q::B}};
  p->items = {{kChain, 1}};
  Open(p);
  Open(p);
  EXPECT_EQ(OpenDialogs(), 2u);
  EXPECT_EQ(Held(kSword), 2);
  // Joining the lists inside the caller's parameter would show here: the second opening would find
  // the chain in both lists and credit it twice, giving 3 in all.
  EXPECT_EQ(Held(kChain), 2);
}

TEST_F(GainsDialogTest, WithoutCreditOrSortTheRowsStandAsGiven) {
  auto p = std::make_shared<GainsDialogViewParam>();
  p->IsAddItems = false;
  p->IsSort = false;
  // B stands before S on purpose, since sorting by quality would put the chain ahead of the sword.
  p->RewardList = {{kSword, 1, Q::B}, {kChain, 1, Q::S}};
  p->items = {{kMirror, 2}, {kSoulSS, 1}};
  const int saves = Store().saveRequests;
  auto view = Open(p);
  EXPECT_EQ(Shown(*view), (std::vector<int>{kSword, kChain, kMirror, kSoulSS}));
  EXPECT_EQ(Held(kSword) + Held(kChain) + Held(kMirror) + Held(kSoulSS), 0);
  EXPECT_EQ(Store().saveRequests, saves);
}

TEST_F(GainsDialogTest, CellsShowNameCountFrameAndThePieceTagOfSouls) {
  auto p = std::make_shared<GainsDialogViewParam>();
  p->IsAddItems = false;
  // Sorting is still on; the soul outranks the chain, so cell 0 is the soul and cell 1 the chain.
  p->items = {{kSoulSS, 3}, {kChain, 7}};
  auto view = Open(p);
  auto cells = view->ControllerAs<GainsDialogViewController>()->itemGainsScrollView->Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->itemTitle->text(), "<color=#FF4343>无面</color>");
  EXPECT_EQ(cells[0]->itemNum->text(), "3");
  EXPECT_TRUE(cells[0]->tagImage->sceneObject()->activeSelf());
  EXPECT_EQ(GameTest::SpriteName(cells[0]->tagImage), "Piece_1_4");
  EXPECT_EQ(GameTest::SpriteName(cells[0]->itemBG), "ItemFrame_1_4");
  // The tag belongs to souls only, so the chain's cell must hide it.
  EXPECT_FALSE(cells[1]->tagImage->sceneObject()->activeSelf());
  EXPECT_EQ(GameTest::SpriteName(cells[1]->itemBG), "ItemFrame_1_3");

  cells[1]->TipBtn->onClick().Invoke();
  Pump(10);
  auto tip = UIManager::Instance()->GetSingletonView<App::Runtime::View::CommonItemTipView>();
  ASSERT_NE(tip, nullptr);
  // The tip is checked through the parameter it was opened with, which holds the id of the pressed
  // cell and a fixed position.
  auto tipParam = tip->ParamAs<App::Runtime::View::CommonItemTipViewParam>();
  EXPECT_EQ(tipParam->ItemId, kChain);
  EXPECT_EQ(tipParam->pos, (Engine::Vector3{0, 150, 0}));
}

TEST_F(GainsDialogTest, TheCallbackRunsOnceWhenItsDialogCloses) {
  int first = 0;
  int second = 0;
  auto p1 = std::make_shared<GainsDialogViewParam>();
  p1->CallBack = [&first] { ++first; };
  auto p2 = std::make_shared<GainsDialogViewParam>();
  p2->CallBack = [&second] { ++second; };
  auto lower = Open(p1);  // empty: an empty grid, the button works
  auto upper = Open(p2);
  EXPECT_EQ(OpenDialogs(), 2u);
  // The dialog opened later must lie on top, or its button could not be reached.
  EXPECT_GT(upper->SortingOrder(), lower->SortingOrder());

  upper->ControllerAs<GainsDialogViewController>()->sureButton->onClick().Invoke();
  Pump(30);
  EXPECT_EQ(second, 1);
  // Closing the upper dialog must leave the callback of the one below alone.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(OpenDialogs(), 1u);

  UIManager::Instance()->CloseView<GainsDialogView>();  // closed another way
  Pump(30);
  // The button was not used here, so the callback depends on the closing and not on the press.
  EXPECT_EQ(first, 1);
  // Still 1: the second closing must not run the callback of a dialog that is already gone.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(OpenDialogs(), 0u);
}

TEST_F(GainsDialogTest, TheGameCoreOpensItThroughItsSeam) {
  auto* seam = App::Runtime::Seams::GainsDialog::Get();
  ASSERT_NE(seam, nullptr);
  auto p = std::make_shared<GainsDialogViewParam>();
  p->items = {{kSword, 4}};
  // The seam hands back no view to wait for, so the test pumps frames and then counts the open
  // dialogs.
  seam->Show(p);
  Pump(10);
  EXPECT_EQ(OpenDialogs(), 1u);
  // This way in credits the items just as opening the view directly does.
  EXPECT_EQ(Held(kSword), 4);
}

}  // namespace
}  // namespace SystemsTest
