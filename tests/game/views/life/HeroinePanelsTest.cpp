// The heroine info panels: the choice screen's info panel with its gain
// lines and stage-effect list, the stage rows lit or greyed by their flags,
// the sliding side panel and the conversation bubble's press catcher.
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineInfoPanels.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

class HeroinePanelsTest : public GameTest::ScreenFixture {
 protected:
  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns one. Each caller therefore asserts on the view itself before using it.
  std::shared_ptr<HeroineSelectView> OpenChoice() {
    Start();
    auto view = OpenAndWait<HeroineSelectView>();
    EXPECT_NE(view, nullptr);
    return view;
  }
  static PartnerModel& Partners() { return *QXArchitecture::Interface().GetModel<PartnerModel>(); }
  // Turns the label's colour into the "#848484" form, so that the tables below can hold plain
  // strings.
  static std::string Hex(const Engine::Ref<Engine::Text>& text) {
    return "#" + Engine::HtmlColor::ToRGB(text->color());
  }
};

TEST_F(HeroinePanelsTest, TheInfoPanelShowsThePicksGainsAndHerStageRowsAndHidesThemAgain) {
  auto view = OpenChoice();
  ASSERT_NE(view, nullptr);
  auto* c = view->ControllerAs<HeroineSelectViewController>();
  ASSERT_TRUE(c->partnerEffectListAdapter && c->showSelectFemaleInfo);
  EXPECT_FALSE(ViewKit::IsActive(c->partnerEffectListAdapter));
  const std::int32_t pick = view->PartnerID();
  // Favour enough for every stage, so that her gains are not 0.
  Partners().partnerFavorability[pick] = 1000000;
  // Stages are confirmed before gains, and both before the tap, because the panel is filled from
  // the model when it opens.
  Partners().ConfirmPartnersStage();
  Partners().ConfirmPartnersGains();
  Tap(c->wenhao);

  UIShowSelectFemaleInfo& panel = *c->showSelectFemaleInfo;
  EXPECT_TRUE(panel.sceneObject()->activeSelf());
  EXPECT_TRUE(ViewKit::IsActive(panel.femaleMask));
  ASSERT_TRUE(ViewKit::IsActive(c->partnerEffectListAdapter));
  // The list holds her effect rows; the shown cells are filled from them.
  const auto rows = Partners().SetPartnerEfffectDesByPartnerID(pick);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(c->partnerEffectListAdapter->Items(), rows);
  // ShownRow gives the cell object and not the data row, so the labels checked here are the ones
  // on the screen.
  UIFemaleInfoDefineShow* first = c->partnerEffectListAdapter->ShownRow(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->HeartText->text(), rows[0]->StageName());
  EXPECT_EQ(first->condition1->text(), "1." + rows[0]->FirstPredicationDescription());
  // The sixteen lines: her role gains while the choice screen is open; ZS
  // and ZSP are health.
  auto gains = HeroineRoleGains(Partners(), pick);
  // Each format has "{0}" where the number goes: "血量 +{0}" with 120 reads "血量 +120". A format
  // without the mark would make replace throw, since find would return npos.
  for (std::size_t i = 0; i < kHeroineGainLines.size(); ++i) {
    std::string expected = kHeroineGainLines[i].format;
    expected.replace(expected.find("{0}"), 3, std::to_string(gains[kHeroineGainLines[i].attr]));
    EXPECT_EQ(panel.texts[i]->text(), expected) << kHeroineGainLines[i].element;
  }
  EXPECT_EQ(panel.texts[4]->text().rfind("血量 +", 0), 0u);
  EXPECT_EQ(panel.texts[12]->text().rfind("血量 +", 0), 0u);
  EXPECT_EQ(panel.HerorineName->text(), Partners().GetCurPartnerDefineByPartnerID(pick)->PartnerName());
  // Her figure loads and plays.
  for (int i = 0; i < 30 && panel.femaleFigure->data() == nullptr; ++i) Pump();
  // The figure arrives some frames after the panel, so the loop above waits up to 30 frames and
  // stops as soon as the data is there.
  EXPECT_NE(panel.femaleFigure->data(), nullptr);

  Tap(panel.close);
  EXPECT_FALSE(panel.sceneObject()->activeSelf());
  EXPECT_FALSE(ViewKit::IsActive(panel.femaleMask));
  EXPECT_FALSE(ViewKit::IsActive(c->partnerEffectListAdapter));
}

