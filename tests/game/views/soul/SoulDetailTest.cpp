// The soul detail popup in its three modes: what each shows, the panel's
// height, and the unequip, equip and sale paths, each of which takes the
// soul out of the bag before it pays or equips.
#include "game/views/soul/SoulDetailedView.h"
#include "tests/game/views/treasure/DetailFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// The popup is shown by soul id and mode: 1 only informs, 2 is for a soul on the hero with unequip
// and sale, 3 is for a copy in the bag with equip and sale. The tests compare the bag, the soul
// model, the stone count and the sent events after a tap.
class SoulDetailTest : public DetailFixture {
 protected:
  std::shared_ptr<SoulDetailedView> Show(std::int32_t id, int mode) {
    auto p = std::make_shared<SoulDetailedViewParam>();
    p->ID = id;
    p->iType = mode;
    auto view = OpenAndWait<SoulDetailedView>(p);
    Pump(3);
    return view;
  }
  static SoulDetailedViewController* Ctrl(const std::shared_ptr<SoulDetailedView>& v) {
    return v->ControllerAs<SoulDetailedViewController>();
  }
  // Reads each star's own active flag, so a hidden parent would not change the count.
  static int StarsShown(const std::shared_ptr<SoulDetailedView>& v) {
    int n = 0;
    for (const auto& s : Ctrl(v)->StarList) n += s->activeSelf() ? 1 : 0;
    return n;
  }
  static float BgHeight(const std::shared_ptr<SoulDetailedView>& v) {
    return dynamic_cast<Engine::RectTransform*>(Ctrl(v)->Bg->transform())->sizeDelta().y;
  }
  // This is an item id from the life's bag, matched with getSoulBaseCfgById. The conversion tests
  // use ids of the soul table with getSoulBaseCfg instead, and the two should not be mixed.
  static std::int32_t Soul() { return LifeItemOfKind(1)->ID(); }
  // 440, 108 with buttons, the set text and 6 a set, twice the talents' descriptions.
  static float Expected(const std::shared_ptr<SoulDetailedView>& v, bool buttons) {
    auto* c = Ctrl(v);
    float h = SoulDetailedView::kBaseHeight + (buttons ? SoulDetailedView::kButtonsHeight : 0.0f);
    int sets = 0;
    // Only ids with a row in the set table count, as an id without one adds no spacing.
    for (std::int32_t id : Souls().getSoulBaseCfgById(v->Param()->ID)->FettersID())
      sets += ZEL::App::Config::ConfigManager::Tables().Fetters().GetOrDefault(id) != nullptr ? 1 : 0;
    // With two sets, buttons and a set text 60 high this gives 440 + 108 + 60 + 12 = 620 before
    // the talents are added.
    h += c->fetterText->preferredHeight() + 6.0f * static_cast<float>(sets);
    for (int i = 0; i < c->TalentContent->childCount(); ++i) {
      Engine::SceneObject* row = c->TalentContent->GetChild(i)->sceneObject();
      // The template row stays among the children, and rows of an earlier showing can still hang
      // there after being destroyed. Counting either would make the expected height too large.
      if (row == c->TalenTextRoot.Get() || row->IsDestroyed()) continue;
      // The second text of a row is its description, and only that one enters the height.
      h += 2.0f * row->GetComponentsInChildren<Engine::Text>()[1]->preferredHeight();
    }
    return h;
  }
};

TEST_F(SoulDetailTest, ModesShowTheirButtonsAndThePanelFollowsTheHeightRule) {
  StartWithPlayScreen();
  const std::int32_t soul = Soul();
  auto view = Show(soul, 1);
  auto* c = Ctrl(view);
  EXPECT_FALSE(c->SellBtn->transform()->parent()->sceneObject()->activeSelf()) << "mode 1 has no button row";
  EXPECT_EQ(StarsShown(view), 1) << "a soul not held shows one star";
  const float info = BgHeight(view);
  EXPECT_FLOAT_EQ(info, Expected(view, false));
  EXPECT_EQ(view->TalentRows(), static_cast<int>(Souls().getSoulTalentCfgListByID(soul, SoulModel().getSoulLevel(soul)).size()));

  // The first copy puts the soul on the hero with one star and each further copy adds a star, so
  // it now has three.
  for (int i = 0; i < 3; ++i) Souls().AddSoulItem(soul);
  view = Show(soul, 2);
  c = Ctrl(view);
  EXPECT_TRUE(c->SellBtn->transform()->parent()->sceneObject()->activeSelf());
  EXPECT_EQ(c->EquipBtn->transform()->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text(), SoulDetailedView::kUnequip);
  EXPECT_EQ(StarsShown(view), 3);
  EXPECT_FLOAT_EQ(BgHeight(view), Expected(view, true));
  const auto& prices = Souls().getSoulBaseCfgById(soul)->SellPriceList();
  // Prices are listed by star, starting at one star: three stars read index 2, and a list shorter
  // than that gives 0.
  EXPECT_EQ(c->SellPrice->text(), std::to_string(prices.size() >= 3 ? prices[2] : 0));
  EXPECT_EQ(view->TalentRows(), static_cast<int>(Souls().getSoulTalentCfgListByID(soul, SoulModel().getSoulLevel(soul)).size()))
      << "the rows of the earlier showing are gone";

  // The hero still has the soul at three stars, but mode 3 is about the single copy in the bag, so
  // both the stars and the price are those of one star.
  view = Show(soul, 3);
  EXPECT_EQ(StarsShown(view), 1) << "in the bag only the first star";
  EXPECT_EQ(Ctrl(view)->SellPrice->text(), std::to_string(prices.empty() ? 0 : prices.front()));
  EXPECT_NE(Ctrl(view)->EquipBtn->transform()->Find("Text")->sceneObject()->GetComponent<Engine::Text>()->text(),
            SoulDetailedView::kUnequip)
      << "a cached popup gets its equip label back";
}

