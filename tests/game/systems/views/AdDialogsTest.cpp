/*
 * Runs the rewarded-ad gate and its dialogs on real views, with a fake ad service behind them.
 * When a skip card is held, WatchRewardAd first asks in a UseItemView: confirming spends a card
 * and answers at once, closing goes on to the ad, whose outcome becomes the answer. The remaining
 * tests cover the TipsSelectView confirmation, the visitor's purchase that opens it, and the
 * ItemWatchAd button, which wants one rewarded ad and afterwards runs its action directly. Views
 * open and close over several frames, and a closed one can be kept for reuse, so tests pump frames
 * and check whether a view is really shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/dialogs/TipsSelectView.h"
#include "game/systems/views/dialogs/UseItemView.h"
#include "game/systems/views/widgets/ItemWatchAd.h"
#include "platform/content/Template.h"
#include "game/systems/mall/MallSystem.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/game/systems/mall/MallFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::ItemHelper;
using App::Runtime::SDKHelper;
using App::Runtime::ItemId::SkipAdCard;
using App::Runtime::View::ItemWatchAd;
using App::Runtime::View::TipsSelectView;
using App::Runtime::View::TipsSelectViewController;
using App::Runtime::View::TipsSelectViewParam;
using App::Runtime::View::UseItemView;
using App::Runtime::View::UseItemViewController;
using GameTest::FakeAd;
using ZEL::Core::UI::UIManager;

constexpr const char* kCardIcon = "item_100101";

// Each test gets its own FakeAd, so its mode and request list start fresh, and its own answers
// list, which collects what WatchRewardAd reports.
class AdDialogsTest : public SystemsFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    SystemsFixture::BuildConfig(config);
    auto card = GameTest::ItemRow(SkipAdCard, "免广告卡", 6, 1);
    // The question shows the card's picture, so the row needs an atlas and an icon; a test
    // compares the sprite with kCardIcon.
    card->SetAltasName("ItemAtlas");
    card->SetIcon(kCardIcon);
    config.Add<cfg::item::Item>(card);
  }
  void SetUp() override {
    SystemsFixture::SetUp();
    GameTest::EnableScreens();
    ad = std::make_shared<FakeAd>();
    ZEL::App::Services::IAd::SetCurrent(ad);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so the screens go while the base fixture is still up.
    GameTest::DisableScreens();
    SystemsFixture::TearDown();
  }
  static int Cards() {
    const auto* card = ItemHelper::GetItem(SkipAdCard);
    return card == nullptr ? 0 : card->LeftNum();
  }
  // A result that is not null does not mean the question can be answered: it may be the kept
  // dialog before it is shown again. Callers also look at IsShowOK.
  static std::shared_ptr<UseItemView> Question() { return UIManager::Instance()->GetSingletonView<UseItemView>(); }
  // Runs frames until the question is shown and answers.
  std::shared_ptr<UseItemView> AwaitQuestion() {
    // Stops after ten frames, so a question that never appears fails the check below instead of
    // hanging the test. That check does not end the caller, which must test the result for null
    // before using it.
    for (int i = 0; i < 10 && (Question() == nullptr || !Question()->IsShowOK()); ++i) Pump();
    auto view = Question();
    EXPECT_TRUE(view != nullptr && view->IsShowOK());
    return view;
  }
  // GetViews gives null rather than an empty list when no such view is open, and that counts as
  // zero here.
  static std::size_t OpenTips() {
    const auto* list = UIManager::Instance()->GetViews<TipsSelectView>();
    return list == nullptr ? 0 : list->size();
  }
  std::shared_ptr<TipsSelectView> OpenTip(std::shared_ptr<TipsSelectViewParam> param) {
    auto view = Await(UIManager::Instance()->OpenView<TipsSelectView>(std::move(param)));
    Pump(2);
    return view;
  }

  // Shared with the service slot, so a test can change the mode and read the requests of the very
  // object that serves the ads.
  std::shared_ptr<FakeAd> ad;
  std::vector<bool> answers;
};

TEST_F(AdDialogsTest, TheAdGateAsksWithTheRealQuestionAndSpendsACardOnConfirm) {
  // With two cards the count is visible on both sides of the press: the dialog says 2 and one card
  // is left afterwards.
  ItemHelper::AddItem(SkipAdCard, 2, false);
  SDKHelper::WatchRewardAd([this](bool ok) { answers.push_back(ok); }, SDKHelper::AdPlace(2));
  auto view = AwaitQuestion();
  ASSERT_NE(view, nullptr);
  auto* c = view->ControllerAs<UseItemViewController>();
  EXPECT_EQ(c->textTitle->text(), "是否使用免广告卡？");
  EXPECT_EQ(c->textContent->text(), "使用后可跳过本次广告直接获得奖励");
  EXPECT_EQ(c->textNum->text(), "拥有:2");
  EXPECT_EQ(GameTest::SpriteName(c->Quality), "ItemFrame_1_2");  // the card's quality A
  EXPECT_EQ(GameTest::SpriteName(c->icon), kCardIcon);
  c->buttonSure->Press();
  // No frame has run since the press, so the answer and the spent card must both come from within
  // it.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(Cards(), 1);
  EXPECT_TRUE(ad->requests.empty());
  Pump(3);
  EXPECT_EQ(Question(), nullptr);
}

TEST_F(AdDialogsTest, ClosingTheQuestionPlaysTheAdInstead) {
  // Both outcomes are tried because closing the question must not decide the answer: Reward has to
  // give true and Refuse false.
  for (auto mode : {FakeAd::Mode::Reward, FakeAd::Mode::Refuse}) {
    answers.clear();
    ad->requests.clear();
    ad->mode = mode;
    // Without a card there would be no question to close. The last line of the loop removes it
    // again, so both passes start with the same count.
    ItemHelper::AddItem(SkipAdCard, 1, false);
    SDKHelper::WatchRewardAd([this](bool ok) { answers.push_back(ok); }, SDKHelper::AdPlace(2));
    auto view = AwaitQuestion();
    ASSERT_NE(view, nullptr);
    view->ControllerAs<UseItemViewController>()->buttonClose->Press();
    Pump(20);
    ASSERT_EQ(ad->requests.size(), 1u);
    // The place number passed to WatchRewardAd, 2, appears in the name of the request.
    EXPECT_EQ(ad->requests[0].adName, "广告点2");
    EXPECT_EQ(answers, std::vector<bool>{mode == FakeAd::Mode::Reward});
    EXPECT_EQ(Cards(), 1);  // kept
    EXPECT_EQ(Question(), nullptr);
    ItemHelper::UseItem(SkipAdCard, 1, false);
  }
}

TEST_F(AdDialogsTest, AQuestionOpenedAgainIgnoresPressesUntilItIsShown) {
  ItemHelper::AddItem(SkipAdCard, 2, false);
  SDKHelper::WatchRewardAd([this](bool ok) { answers.push_back(ok); }, SDKHelper::AdPlace(2));
  auto first = AwaitQuestion();
  ASSERT_NE(first, nullptr);
  first->ControllerAs<UseItemViewController>()->buttonSure->Press();
  Pump(3);
  ASSERT_EQ(answers, std::vector<bool>{true});

  SDKHelper::WatchRewardAd([this](bool ok) { answers.push_back(ok); }, SDKHelper::AdPlace(2));
  // No Pump before this on purpose: the test needs the moment when the question has been asked for
  // but is not shown yet.
  auto early = Question();
  ASSERT_NE(early, nullptr);  // the dialog kept from before, not shown again yet
  ASSERT_FALSE(early->IsShowOK());
  early->ControllerAs<UseItemViewController>()->buttonSure->Press();
  // Had the early press counted, there would be two answers already and the last card would be
  // gone.
  EXPECT_EQ(answers.size(), 1u);
  auto view = AwaitQuestion();
  // The same object that ignored the press must accept one once it is shown.
  ASSERT_EQ(view, early);
  view->ControllerAs<UseItemViewController>()->buttonSure->Press();
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  // Two cards less two accepted presses leaves none; the ignored press took nothing.
  EXPECT_EQ(Cards(), 0);
}

TEST_F(AdDialogsTest, TheConfirmationShowsItsTextsAndEveryPressClosesThemAll) {
  int sure = 0;
  int cancel = 0;
  auto first = std::make_shared<TipsSelectViewParam>();
  first->content = "你当前账号未绑定，为避免充值信息丢失请绑定账号后再进行充值";
  first->cancelText = "稍后";
  first->sureText = " ";  // blank: the template's label
  first->sureCallBack = [&] { ++sure; };
  first->cancelCallBack = [&] { ++cancel; };
  auto a = OpenTip(first);
  auto* c = a->ControllerAs<TipsSelectViewController>();
  EXPECT_EQ(c->TextContent->text(), first->content);
  EXPECT_EQ(c->CancelText->text(), "稍后");
  EXPECT_EQ(c->SureText->text(), "确定");

  // Unlike the question, this view can be open several times, so a second opening gives a new
  // object beside the first.
  auto b = OpenTip(std::make_shared<TipsSelectViewParam>());
  EXPECT_NE(a, b);
  EXPECT_EQ(OpenTips(), 2u);
  // A press in one runs its own action and closes both.
  c->SureBtn->Press();
  Pump(3);
  EXPECT_EQ(sure, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(OpenTips(), 0u);

  // Without a parameter the buttons only close.
  auto bare = OpenTip(nullptr);
  bare->ControllerAs<TipsSelectViewController>()->CancelBtn->Press();
  Pump(3);
  EXPECT_EQ(OpenTips(), 0u);
  // The bare dialog must not reach the cancel action that an earlier opening was given.
  EXPECT_EQ(cancel, 0);

  // The same parameter object serves a second opening, and its cancel action is still there.
  auto again = OpenTip(first);
  again->ControllerAs<TipsSelectViewController>()->CancelBtn->Press();
  // Checked without a Pump: the action runs inside the press, only the closing takes frames.
  EXPECT_EQ(cancel, 1);
}

// A kept dialog opened again without a parameter forgot the last opening's
// actions: its buttons only close it.
TEST_F(AdDialogsTest, AKeptConfirmationOpenedBareRunsNoEarlierAction) {
  int runs = 0;
  auto param = std::make_shared<TipsSelectViewParam>();
  // Both actions raise the same counter, so it shows a leftover action whichever button sets it
  // off.
  param->sureCallBack = [&] { ++runs; };
  param->cancelCallBack = [&] { ++runs; };
  auto first = OpenTip(param);
  first->ControllerAs<TipsSelectViewController>()->SureBtn->Press();
  Pump(3);
  ASSERT_EQ(runs, 1);
  auto bare = OpenTip(nullptr);
  ASSERT_EQ(bare, first) << "the closed dialog is the one kept for reuse";
  bare->ControllerAs<TipsSelectViewController>()->CancelBtn->Press();
  Pump(3);
  // Opened bare a second time because each press closes the dialog: Cancel was tried before, Sure
  // is tried now.
  bare = OpenTip(nullptr);
  bare->ControllerAs<TipsSelectViewController>()->SureBtn->Press();
  Pump(3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(OpenTips(), 0u);
}

TEST_F(AdDialogsTest, AVisitorsPurchaseAsksToBindInTheConfirmation) {
  auto payment = std::make_shared<MallTest::FakePayment>();
  // An unbound visitor is the condition that makes the mall ask before it pays.
  payment->visitor = true;
  App::Runtime::Seams::MallPayment::Set(payment);
  App::Runtime::MallSystem mall;
  mall.PayBuyProduct("no such pack");  // asked before the pack is looked at
  // PayBuyProduct gives the test nothing to wait on, so frames are run until the dialog should be
  // up.
  Pump(10);
  const auto* open = UIManager::Instance()->GetViews<TipsSelectView>();
  ASSERT_TRUE(open != nullptr && open->size() == 1u);
  auto* c = open->front()->ControllerAs<TipsSelectViewController>();
  EXPECT_EQ(c->TextContent->text(), "你当前账号未绑定，为避免充值信息丢失请绑定账号后再进行充值");
  EXPECT_EQ(c->CancelText->text(), "稍后");
  EXPECT_EQ(c->SureText->text(), "确定");
  c->CancelBtn->Press();
  Pump(3);
  EXPECT_EQ(OpenTips(), 0u);
  // Cancelling must end the purchase: no order may reach the payment.
  EXPECT_TRUE(payment->orders.empty());
  // The seam is global and would otherwise carry the fake into later tests.
  App::Runtime::Seams::MallPayment::Set(nullptr);
}

TEST_F(AdDialogsTest, TheWatchAdButtonAsksForOneAdThenRunsFreely) {
  // The two references are paths from the object that holds ItemWatchAd, so the sign is reached
  // through its parent, as Button/AdSign. Renaming a child means changing the path as well.
  auto t = Engine::Template::Parse(R"({
    "name": "Refresh", "components": [ { "type": "RectTransform" },
      { "type": "ItemWatchAd", "objAdSign": "Button/AdSign", "btnWacth": "Button" } ],
    "children": [ { "name": "Button", "components": [ { "type": "RectTransform" }, { "type": "Button" } ],
      "children": [ { "name": "AdSign", "components": [ { "type": "RectTransform" } ] } ] } ]
  })");
  auto button = Engine::Instantiate(*t, UIManager::Instance()->UIRoot()->transform());
  auto* watch = button->GetComponent<ItemWatchAd>();
  ASSERT_NE(watch, nullptr);
  int runs = 0;
  // Hands over the action but does not run it; the visible sign tells that an ad is still needed.
  watch->Initilize([&] { ++runs; });
  EXPECT_TRUE(watch->objAdSign->activeSelf());

  // A refused ad changes nothing.
  ad->mode = FakeAd::Mode::Refuse;
  watch->btnWacth->Press();
  Pump(20);
  ASSERT_EQ(ad->requests.size(), 1u);
  // The test names no place here, so place 1 is the button's own choice.
  EXPECT_EQ(ad->requests[0].adName, "广告点1");
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(watch->objAdSign->activeSelf());

  ad->mode = FakeAd::Mode::Reward;
  watch->btnWacth->Press();
  Pump(20);
  // One refused and one rewarded request make two. The count must stay there for the rest of this
  // button's life.
  EXPECT_EQ(ad->requests.size(), 2u);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(watch->bWatchAd);
  EXPECT_FALSE(watch->objAdSign->activeSelf());

  // Watched: the action at once, no ad; a new action keeps it watched.
  watch->btnWacth->Press();
  // No frames are pumped after the press, so the action has to run straight from it.
  EXPECT_EQ(runs, 2);
  int other = 0;
  watch->Initilize([&] { ++other; });
  watch->btnWacth->Press();
  // The new action replaces the old one: other goes to 1 while runs stays at 2.
  EXPECT_EQ(other, 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ad->requests.size(), 2u);
  EXPECT_FALSE(watch->objAdSign->activeSelf());

  // An ad that ends after the button is gone reaches nothing.
  auto second = Engine::Instantiate(*t, UIManager::Instance()->UIRoot()->transform());
  auto* gone = second->GetComponent<ItemWatchAd>();
  gone->Initilize([&] { ++runs; });
  // Hold leaves the ad open until Finish is called, which makes room to destroy the button in
  // between.
  ad->mode = FakeAd::Mode::Hold;
  // This copy has not been watched yet, so the press asks for an ad instead of running the action.
  gone->btnWacth->Press();
  Pump(5);
  Engine::Object::Destroy(second.get());
  Pump(2);
  // The ad reports success after its button was destroyed. If the answer still got through, runs
  // would become 3.
  ad->Finish(true);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace SystemsTest