TEST_F(HeroinePanelsTest, StageRowsAreLitOrGreyedByTheirTwoFlags) {
  auto view = OpenChoice();
  ASSERT_NE(view, nullptr);
  auto* c = view->ControllerAs<HeroineSelectViewController>();
  Tap(c->wenhao);
  UIFemaleInfoDefineShow* cell = c->partnerEffectListAdapter->ShownRow(0);
  ASSERT_NE(cell, nullptr);
  // The favour title and gains are refreshed only on a cell with the general block, so the colours
  // below need this to be true.
  ASSERT_TRUE(cell->isGeneral);
  // A copy, so that the changed second condition stays out of the rows the adapter holds.
  PartnerModel::PartnerDefine row = *c->partnerEffectListAdapter->Items().at(0);
  row.SecondPredicationDescription() = "看过她的故事";

  const std::string white = "#FFFFFF", grey = "#848484", yellow = "#F3C726", light = "#F2E2AF";
  struct Case {
    bool c1, c2;
    std::string favTitle, fav, condTitle, cond1, cond2, plotTitle, plot;
    bool greyHeart;
  };
  // The first flag colours the favour block and the first condition and decides the heart; the
  // second flag colours the second condition. The condition title lights up with either flag, the
  // plot block only with both.
  const Case cases[] = {
      {false, false, grey, grey, grey, grey, grey, grey, grey, true},
      // Her stage reached, her plots not all seen.
      {true, false, yellow, white, light, white, grey, grey, grey, false},
      {false, true, grey, grey, light, grey, white, grey, grey, true},
      {true, true, yellow, white, light, white, white, light, white, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "c1 " << k.c1 << " c2 " << k.c2);
    // The same cell is refilled for every case, so each update has to set its colours in both
    // directions. The third case, for example, must take back the yellow and white left by the
    // second.
    cell->UpdateContent(row, PartnerConditionFlags{k.c1, k.c2});
    EXPECT_EQ(cell->favorabilityTitle->text(), "【通用属性】");
    EXPECT_EQ(cell->conditionTitle->text(), "【解锁条件】");
    EXPECT_EQ(cell->plotGainsTitle->text(), "【激活效果】");
    EXPECT_EQ(cell->condition2->text(), "2.看过她的故事");
    EXPECT_EQ(Hex(cell->favorabilityTitle), k.favTitle);
    EXPECT_EQ(Hex(cell->favorabilityGains), k.fav);
    EXPECT_EQ(Hex(cell->conditionTitle), k.condTitle);
    EXPECT_EQ(Hex(cell->condition1), k.cond1);
    EXPECT_EQ(Hex(cell->condition2), k.cond2);
    EXPECT_EQ(Hex(cell->plotGainsTitle), k.plotTitle);
    EXPECT_EQ(Hex(cell->plotGains), k.plot);
    EXPECT_EQ(cell->InactivateHeart->sceneObject()->activeSelf(), k.greyHeart);
  }
  // A blank second condition has no "2.".
  row.SecondPredicationDescription() = "  ";
  cell->UpdateContent(row, PartnerConditionFlags{true, true});
  // Blank includes a text of spaces only: it is shown unchanged, with no number in front.
  EXPECT_EQ(cell->condition2->text(), "  ");
  // A row without the general block leaves it as it was.
  cell->favorabilityGains->SetText("kept");
  cell->isGeneral = false;
  cell->UpdateContent(row, PartnerConditionFlags{true, true});
  EXPECT_EQ(cell->favorabilityGains->text(), "kept");
}