TEST_F(SoulDetailTest, UnequipPutsStarManyCopiesIntoTheBagAndTellsThePlayScreen) {
  StartWithPlayScreen();
  const std::int32_t soul = Soul();
  // Starting from an empty bag, the three copies counted below can only come from the unequip.
  SetHeld(soul, 0);
  for (int i = 0; i < 3; ++i) Souls().AddSoulItem(soul);
  SentEvents events;
  auto view = Show(soul, 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_EQ(Held(soul), 3);
  EXPECT_FALSE(SoulModel().IsHasSoulById(soul));
  EXPECT_EQ(events.soulsLeft, std::vector<std::int32_t>{soul});
  EXPECT_TRUE(!IsOpen<SoulDetailedView>());
}

// Every way a soul leaves the bag or the hero, with the bag's copy there or
// already gone: nothing is paid or equipped for a copy that is not there.
TEST_F(SoulDetailTest, SalesAndEquipsFromTheBagTakeTheSoulFirst) {
  StartWithPlayScreen();
  const std::int32_t soul = Soul();
  const std::int32_t price = Souls().getSoulBaseCfgById(soul)->SellPriceList().front();
  struct Case {
    const char* name;
    bool sell;
    bool copyGone;
    // The stone and the bag count expected afterwards. The bag ends at 0 in each case, since the
    // copy is either used or was gone before the tap.
    std::int32_t gold, bag;
    bool bought;
  };
  const Case cases[] = {
      {"sell", true, false, price, 0, false},
      {"sell a copy already gone", true, true, 0, 0, false},
      {"equip", false, false, 0, 0, true},
      {"equip a copy already gone", false, true, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // An equip case can leave the soul on the hero, so it is taken off before each case to give
    // all of them the same start.
    Souls().RemoveSoulItem(soul, false);
    SetHeld(soul, 1);
    RunState().SetStone(0);
    // Created inside the loop, so each case counts only its own events and stops listening when it
    // ends.
    SentEvents events;
    auto view = Show(soul, 3);
    // The copy goes only after the popup has opened with it, so the tap itself must find out that
    // it is missing.
    if (k.copyGone) SetHeld(soul, 0);
    Tap(k.sell ? Ctrl(view)->SellBtn : Ctrl(view)->EquipBtn, 3);
    EXPECT_EQ(RunState().stone(), k.gold);
    EXPECT_EQ(Held(soul), k.bag);
    EXPECT_EQ(!events.bought.empty(), k.bought);
    if (k.copyGone) {
      EXPECT_TRUE(Toasted("使用物品失败"));
    }
    // The popup closes on failure as well as on success.
    EXPECT_TRUE(!IsOpen<SoulDetailedView>());
    Pump(3);
  }
}

TEST_F(SoulDetailTest, EquipRefusesWithoutAPlaceOrAtTheTopStar) {
  StartWithPlayScreen();
  const std::int32_t soul = Soul();
  SetHeld(soul, 1);
  // With -1 the play screen double reports no free place. The refusal must keep the copy in the
  // bag and the popup open.
  places->soulPlace = -1;
  SentEvents events;
  auto view = Show(soul, 3);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(Toasted(SoulDetailedView::kNoPlace));
  EXPECT_EQ(Held(soul), 1);
  EXPECT_FALSE(!IsOpen<SoulDetailedView>());

  Souls().AddSoulItem(soul);  // held below the top star: the star can rise without a place
  // The same popup is tapped again without being reopened, so the decision is made from the model
  // at the tap and not from what was true at opening.
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_EQ(events.bought, std::vector<std::int32_t>{soul});
  EXPECT_EQ(Held(soul), 0);

  while (!SoulModel().IsCanSoulUpStar(soul)) Souls().AddSoulItem(soul);
  // IsCanSoulUpStar turns true once the top star is reached, so the loop above leaves the soul
  // there. There is still no free place, yet the answer is the top star message.
  SetHeld(soul, 1);
  view = Show(soul, 3);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(Toasted(SoulDetailedView::kTopStar));
  EXPECT_EQ(Held(soul), 1);
  // Still the one event of the earlier equip: neither the refusal nor adding copies directly to
  // the system sends another.
  EXPECT_EQ(events.bought.size(), 1u);
}

TEST_F(SoulDetailTest, SellingAnEquippedSoulTellsThePlayScreenAndPaysItsStar) {
  StartWithPlayScreen();
  const std::int32_t soul = Soul();
  // A single copy means one star, so the sale pays the first entry of the price list.
  Souls().AddSoulItem(soul);
  RunState().SetStone(0);
  SentEvents events;
  auto view = Show(soul, 2);
  Tap(Ctrl(view)->SellBtn, 3);
  // The popup reports the soul by event, which is how the play screen learns that it has left the
  // hero.
  EXPECT_EQ(events.soulsLeft, std::vector<std::int32_t>{soul});
  EXPECT_FALSE(SoulModel().IsHasSoulById(soul));
  EXPECT_EQ(RunState().stone(), Souls().getSoulBaseCfgById(soul)->SellPriceList().front());
}

}  // namespace
}  // namespace SoulScreensTest
