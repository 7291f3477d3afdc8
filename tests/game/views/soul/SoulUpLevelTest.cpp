// The soul level-up screen and its tips, opened from the soul bag's cells.
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "game/views/soul/SoulUpTipsView.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UILayoutCheck.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::CellType;

// The screen is reached by tapping a cell of the bag, so its param is the one the bag builds from
// the model. Level and pieces therefore have to be set before OpenFromBag.
class SoulUpLevelTest : public SoulScreensFixture {
 protected:
  // Opens the bag and taps the soul's cell.
  std::shared_ptr<SoulUpLevelView> OpenFromBag(std::int32_t soul) {
    auto bag = OpenAndWait<GeneralSoulBagView>();
    Pump(3);
    SoulGridView& grid = *bag->ControllerAs<GeneralsoulBagViewController>()->GridView;
    for (std::size_t i = 0; i < grid.Data().size(); ++i) {
      // The type is tested first, so the soul data is read only from valid cells.
      if (grid.Data()[i]->Type() != CellType::VALID || grid.Data()[i]->soulItemData.SoulID != soul) continue;
      // The cell is scrolled into view before its shown item is asked for and tapped.
      grid.list->ScrollTo(static_cast<int>(i));
      Tap(grid.ShownItem(static_cast<int>(i))->goHeroBtn, 5);
      return WaitFor<SoulUpLevelView>();
    }
    // This marks the test as failed but does not stop it, so the caller has to check the null
    // result before using the view.
    ADD_FAILURE() << "no cell of " << soul;
    return nullptr;
  }
  static SoulUpLevelViewController* Ctrl(const std::shared_ptr<SoulUpLevelView>& v) {
    return v->ControllerAs<SoulUpLevelViewController>();
  }
  // A button is shown or hidden through its parent object, so the button's own flag would not
  // tell.
  static bool HolderShown(const Engine::Ref<Engine::Button>& b) { return b->transform()->parent()->sceneObject()->activeSelf(); }
  static std::int32_t FirstSoul() { return ConfigManager::Tables().SoulBase().DataList().front()->ID(); }
  // An item that is not in the bag has no entry, which counts as 0 pieces.
  static std::int32_t Pieces(std::int32_t soul) {
    const Item* i = ItemHelper::GetItem(PieceOf(soul));
    return i != nullptr ? i->LeftNum() : 0;
  }
};

TEST_F(SoulUpLevelTest, ExactlyTheNeededPiecesRaiseTheLevelAndTheTipsShowBeforeAndAfter) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t need = Souls().getCurLevelNeedNum(4);
  // Exactly the cost of the step from level 4: the smallest count that may raise the level,
  // leaving 0 pieces.
  SetSoul(soul, 4, need);
  auto view = OpenFromBag(soul);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Param()->CurHasNum, need);
  EXPECT_EQ(view->Param()->NeedNum, need);
  EXPECT_EQ(Ctrl(view)->progressText->text(), std::to_string(need) + "/" + std::to_string(need));
  // Taken before the tap, because the system computes the attributes from the soul's current level
  // and the old values could not be read afterwards.
  const auto before = Souls().getSoulCurBaseAttrs(soul);

  Tap(Ctrl(view)->upLevelBtn, 5);
  EXPECT_EQ(SoulModel().getSoulLevel(soul), 5);
  EXPECT_EQ(view->Param()->Data.Level, 5);
  EXPECT_EQ(Pieces(soul), 0);
  EXPECT_EQ(Ctrl(view)->levelText->text(), "5");
  // After the rise the text already compares with the cost of the next step, from level 5.
  EXPECT_EQ(Ctrl(view)->progressText->text(), "0/" + std::to_string(Souls().getCurLevelNeedNum(5)));
  auto* bar = dynamic_cast<Engine::RectTransform*>(Ctrl(view)->levelImage->transform());
  // No pieces are left, so the bar has no width at all.
  EXPECT_FLOAT_EQ(bar->sizeDelta().x, 0.0f);

  // The level-up effect plays first; the tips open once its move has ended.
  Engine::SkeletalFigure* effect = Ctrl(view)->skeletonEffect.Get();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->sceneObject()->activeSelf());
  EXPECT_TRUE(effect->IsPlayingOnce());
  EXPECT_FALSE(IsOpen<SoulUpTipsView>());
  // The wait is long because the effect has to run to its end before the tips come.
  auto tips = WaitFor<SoulUpTipsView>(600);
  ASSERT_NE(tips, nullptr) << "the tips open once the effect has played";
  EXPECT_FALSE(effect->sceneObject()->activeSelf());
  auto* t = tips->ControllerAs<SoulUpTipsViewController>();
  EXPECT_EQ(t->leftLabel->text(), "4");
  EXPECT_EQ(t->rightLabel->text(), "5");
  // The left side must show the attributes as they were before the rise, although the model has
  // held level 5 for a while when the tips open.
  EXPECT_EQ(t->leftAttrText->text(), SoulUpTipsView::AttrLines(before));
  EXPECT_EQ(t->rightAttrText->text(), SoulUpTipsView::AttrLines(Souls().getSoulCurBaseAttrs(soul)));
  EXPECT_NE(t->leftAttrText->text(), t->rightAttrText->text());
}