TEST_F(HeroinePanelsTest, TheSidePanelSlidesFromItsStateOnlyAndTheBubbleClosesOnAPress) {
  // The panel is put together by hand from bare objects, with no screen around it. Its x of 100 is
  // the resting place that the later slides are measured against.
  auto panelObject = Engine::SceneObject::Create("Side");
  panelObject->AddComponent<Engine::RectTransform>();
  panelObject->transform()->SetLocalPosition(Engine::Vector3(100, 50, 0));
  auto inner = Engine::SceneObject::Create("Inner");
  inner->AddComponent<Engine::RectTransform>();
  inner->SetParent(panelObject.get(), false);
  // Starts inactive, so that the check after OnShowInfoClick proves the panel switches its
  // children on.
  inner->SetActive(false);
  auto slideButton = Engine::SceneObject::Create("Arrow");
  slideButton->AddComponent<Engine::RectTransform>();
  auto mark = Engine::SceneObject::Create("Mark");
  mark->AddComponent<Engine::RectTransform>();
  mark->SetParent(slideButton.get(), false);
  auto* side = panelObject->AddComponent<HeroineInfo>();
  // Set before the first frames are pumped, because the arrow's child is expected to be hidden by
  // the time they have run.
  side->ButtonTransform = slideButton->transform();
  Pump(2);
  EXPECT_FALSE(mark->activeSelf());
  auto x = [&] { return panelObject->transform()->localPosition().x; };

  // isShow is still false, so both hiding calls must leave the panel alone. If they moved it, x
  // would no longer be 100 after the pump.
  side->OnHideInfoClick();  // hidden already: nothing
  side->OnHideOrShowInfoClickCheck();
  Pump(20);
  EXPECT_FLOAT_EQ(x(), 100.0f);

  side->OnShowInfoClick();
  EXPECT_TRUE(side->isShow);
  EXPECT_TRUE(inner->activeSelf());
  Pump(5);
  // Five frames are 0.1 s here, so the slide of 1080 units from 100 to 1180 is caught on its way.
  // The next 20 frames are more than it needs to finish.
  EXPECT_GT(x(), 100.0f);
  EXPECT_LT(x(), 1180.0f);  // still on its way after 0.1 s
  Pump(20);
  EXPECT_FLOAT_EQ(x(), 1180.0f);
  EXPECT_TRUE(mark->activeSelf());
  side->OnShowInfoClick();  // shown already: nothing
  Pump(20);
  EXPECT_FLOAT_EQ(x(), 1180.0f);

  // The check parks it at 537, not at its rest.
  side->OnHideOrShowInfoClickCheck();
  Pump(20);
  EXPECT_FLOAT_EQ(x(), 537.0f);
  EXPECT_FALSE(side->isShow);
  EXPECT_FALSE(mark->activeSelf());

  // This slide starts from 537 and not from the resting place. Ending at 100 after the close shows
  // that the end points are fixed: moving by 1080 each way would bring the panel back to 537.
  side->OnShowInfoClick();
  Pump(20);
  side->OnClickCloseBtn();  // not a new-open panel: slides back
  Pump(20);
  EXPECT_FLOAT_EQ(x(), 100.0f);
  EXPECT_FALSE(inner->activeSelf());
  // With isNewOpen set, the close button switches the whole object off at once, so no frames are
  // pumped before the check.
  side->isNewOpen = true;
  side->OnClickCloseBtn();
  EXPECT_FALSE(panelObject->activeSelf());

  auto bubble = Engine::SceneObject::Create("Bubble");
  auto catcher = Engine::SceneObject::Create("Catcher");
  auto* close = catcher->AddComponent<CloseFemaleConversation>();
  // Only a plain pointer is handed over. The test's own handle keeps the bubble alive until the
  // press has been checked.
  close->NeedToCloseObject = bubble.get();
  Engine::PointerEventData press(nullptr);
  close->OnPointerDown(press);
  EXPECT_FALSE(bubble->activeSelf());
  EXPECT_FALSE(catcher->activeSelf());
}

