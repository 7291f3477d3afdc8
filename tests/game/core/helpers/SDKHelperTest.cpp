/*
 * Checks how a request for a rewarded ad ends in a single yes or no for the caller. A held skip
 * card is offered first through a question; confirming it spends a card, while cancelling it,
 * holding no card or having no dialog leads to the ad behind a waiting spinner. The fixture puts a
 * fake ad in place of the service and gathers the callbacks in a list, so a test sees both the
 * value and the number of answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/Log.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::ItemHelper;
using App::Runtime::SDKHelper;
using App::Runtime::ItemId::SkipAdCard;
using GameTest::FakeAd;
using GameTest::HeadlessScreens;
using ZEL::App::Views::UIManagerExtension;

class SDKHelperTest : public GameTest::GameFixture {
 protected:
  // The fake has to be the current ad service before a test first reaches the architecture, so it
  // is set here and not in Watch.
  void SetUp() override {
    GameFixture::SetUp();
    EnableUi();
    ad = std::make_shared<FakeAd>();
    ZEL::App::Services::IAd::SetCurrent(ad);
  }

  // Asks for the ad and lets the spinner open.
  void Watch(const std::string& place, bool pump = true) {
    SDKHelper::WatchRewardAd([this](bool ok) { answers.push_back(ok); }, place);
    if (pump) Pump(20);
  }
  // An item never gained has no entry in the inventory, so null counts as no cards.
  int CardsHeld() {
    auto* card = ItemHelper::GetItem(SkipAdCard);
    return card == nullptr ? 0 : card->LeftNum();
  }

  std::shared_ptr<FakeAd> ad;
  std::vector<bool> answers;
};

TEST_F(SDKHelperTest, WithoutACardTheAdPlaysBehindTheSpinner) {
  for (bool rewarded : {false, true}) {
    answers.clear();
    ad->requests.clear();
    // Hold keeps the request pending until Finish, which leaves time to see the spinner open and
    // the answer still missing.
    ad->mode = FakeAd::Mode::Hold;
    Watch("广告点7");
    EXPECT_TRUE(Screens().questions.empty());
    ASSERT_EQ(ad->requests.size(), 1u);
    EXPECT_EQ(ad->requests[0].adName, "广告点7");
    EXPECT_EQ(ad->requests[0].placementId, "");  // the first configured placement
    EXPECT_EQ(UIManagerExtension::WaitingCount(), 1);
    EXPECT_TRUE(answers.empty());

    ad->Finish(rewarded);
    EXPECT_EQ(answers, std::vector<bool>{rewarded});
    EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);
  }
}

TEST_F(SDKHelperTest, ACardHeldIsOfferedFirst) {
  // Two cards, so that one is left after the first round and the second round is asked the
  // question again.
  ItemHelper::AddItem(SkipAdCard, 2, false);
  Watch("广告点13");
  ASSERT_EQ(Screens().questions.size(), 1u);
  const auto& q = *Screens().questions[0];
  EXPECT_EQ(q.Title, "是否使用免广告卡？");
  EXPECT_EQ(q.Content, "使用后可跳过本次广告直接获得奖励");
  EXPECT_EQ(q.item, ItemHelper::GetItem(SkipAdCard));
  // Confirmed at once: one card spent, rewarded, no ad, no spinner.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(CardsHeld(), 1);
  EXPECT_TRUE(ad->requests.empty());
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);

  Screens().useItemAnswer = HeadlessScreens::Answer::Cancel;  // closed: the ad instead
  Watch("广告点13");
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(CardsHeld(), 1);
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);
}

// The question stays open while the only card is spent elsewhere. Confirming then fails to spend
// one, and the answer is false with no fallback to the ad.
TEST_F(SDKHelperTest, ACardThatCannotBeSpentAnswersFalse) {
  ItemHelper::AddItem(SkipAdCard, 1, false);
  Screens().useItemAnswer = HeadlessScreens::Answer::Hold;
  Watch("广告点10");
  ASSERT_EQ(Screens().questions.size(), 1u);
  ASSERT_TRUE(ItemHelper::UseItem(SkipAdCard, 1, false));  // spent elsewhere meanwhile
  Screens().ConfirmQuestion();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(ad->requests.empty());

  // One answer per question, whatever is pressed after it.
  Screens().CancelQuestion();
  Pump(20);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(ad->requests.empty());
}

// Closing the spinner must not depend on the caller's callback, or a null one would leave the
// screen waiting for good.
TEST_F(SDKHelperTest, TheSpinnerClosesWithoutACallback) {
  SDKHelper::WatchRewardAd(nullptr, "广告点3");
  Pump(20);
  EXPECT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);
}

// A missing service still has to answer and close the spinner, or the caller would wait forever.
TEST_F(SDKHelperTest, WithoutAnAdServiceTheAnswerIsFalse) {
  ZEL::App::Services::IAd::SetCurrent(nullptr);  // before the architecture comes up
  Engine::LogCapture log;
  Watch("广告点5");
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "no ad service"));
}

// With no dialog to ask the player, the card is not spent unasked: the count stays at 1 and the
// reward comes from the ad.
TEST_F(SDKHelperTest, WithoutTheQuestionTheCardWaitsAndTheAdPlays) {
  ItemHelper::AddItem(SkipAdCard, 1, false);
  App::Runtime::Seams::UseItemDialog::Set(nullptr);
  Watch("广告点1");
  EXPECT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(CardsHeld(), 1);
}

// The set drops duplicates, so a size of 13 proves that the labels differ. A number past the last
// label throws instead of giving a made-up place.
TEST(SDKHelperPlaces, ThirteenLabels) {
  std::set<std::string> labels;
  for (int n = 1; n <= 13; ++n) labels.insert(SDKHelper::AdPlace(n));
  EXPECT_EQ(labels.size(), 13u);
  EXPECT_EQ(SDKHelper::AdPlace(1), "广告点1");
  EXPECT_EQ(SDKHelper::AdPlace(13), "广告点13");
  EXPECT_THROW(SDKHelper::AdPlace(14), std::out_of_range);
}

}  // namespace
