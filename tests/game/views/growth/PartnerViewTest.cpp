/*
 * Drives the heroine screen with taps, holds and pumped frames, then compares what its controller
 * shows with the model and the inventory. A gift lowers the held count of the pressed card's item
 * and raises the heroine's favour in the model, and the favour text and gift list follow. The
 * fixture keeps the model and the controller of the opened screen, so a test opens the screen
 * before it looks up a card. Tests that write favour straight into the model confirm the stages
 * afterwards and refresh an open screen last. Further cases cover head paging, the music level and
 * two other screens that read the same model.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ui/audio/AudioManager.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/PartnerSystem.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/partner/PartnerListView.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/setup/HeroineInfoPanels.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/ViewTaps.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using App::Runtime::View::GiftItemHolder;
using App::Runtime::View::HeroineInfoView;
using App::Runtime::View::HeroineInfoViewController;
using App::Runtime::View::PartnerListView;
using App::Runtime::View::PartnerListViewController;
using App::Runtime::View::PartnerView;
using App::Runtime::View::PartnerViewController;

constexpr std::int32_t kComb = 610101;   // +10, a favourite of 1001 (counts double)
constexpr std::int32_t kLamp = 610102;   // +20, not hers

class PartnerViewTest : public GameTest::ScreenFixture {
 protected:
  // A fatal assertion in here keeps the test body from running, so the tests use the model without
  // checking it again.
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    model = QXArchitecture::Interface().GetModel<PartnerModel>();
    ASSERT_NE(model, nullptr);
  }
  // Also sets c, which is null until this has run; CardOf and the tests read through c unchecked,
  // so the screen has to be opened first.
  std::shared_ptr<PartnerView> Open() {
    auto view = OpenAndWait<PartnerView>();
    c = view->ViewObject()->GetComponent<PartnerViewController>();
    return view;
  }
  // Finds a card by the item its button would use, among the cards now shown. Null means that no
  // shown card has the item. Look the card up again after a change to the list, since cards are
  // refilled with other items.
  GiftItemHolder* CardOf(std::int32_t id) {
    for (GiftItemHolder* h : c->GiftsScrollView->Shown())
      if (h->buttonHelper && h->buttonHelper->itemID == id) return h;
    return nullptr;
  }
  // An item that is used up has no record in the inventory at all, so a null record counts as 0.
  static std::int32_t Held(std::int32_t id) {
    Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }
  // A missing text gives a string that matches no expected label, so the check fails with a
  // readable message instead of reading through an empty reference.
  static std::string TextOf(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  // The cast is unchecked: pass only objects whose transform is a RectTransform.
  static float X(Engine::SceneObject* o) {
    return static_cast<Engine::RectTransform*>(o->transform())->anchoredPosition().x;
  }

  PartnerModel* model = nullptr;
  PartnerViewController* c = nullptr;
};

TEST_F(PartnerViewTest, TheScreenShowsTheFirstHeroineWithHerStageMarksAndSwitchesByHead) {
  auto view = Open();
  const auto& ids = model->PartnerIds();
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(view->PartnerID(), ids.front());
  // 1001: thresholds 100, 200, 400, 800, 0 (1500 in all).
  const char* names[] = {"萍水相逢", "点头之交", "并肩同行", "生死相托", "灵犀相通"};
  // Each mark stands at the sum of the thresholds before it, over 1500: 0, 100, 300, 700 and 1500.
  // So the second is 100 / 1500 = 6.666667%, and the fourth 700 / 1500 = 46.666668%, with the last
  // digit as single precision prints it.
  const char* percents[] = {"0%", "6.666667%", "20%", "46.666668%", "100%"};
  // The same fractions along a bar 1023 units wide: the third mark is at 300 / 1500 * 1023 =
  // 204.6.
  const float xs[] = {0.0f, 100.0f / 1500.0f * 1023.0f, 300.0f / 1500.0f * 1023.0f, 700.0f / 1500.0f * 1023.0f, 1023.0f};
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(TextOf(c->stageDesTexts[static_cast<std::size_t>(s)]), names[s]);
    EXPECT_EQ(TextOf(c->stagePercentTexts[static_cast<std::size_t>(s)]), percents[s]);
    EXPECT_NEAR(X(c->scalelines[static_cast<std::size_t>(s)].Get()), xs[s], 0.01f);
    EXPECT_TRUE(c->scalelines[static_cast<std::size_t>(s)]->activeSelf());
  }
  EXPECT_EQ(TextOf(c->favorabilityText), "0/100");
  EXPECT_FALSE(c->partnerEffectListAdapter->Items().empty());

  // The figure's line, then another heroine by her head: the bubble goes,
  // her marks replace the first one's (her fifth label is hidden).
  Tap(c->nvZhuFigureButton);
  EXPECT_TRUE(c->conversation->activeSelf());
  View::FemaleHead* second = c->nvZhuHeadListAdapter->HeadAt(1);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isSelected->activeSelf());
  Tap(second->btn);
  EXPECT_EQ(view->PartnerID(), ids[1]);
  EXPECT_FALSE(c->conversation->activeSelf());
  EXPECT_TRUE(c->nvZhuHeadListAdapter->HeadAt(1)->isSelected->activeSelf());
  EXPECT_FALSE(c->stageDesTexts[4]->sceneObject()->activeSelf());
  EXPECT_EQ(TextOf(c->stageDesTexts[0]), "实验对象");
  // The choice must reach the system too, not just the view, so that code outside this screen sees
  // the same heroine.
  EXPECT_EQ(QXArchitecture::Interface().GetSystem<PartnerSystem>()->currPartnerID, ids[1]);
}

TEST_F(PartnerViewTest, HoldingAGiftGivesThemOneByOneAndAnExhaustedGiftLeavesTheList) {
  ItemHelper::AddItem(kComb, 5, false);
  ItemHelper::AddItem(kLamp, 2, false);
  auto view = Open();
  ASSERT_EQ(c->GiftsScrollView->Data().size(), 2u);
  EXPECT_EQ(c->GiftsScrollView->Data().front().giftID, kComb) << "her favourite first";
  GiftItemHolder* comb = CardOf(kComb);
  ASSERT_NE(comb, nullptr);
  EXPECT_TRUE(comb->doubleTag->activeSelf());
  EXPECT_EQ(TextOf(comb->value), "+10") << "shown without the doubling";

  // A tap gives one (doubled: +20).
  comb->buttonHelper->longPress->onClick().Invoke();
  Pump(1);
  EXPECT_EQ(Held(kComb), 4);
  // The comb's +10 counts double for 1001, so one tap makes 20, although the card's label stays at
  // +10.
  EXPECT_EQ(model->partnerFavorability[1001], 20);
  EXPECT_EQ(TextOf(c->favorabilityText), "20/100");
  // The archive's record holds the count that matches the favour.
  const std::int32_t* recorded = ItemHelper::GetItemSaveData().Data().Find(kComb);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(*recorded, 4);

  // A hold: none before 0.6 s, then at most one a frame, at least 0.1 s apart.
  auto* press = comb->buttonHelper->longPress.Get();
  ZelTest::PressDown(press);
  // lastFrame starts far below zero so that the first gift's distance, at least 100 frames, can't
  // pass for the smallest gap between two gifts.
  int most = 0, given = 0, lastFrame = -100, closest = 1000;
  // Ends when the combs run out, or after 120 frames (2 s) so that a hold that gives nothing fails
  // below instead of looping forever.
  for (int f = 0; f < 120 && Held(kComb) > 0; ++f) {
    const std::int32_t before = Held(kComb);
    Pump(1, 1.0f / 60.0f);
    const int now = before - Held(kComb);
    most = std::max(most, now);
    if (now > 0) {
      // f counts from 0, so f = 35 is the 36th frame, and 36 / 60 = 0.6 s is the earliest moment a
      // held press may give.
      EXPECT_GE(f, 35) << "before the long press";
      closest = std::min(closest, f - lastFrame);
      lastFrame = f;
      given += now;
    }
  }
  ZelTest::PressUp(press);
  Pump(2);
  EXPECT_EQ(given, 4);
  EXPECT_LE(most, 1);
  // 0.1 s at 60 frames a second is 6 frames.
  EXPECT_GE(closest, 6) << "0.1 s apart at 60 frames a second";
  EXPECT_EQ(ItemHelper::GetItem(kComb), nullptr);
  ASSERT_EQ(c->GiftsScrollView->Data().size(), 1u) << "the list is rebuilt without it";
  EXPECT_EQ(c->GiftsScrollView->Data().front().giftID, kLamp);
  EXPECT_LE(view->GiftButtons().size(), 2u) << "each card registers once, however often it is refilled";
  // The tap gave 20 and the four held gifts 4 * 20 = 80, which makes 100.
  EXPECT_EQ(model->partnerFavorability[1001], 100);
}

TEST_F(PartnerViewTest, AStageReachedPlaysItsEffectAndLineAndAFullHeroineRefusesGifts) {
  ItemHelper::AddItem(kLamp, 10, false);
  auto view = Open();
  // Ten short of the first threshold of 100, so that a single lamp crosses it. The write bypasses
  // the gift path, hence the stage is confirmed and the screen refreshed by hand.
  model->partnerFavorability[1001] = 90;
  model->ConfirmPartnersStage();
  view->RefreshPartnerFavorability(1001);
  GiftItemHolder* lamp = CardOf(kLamp);
  ASSERT_NE(lamp, nullptr);
  lamp->buttonHelper->longPress->onClick().Invoke();
  Pump(1);
  // The lamp is no favourite of hers and counts once: 90 + 20 = 110, which is past 100 and short
  // of the next stage at 300.
  EXPECT_EQ(model->GetCurPartnerStageByPartnerID(1001), 1);
  ASSERT_TRUE(c->loveEffectBig->sceneObject()->activeSelf());
  auto entry = c->loveEffectBig->GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name(), "Love2");
  EXPECT_FALSE(entry->loop);
  ASSERT_TRUE(c->conversation->activeSelf());
  const auto& lines = model->GetCurPartnerDefineByPartnerID(1001)->Conversations();
  EXPECT_NE(std::find(lines.begin(), lines.end(), TextOf(c->conversationText)), lines.end()) << "a line of the new stage";
  // Turns the effect's length in seconds into frames at 60 a second, with 5 more as slack for the
  // frame on which it ends.
  Pump(static_cast<int>(c->loveEffectBig->AnimationDuration("Love2") * 60.0f) + 5);
  EXPECT_FALSE(c->loveEffectBig->sceneObject()->activeSelf()) << "hidden when done";

  // At her last stage: "已满级", and no gift is taken.
  model->partnerFavorability[1001] = 1500;
  // 1500 is the sum of 100, 200, 400 and 800, so confirming puts her at her last stage.
  model->ConfirmPartnersStage();
  view->RefreshPartnerFavorability(1001);
  EXPECT_EQ(TextOf(c->favorabilityText), "已满级");
  const std::int32_t held = Held(kLamp);
  CardOf(kLamp)->buttonHelper->longPress->onClick().Invoke();
  Pump(1);
  // The refusal must come before the item is taken: the count is unchanged, and the toast is the
  // only result.
  EXPECT_EQ(Held(kLamp), held);
  EXPECT_EQ(Toasts().back(), PartnerView::kFull);
}

TEST_F(PartnerViewTest, HeadsPageByThreeAndAnEmptyConversationListSaysNothing) {
  struct Case {
    int selected, count, first;
    bool left, right;
  };
  // Seven heroines: pages at 0, 3 and 6.
  for (const Case& k : {Case{0, 7, 0, false, true}, Case{3, 7, 3, true, true}, Case{6, 7, 6, true, false},
                        Case{9, 7, 6, true, false}, Case{2, 7, 0, false, true}, Case{0, 3, 0, false, false},
                        Case{0, 4, 0, false, true}}) {
    SCOPED_TRACE(std::to_string(k.selected) + " of " + std::to_string(k.count));
    // The first head is the selected index rounded down to a multiple of 3: 2 gives 0 and 3 gives
    // 3. An index past the end falls back to the last page, so 9 of 7 gives 6. The right arrow
    // needs a head beyond the page: 3 heads have none, 4 have one.
    const auto page = PartnerView::PageOf(k.selected, k.count);
    EXPECT_EQ(page.first, k.first);
    EXPECT_EQ(page.left, k.left);
    EXPECT_EQ(page.right, k.right);
  }
  // With no lines to draw from the result is null, so a caller has to check it before reading the
  // text.
  EXPECT_EQ(PartnerView::DrawConversation({}), nullptr);
  const std::vector<std::string> one{"在。"};
  ASSERT_NE(PartnerView::DrawConversation(one), nullptr);
  EXPECT_EQ(*PartnerView::DrawConversation(one), "在。");

  // The four heroines of the content: the right arrow reaches the second page.
  auto view = Open();
  EXPECT_FALSE(c->left->sceneObject()->activeSelf());
  EXPECT_TRUE(c->right->sceneObject()->activeSelf());
  Tap(c->right);
  // An arrow moves the selection as well as the page: it lands on the first head of the new page,
  // here index 3, the fourth heroine.
  EXPECT_EQ(view->CurSelectedIndex(), 3);
  EXPECT_TRUE(c->left->sceneObject()->activeSelf());
  EXPECT_FALSE(c->right->sceneObject()->activeSelf());
  Tap(c->left);
  EXPECT_EQ(view->CurSelectedIndex(), 0);
}

TEST_F(PartnerViewTest, TheMusicIsLoweredOnceAndBackAtThePlayersSettingOnClose) {
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  if (audio->MusicSource() == nullptr) GTEST_SKIP() << "no music source";
  audio->SetBGMVolume(0.8f);
  auto view = Open();
  Pump(10);
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.8f) << "the player's setting is not written";
  // The lowering acts on the source alone: it plays at 0.4 while the stored setting stays at 0.8.
  EXPECT_FLOAT_EQ(audio->MusicSource()->volume(), 0.4f);
  // The player turns it down meanwhile: the screen never plays above it and
  // closes at the new setting.
  audio->SetBGMVolume(0.3f);
  Pump(10);
  // The new setting is below the lowered level of 0.4, so the source plays at 0.3 itself; it is
  // not lowered a second time.
  EXPECT_FLOAT_EQ(audio->MusicSource()->volume(), 0.3f);
  Tap(c->exitButton, 30);
  EXPECT_FALSE(IsOpen<PartnerView>());
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio->MusicSource()->volume(), 0.3f);
}

TEST_F(PartnerViewTest, TheHeroineListAndThePlayScreensPanelShowEveryHeroine) {
  model->partnerFavorability[1004] = 400;  // past her last threshold
  model->ConfirmPartnersStage();
  auto screen = Open();
  auto list = OpenAndWait<PartnerListView>();
  auto* lc = list->ViewObject()->GetComponent<PartnerListViewController>();
  const auto& rows = lc->partnerListScrollView->Data();
  ASSERT_EQ(rows.size(), model->PartnerIds().size());
  // Row 3 is the fourth and last heroine, the one whose favour was set above.
  View::PartnerItemHolder* last = lc->partnerListScrollView->RowAt(3);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->ID, 1004);
  EXPECT_EQ(TextOf(last->name), model->GetCurPartnerDefineByPartnerID(1004)->PartnerName()) << "her name, not her plate's sprite";
  EXPECT_EQ(TextOf(last->favorability), "好感已满");
  EXPECT_FLOAT_EQ(last->favorabilitySlider->normalizedValue(), 1.0f);
  Tap(last->selfButton, 20);
  EXPECT_FALSE(IsOpen<PartnerListView>());
  // Choosing a row closes the list and switches the heroine screen beneath it, which is why that
  // screen was opened first.
  EXPECT_EQ(screen->PartnerID(), 1004);

  // Despite its name this holds a heroine's ID, not a position in the list.
  model->starSelectedIdex = 1004;
  auto info = OpenAndWait<HeroineInfoView>();
  auto* ic = info->ViewObject()->GetComponent<HeroineInfoViewController>();
  const auto all = View::AllHeroinesRoleGains(*model);
  // The gains are summed over all heroines and may lack this attribute; count is asked first
  // because at throws on a missing key.
  EXPECT_EQ(TextOf(ic->texts[1]), "幸运 +" + std::to_string(all.count(AttrType::XY) ? all.at(AttrType::XY) : 0));
  const auto effects = model->SetPartnerEfffectDesByPartnerID(1004);
  EXPECT_EQ(ic->partnerEffectListAdapter->Items(), effects) << "the chosen heroine's stages only";
}

}  // namespace
}  // namespace LifeScreensTest