TEST_F(HeroinePanelsTest, ThePickedHeroinesFavourGainsReachTheHeroTwiceAndHerPlotGainsOnce) {
  // Her pick adds her role gains; the assignment then adds every heroine's
  // stage gains (totalGains) under the same key.
  Start();
  auto& partners = Partners();
  auto view = OpenAndWait<HeroineSelectView>();
  ASSERT_NE(view, nullptr);
  const std::int32_t pick = view->PartnerID();
  partners.SetPartnerEfffectDesByPartnerID(pick);
  // Taken before the next button is tapped, because these are her role gains while the choice
  // screen is open.
  auto pickGains = HeroineRoleGains(partners, pick);
  Tap(view->ControllerAs<HeroineSelectViewController>()->gonextButtonn);
  auto assign = WaitFor<AssignAttrView>();
  ASSERT_NE(assign, nullptr);
  auto* a = assign->ControllerAs<AssignAttrViewController>();
  // Entering needs every point spent and a soul chosen, so both are done before the enter button
  // is tapped.
  Tap(a->buttonRandomAssign);
  ASSERT_FALSE(assign->SoulItemList().empty());
  assign->SoulItemList()[0]->sceneObject()->GetComponent<Engine::Button>()->Press();
  Pump();
  Tap(a->buttonEnter, 10);
  auto& hero = RunState().AllAttrsCtrl;
  for (AttrType type : {AttrType::ZL, AttrType::ZS, AttrType::WL}) {
    // Both sums are stored under the one Partner key. If her role gain were 10 and totalGains held
    // 25, the entry must read 35. A missing entry counts as 0, which is right only when both parts
    // are 0.
    const std::int32_t* under = hero.GetAttrCtrl(type)->Attrs().Find(AttrSourceKey::Partner);
    const std::int32_t expected = pickGains[type] + GainOf(partners.totalGains, type);
    EXPECT_EQ(under == nullptr ? 0 : *under, expected) << static_cast<int>(type);
  }
}

}  // namespace
}  // namespace LifeScreensTest

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

class HeroineHeadsTest : public GameTest::ScreenFixture {};

TEST_F(HeroineHeadsTest, TheHeadsPageByThreeOnAVirtualisedRowAndATapPicksHerWithTheMarkFollowing) {
  Start();
  auto view = OpenAndWait<HeroineSelectView>();
  ASSERT_NE(view, nullptr);
  auto* c = view->ControllerAs<HeroineSelectViewController>();
  const auto& ids = view->PartnerIDs();
  ASSERT_EQ(ids.size(), 4u);  // the sample content's four heroines
  EXPECT_FALSE(ViewKit::IsActive(c->left));
  EXPECT_TRUE(ViewKit::IsActive(c->right));
  // Looks only through the heads that have objects at the moment; an id with no head on the row
  // counts as not marked.
  auto marked = [&](std::int32_t id) {
    for (NvZhuHeadItem* head : c->adapter->Heads())
      if (head->PartnerID() == id) return head->transform()->Find("Selected")->sceneObject()->activeSelf();
    return false;
  };
  EXPECT_TRUE(marked(view->PartnerID()));

  Tap(c->right);
  // One page to the right moves the index by three, from 0 to 3. With four heroines that is the
  // last one, so the right arrow goes and the left one appears.
  EXPECT_EQ(view->CurSelectedIndex(), 3);
  EXPECT_TRUE(ViewKit::IsActive(c->left));
  EXPECT_FALSE(ViewKit::IsActive(c->right));
  EXPECT_EQ(c->adapter->FirstShown(), 3);
  // The fourth head is on the row now; a tap picks her and the mark moves.
  NvZhuHeadItem* fourth = nullptr;
  for (NvZhuHeadItem* head : c->adapter->Heads())
    if (head->PartnerID() == ids[3]) fourth = head;
  ASSERT_NE(fourth, nullptr);
  // Remembered before the press, because PartnerID changes with it and the old head's mark has to
  // be checked afterwards.
  const std::int32_t before = view->PartnerID();
  fourth->Button()->Press();
  Pump(3);
  EXPECT_EQ(view->PartnerID(), ids[3]);
  EXPECT_TRUE(marked(ids[3]));
  EXPECT_FALSE(marked(before));
  // Only the heads near the row's viewport have objects.
  EXPECT_LE(c->adapter->list->cellsAlive(), 4);

  Tap(c->left);
  EXPECT_EQ(view->CurSelectedIndex(), 0);
  EXPECT_EQ(view->PartnerID(), ids[3]);  // paging keeps the pick
}

}  // namespace
}  // namespace LifeScreensTest