TEST_F(SoulUpLevelTest, TooFewPiecesAndTheTopLevelRefuseAndTheTopLevelLayoutOffersDecomposition) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t top = ConfigManager::Tables().Vertical().MaxSoulLevel();
  SetSoul(soul, 1, 0);
  auto view = OpenFromBag(soul);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(HolderShown(Ctrl(view)->upLevelBtn));
  EXPECT_FALSE(HolderShown(Ctrl(view)->decomposeBtn));
  // With no pieces the button still reacts: it gives the message and leaves the level at 1.
  Tap(Ctrl(view)->upLevelBtn);
  EXPECT_TRUE(Toasted(SoulUpLevelView::kTooFew));
  EXPECT_EQ(SoulModel().getSoulLevel(soul), 1);
  view->OnClickDecompose();  // its button is hidden below the top level
  EXPECT_TRUE(Toasted(SoulUpLevelView::kNotTop));
  // Closed here so that the next opening from the bag builds its param from the new level and
  // pieces.
  UI()->CloseView<SoulUpLevelView>();
  Pump(3);

  // One level below the top with exactly the pieces needed, so a single tap reaches the top and
  // the open screen has to change its layout by itself.
  SetSoul(soul, top - 1, Souls().getCurLevelNeedNum(top - 1));
  view = OpenFromBag(soul);
  Tap(Ctrl(view)->upLevelBtn, 5);
  EXPECT_EQ(SoulModel().getSoulLevel(soul), top);
  EXPECT_FALSE(HolderShown(Ctrl(view)->upLevelBtn));
  EXPECT_FALSE(HolderShown(Ctrl(view)->exchangeBtn));
  EXPECT_TRUE(HolderShown(Ctrl(view)->decomposeBtn));
  // There is no next cost to compare with, so the text names the top level in place of a count.
  EXPECT_EQ(Ctrl(view)->progressText->text(), SoulUpLevelView::kTop);
  auto* bar = dynamic_cast<Engine::RectTransform*>(Ctrl(view)->levelImage->transform());
  EXPECT_FLOAT_EQ(bar->sizeDelta().x, view->BarWidth()) << "full at the top whatever the pieces";
}

TEST_F(SoulUpLevelTest, TheTalentDescriptionsStayOnTheScreen) {
  Start();
  const std::int32_t soul = FirstSoul();
  SetSoul(soul, 20, 0);
  auto view = OpenFromBag(soul);
  ASSERT_NE(view, nullptr);
  Tap(Ctrl(view)->TabTalentList[4], 3);
  // Without rows the check for faults below would pass while looking at nothing.
  ASSERT_GT(view->TalentRows(), 0);
  std::vector<std::string> faults;
  // Each fault is turned into text, so a failure prints what is wrong and not just how many faults
  // there are.
  for (const auto& f : Engine::UILayoutCheck::TextFaults(*view->ViewObject())) faults.push_back(f.Describe());
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

TEST_F(SoulUpLevelTest, TheFirstTabShowsTheTalentsOfTheSoulsOwnBand) {
  Start();
  const std::int32_t soul = FirstSoul();
  // Level 7 lies between two bands and belongs to the lower one, 5, which is the band of tab 1.
  // The first tab must therefore show as many rows as that tab.
  SetSoul(soul, 7, 0);
  auto view = OpenFromBag(soul);
  ASSERT_NE(view, nullptr);
  Pump(2);
  const int own = view->TalentRows();
  EXPECT_EQ(own, static_cast<int>(Souls().getSoulTalentCfgListByID(soul, 7).size()));
  Tap(Ctrl(view)->TabTalentList[1], 3);
  EXPECT_EQ(view->iTalentTab, 1);
  EXPECT_EQ(view->TalentRows(), own) << "level 7 is band 5";
  // Tab 4 shows the band of level 20, whatever the soul's own level is.
  Tap(Ctrl(view)->TabTalentList[4], 3);
  EXPECT_EQ(view->TalentRows(), static_cast<int>(Souls().getSoulTalentCfgListByID(soul, 20).size()));
}

}  // namespace
}  // namespace SoulScreensTest
