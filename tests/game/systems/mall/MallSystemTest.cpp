// The shops' draws and rows, currency and real-money purchases, the reward
// and status handlers, and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "App/Config/Gen/Tables.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/storage/StorageModel.h"
#include "game/systems/user/UserSystem.h"
#include "tests/game/systems/mall/MallFixture.h"

namespace MallTest {
namespace {

using namespace App::Runtime;
using App::Runtime::View::MallItemData;
using App::Runtime::View::MallRefreshEvent;

// Adds to MallFixture the two shortcuts the tests lean on: a reward event as the payment layer
// would deliver it, and a lookup of one shop row by id. The tests drive _system and then check the
// model, the stored record and the fake screens, payment and store for the outcome.
class MallSystemTest : public MallFixture {
 protected:
  // The package id decides which purchase count goes up, while the rewards decide what is
  // credited, so a test can vary one without the other. The product id is a fixed filler.
  GetRewardEvent Reward(std::string package, std::vector<PayRewardInfo> rewards) {
    GetRewardEvent e;
    e.PackageId = std::move(package);
    e.ProductId = "qx";
    e.RewardsInfos = std::move(rewards);
    return e;
  }
  // Fetches the list afresh on each call, so remaining counts reflect purchases made a moment ago.
  // The reference points into _rows and is good only until the next call of Row, which replaces
  // that vector. A missing id throws, so a test fails with the id's name instead of dereferencing
  // null.
  const MallItemData& Row(MallType type, const std::string& id) {
    _rows = _system->GetMallDataList(type);
    const MallItemData* row = Find(_rows, id);
    if (row == nullptr) throw std::runtime_error("no row " + id);
    return *row;
  }
  // Owns the rows Row returns by reference; with a local vector there, the reference would dangle
  // on return.
  std::vector<MallItemData> _rows;
};

// Swaps the points shop's table for three rows whose weights are far enough apart (0, 1 and 1000)
// to make the position of the zero-weight row predictable.
class MallDrawTest : public MallSystemTest {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    MallFixture::BuildConfig(config);
    // Must follow the base call and precede the rows below: the draw's candidates are then just
    // these three, whatever the base fixture put in the table.
    config.Clear<cfg::Mall::CollectMall>();
    auto row = [&](const char* id, int weight) {
      auto r = std::make_shared<cfg::Mall::CollectMallCfg>();
      r->SetID(id);
      r->SetWeight(weight);
      r->SetPrice(1);
      config.Add<cfg::Mall::CollectMall>(r);
    };
    row("zero", 0);
    row("one", 1);
    row("heavy", 1000);
    // As many offers as rows, so a full draw has to reach the zero-weight row too. A smaller
    // number would leave it out and say nothing about its place.
    config.Vertical().SetCollectMallProductNum(3);
  }
};

// Draws are made without putting rows back: three offers from three rows give three entries, and
// "zero" comes up when no weighted row is left to compete with it.
TEST_F(MallDrawTest, EveryRowOnceWithTheZeroWeightLastAndSeededDrawsRepeat) {
  std::vector<std::vector<std::string>> draws;
  // Seed 1 stands first and last, so draws[0] and draws[3] must match even though two other seeds
  // were used in between.
  for (int seed : {1, 2, 3, 1}) {
    SeedRandom(seed);
    // Without a stored record the next Start generates a new shop. Keeping the record would carry
    // over the earlier offers, and the seed would have no effect on them.
    _store->record.reset();
    Start();
    draws.push_back(Ids(_system->GetMallDataList(MallType::CollectMall)));
    // Has to be an ASSERT: back() on the next line is undefined for an empty list.
    ASSERT_EQ(draws.back().size(), 3u);
    EXPECT_EQ(draws.back().back(), "zero") << "seed " << seed;
  }
  EXPECT_EQ(draws[0], draws[3]);
}

// Five offers are asked of three rows. The draw has to end at three without throwing or looping,
// and the next refresh time must still be set although the quota was not met.
TEST_F(MallDrawTest, MoreOffersThanRowsStopsWhenTheCandidatesRunOut) {
  Config().Vertical().SetCollectMallProductNum(5);
  Reload();
  ASSERT_NO_THROW(Start());
  EXPECT_EQ(_model->CollectMallDict->size(), 3u);
  EXPECT_DOUBLE_EQ(_model->CollectMallRefreshTime, kNextMidnight);
}

// The dictionary maps an offer's id to the number already bought, and the list is the join of that
// dictionary with the table. Rows come out in the order the ids were set, here jf_2 before jf_1.
TEST_F(MallSystemTest, CurrencyOffersAndTheirPrices) {
  Start();
  _model->CollectMallDict->clear();
  // One already bought out of a limit of 2, which is why CurRestrictionsNum, the number still
  // available, is expected to be 1 further down.
  _model->CollectMallDict->Set("jf_2", 1);
  _model->CollectMallDict->Set("gone", 0);  // no row any more: skipped, kept
  _model->CollectMallDict->Set("jf_1", 0);
  const auto rows = _system->GetMallDataList(MallType::CollectMall);
  ASSERT_EQ(Ids(rows), (std::vector<std::string>{"jf_2", "jf_1"}));
  const auto& sale = rows[0];
  // On a discounted row price already holds the reduced amount, equal to DiscountPrice, so a
  // purchase charges 40.
  EXPECT_EQ(sale.price, 40);
  EXPECT_EQ(sale.DiscountPrice, 40);
  EXPECT_EQ(sale.DiscountRes, "八折");
  EXPECT_EQ(sale.GoodsResAtlas, "MallAtlas");
  EXPECT_EQ(sale.GoodsRes, "Mall_Pages");
  EXPECT_EQ(sale.Desc, "残页合订本");
  EXPECT_EQ(sale.RestrictionsNum, 2);
  EXPECT_EQ(sale.CurRestrictionsNum, 1);
  EXPECT_EQ(sale.RewardList.size(), 2u);
  EXPECT_EQ(sale.mallType, MallType::CollectMall);
  EXPECT_EQ(rows[1].price, 100);
  EXPECT_EQ(rows[1].GoodsResAtlas, "");
  EXPECT_TRUE(_model->CollectMallDict->Contains("gone"));
  // Top-ups are not served through this call; they come from GetRechageItemDatas.
  EXPECT_TRUE(_system->GetMallDataList(MallType::RechargeMall).empty());
}

// Follows the balance through two purchases: 100 points less 2 × 40 leaves 20, which no longer
// covers a third. The listeners write to one vector so that the order between the two event types
// can be checked, which separate counters could not show.
TEST_F(MallSystemTest, ACurrencyPurchasePaysCountsCreditsThenTellsTheScreens) {
  Start();
  _model->CollectMallDict->clear();
  _model->CollectMallDict->Set("jf_2", 0);
  ItemHelper::AddItem(kJiFen, 100, false);
  std::vector<std::string> events;
  auto a = ZEL::Event::TypeEventSystem::Global().Register<MallRefreshEvent>(
      [&](const MallRefreshEvent&) { events.push_back("refresh"); });
  auto b = ZEL::Event::TypeEventSystem::Global().Register<StorePurchaseEvent>(
      [&](const StorePurchaseEvent& e) { events.push_back("purchase " + e.ItemId); });

  // The row is looked up again for the second purchase because the first one changed its remaining
  // count.
  _system->BuyItemUseJiFen(Row(MallType::CollectMall, "jf_2"));
  _system->BuyItemUseJiFen(Row(MallType::CollectMall, "jf_2"));
  EXPECT_EQ(Held(kJiFen), 20);
  EXPECT_EQ(Held(kMoney), 2);
  EXPECT_EQ(Held(kSoul), 4);
  // A limit of 2 with 2 bought leaves 0. The row stays in the list when sold out, otherwise Row
  // would throw here.
  EXPECT_EQ(Row(MallType::CollectMall, "jf_2").CurRestrictionsNum, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"refresh", "purchase jf_2", "refresh", "purchase jf_2"}));

  // Too poor: a toast, nothing changes.
  _system->BuyItemUseJiFen(Row(MallType::CollectMall, "jf_2"));
  EXPECT_EQ(_screens->toasts, std::vector<std::string>{"积分不足，购买失败"});
  EXPECT_EQ(Held(kJiFen), 20);
  _model->LingYuMallDict->clear();
  _model->LingYuMallDict->Set("ly_1", 0);
  _system->BuyItemUseLingYu(Row(MallType::LingYuMall, "ly_1"));
  EXPECT_EQ(_screens->toasts.back(), "黄金不足,无法购买");

  // Regenerating the shop brings the limit back.
  _system->GetRandomInitCollectMall();
  _model->CollectMallDict->clear();
  _model->CollectMallDict->Set("jf_2", 0);
  EXPECT_EQ(Row(MallType::CollectMall, "jf_2").CurRestrictionsNum, 2);
  // Both handlers capture the local vector by reference and sit on the global event bus. Left
  // registered, they would write to a destroyed vector when a later test sends these events.
  a->Unregister();
  b->Unregister();
}

// The refusal is silent: no credit, no count, no toast and no purchase event. That differs from a
// short balance, which does show a toast.
TEST_F(MallSystemTest, AnOfferPricedZeroCannotBeBoughtWithACurrency) {
  Start();
  _model->CollectMallDict->clear();
  _model->CollectMallDict->Set("jf_3", 0);
  GameTest::EventRecorder<StorePurchaseEvent> purchases;
  _system->BuyItemUseJiFen(Row(MallType::CollectMall, "jf_3"));
  EXPECT_EQ(Held(kMoney), 0);
  EXPECT_EQ(_model->CollectMallDict->Get("jf_3"), 0);
  EXPECT_TRUE(_screens->toasts.empty());
  EXPECT_EQ(purchases.Count(), 0u);
}

TEST_F(MallSystemTest, TheLimitedListFollowsTheServersProductsAndTheMonthCardSwitch) {
  Start();
  // Card packs follow in table order, the second with a "1"; a lab card
  // keeps its name.
  auto rows = _system->GetMallDataList(MallType::LimitedMall);
  EXPECT_EQ(Ids(rows), (std::vector<std::string>{"1001", "1002", "1003", "card_a", "card_b", "card_lab"}));
  // Price 0 marks the free pack. It needs no server product, so it is still listed below when the
  // server's products change.
  EXPECT_EQ(Find(rows, "1001")->price, 0);
  EXPECT_EQ(Find(rows, "1002")->price, 600);
  EXPECT_EQ(Find(rows, "1002")->Quality, cfg::TypeQuality::A);
  EXPECT_EQ(Find(rows, "1002")->ProductId, "qx_600");
  EXPECT_EQ(Find(rows, "1003")->CurRestrictionsNum, 2);
  EXPECT_EQ(Find(rows, "card_a")->Desc, "月卡");
  EXPECT_EQ(Find(rows, "card_b")->Desc, "月卡1");
  EXPECT_EQ(Find(rows, "card_b")->Quality, cfg::TypeQuality::SS);
  EXPECT_EQ(Find(rows, "card_b")->price, 2800);
  EXPECT_EQ(Find(rows, "card_b")->PackageId, "pkg_card_b");
  EXPECT_EQ(Find(rows, "card_lab")->Desc, "研究卡");
  EXPECT_TRUE(_model->LimitedMallDict->Contains("card_a"));

  // A product the server does not sell (or sells at another price) is not offered.
  _payment->products = {{"qx_600", 601}};
  EXPECT_EQ(Ids(_system->GetMallDataList(MallType::LimitedMall)),
            (std::vector<std::string>{"1001", "card_a", "card_b", "card_lab"}));
  // The switch hides all three card packs at once. With 1002 and 1003 still filtered out by the
  // products above, the free pack is the one row left.
  StaticHelper::BmonthCard = true;
  EXPECT_EQ(Ids(_system->GetMallDataList(MallType::LimitedMall)), (std::vector<std::string>{"1001"}));
}

// A provider is present, so an order would be possible; the visitor check has to stop it first.
// Confirming the question opens the settings but does not resume the purchase, hence no order and
// no save even afterwards.
TEST_F(MallSystemTest, PayBuyProductAsksAVisitorToBindFirst) {
  Start();
  _payment->visitor = true;
  _payment->provider = true;
  const auto saves = _store->saves.size();
  _system->BuyItemUseRMB(Row(MallType::LimitedMall, "1002"));
  ASSERT_EQ(_screens->asks.size(), 1u);
  EXPECT_EQ(_screens->asks[0].content, "你当前账号未绑定，为避免充值信息丢失请绑定账号后再进行充值");
  EXPECT_EQ(_screens->asks[0].cancelText, "稍后");
  EXPECT_EQ(_screens->settingsOpened, 0);
  _screens->asks[0].sure();
  EXPECT_EQ(_screens->settingsOpened, 1);
  EXPECT_TRUE(_payment->orders.empty());
  EXPECT_EQ(_store->saves.size(), saves);
}

// Walks through the outcomes in turn: no provider, a product that is not listed, an unknown pack,
// and finally a real order.
TEST_F(MallSystemTest, PayBuyProductChecksTheProductThenOrdersOrSaysThereIsNoPayment) {
  Start();
  // No provider: the toast and nothing else.
  _system->BuyItemUseRMB(Row(MallType::LimitedMall, "1003"));
  EXPECT_EQ(_screens->toasts, std::vector<std::string>{"没有支付功能"});
  EXPECT_TRUE(_payment->orders.empty());

  // A product the server no longer lists: the alert.
  _payment->products = {};
  // Called directly by id because 1003 has dropped out of the list along with its product, and Row
  // would throw. The provider is still unset, so getting the alert shows that the product is
  // checked before the provider.
  _system->PayBuyProduct("1003");
  ASSERT_EQ(_screens->alerts.size(), 1u);
  EXPECT_EQ(_screens->alerts[0]->title, "提示");
  EXPECT_EQ(_screens->alerts[0]->content, "该商品数据错误，暂时无法购买");
  EXPECT_TRUE(_screens->alerts[0]->onlyOneButton);
  EXPECT_EQ(_screens->alerts[0]->btnConfirmText, "确定");
  // An id without a table row is a programming error and throws; the alert is kept for a known
  // pack whose product is unavailable.
  EXPECT_THROW(_system->PayBuyProduct("no_such_pack"), std::exception);

  // With a provider the order goes out with the pack's rewards.
  _payment->products = {{"qx_600", 600}};
  _payment->provider = true;
  _system->BuyLingYuByRMB("1002");
  ASSERT_EQ(_payment->orders.size(), 1u);
  EXPECT_EQ(_payment->orders[0].productId, "qx_600");
  EXPECT_EQ(_payment->orders[0].packageId, "1002");
  // The order carries the rewards as text: item and count separated by a comma, pairs joined by a
  // bar. Here that is 300 of item 4005004, then 5 of item 4005002.
  EXPECT_EQ(_payment->orders[0].rewards, "4005004,300|4005002,5");
  EXPECT_EQ(_payment->orders[0].cents, 600);
  EXPECT_EQ(Held(kLingYu), 0) << "nothing is credited before the payment";
}

TEST_F(MallSystemTest, TheFreePackIsCreditedThenCountedAndSaved) {
  Start();
  // At the count's save the pack's items must be credited already.
  std::vector<std::int32_t> heldAtSave;
  // Samples the balance at the moment of each save. The single expected entry of 7 proves two
  // things: there was exactly one save, and the items were credited before it.
  _store->onSave = [&] { heldAtSave.push_back(Held(kMoney)); };
  GameTest::EventRecorder<MallRefreshEvent> refreshes;
  _system->BuyItemUseRMB(Row(MallType::LimitedMall, "1001"));
  EXPECT_EQ(Held(kMoney), 7);
  EXPECT_EQ(Held(kJiFen), 100);
  ASSERT_EQ(heldAtSave, std::vector<std::int32_t>{7});
  ASSERT_EQ(_screens->gains.size(), 1u);
  EXPECT_EQ(_screens->gains[0]->items, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kMoney, 7}, {kJiFen, 100}}));
  EXPECT_FALSE(_screens->gains[0]->IsAddItems) << "the dialog must not credit them again";
  EXPECT_EQ(refreshes.Count(), 1u);
  EXPECT_EQ(Row(MallType::LimitedMall, "1001").CurRestrictionsNum, 0);
  EXPECT_TRUE(_payment->orders.empty());
}

// Two stacks of the same item in one reward are rejected with invalid_argument before anything is
// credited, so the balance stays at 3 and does not become 4 or 6.
TEST_F(MallSystemTest, TheRewardsDialogOfTheMallCreditsOnceThroughTheRealDialogDouble) {
  // The default screens go to the game's rewards dialog (headless here).
  UseDefaultScreens();
  Start();
  _system->onGetReward(std::vector<cfg::item::Simple>{GameTest::Stack(kSoul, 3)});
  EXPECT_EQ(Held(kSoul), 3);
  EXPECT_THROW(_system->onGetReward(std::vector<cfg::item::Simple>{GameTest::Stack(kSoul, 1), GameTest::Stack(kSoul, 2)}),
               std::invalid_argument);
  EXPECT_EQ(Held(kSoul), 3);
}

// The system credits the rewards itself and opens the dialog with IsAddItems off. Were the flag
// on, the dialog would add the 1200 and the 4 a second time.
TEST_F(MallSystemTest, APaidPackIsCountedCreditedOnceShownAndUploaded) {
  Start();
  GameTest::EventRecorder<MallRefreshEvent> refreshes;
  // Drops the saves made during Start, so the uploads counted below belong to this purchase alone.
  _store->saves.clear();
  _system->OnPurchaseSuccess(Reward("1003", {{kLingYu, 1200}, {kSoul, 4}}));
  EXPECT_EQ(_model->LimitedMallDict->Get("1003"), 1);
  EXPECT_EQ(Held(kLingYu), 1200);
  EXPECT_EQ(Held(kSoul), 4);
  ASSERT_EQ(_screens->gains.size(), 1u);
  EXPECT_FALSE(_screens->gains[0]->IsAddItems);
  ASSERT_EQ(_screens->gains[0]->RewardList.size(), 2u);
  EXPECT_EQ(_screens->gains[0]->RewardList[1].itemID, kSoul);
  EXPECT_EQ(_screens->gains[0]->RewardList[1].itemCount, 4);
  EXPECT_EQ(refreshes.Count(), 2u);
  EXPECT_EQ(_store->Uploads(), 2);
  EXPECT_EQ(_screens->waitingCloses, 1);
  EXPECT_EQ(Row(MallType::LimitedMall, "1003").CurRestrictionsNum, 1);

  // Counts out of range: none or negative skipped, beyond 32 bits capped.
  _system->OnPurchaseSuccess(Reward("nothing", {{kMoney, 0}, {kMoney, -5}, {kJiFen, 1LL << 40}}));
  EXPECT_EQ(Held(kMoney), 0);
  EXPECT_EQ(Held(kJiFen), std::numeric_limits<std::int32_t>::max());
}

// A transaction id is the key against double crediting: it is recorded together with the items,
// survives a restart in the record, and is removed once the server has completed the transaction.
TEST_F(MallSystemTest, APaidTransactionIsCreditedOnceAndItsIdIsSavedWithTheItems) {
  Start();
  // The id is listed before the first save the crediting asks for, and the
  // crediting never waits: the write that follows holds both.
  std::vector<bool> listedAtSaves;
  _store->onSave = [&] {
    const auto& ids = _store->record->CreditedTransactions;
    listedAtSaves.push_back(std::find(ids.begin(), ids.end(), "T1") != ids.end());
  };
  EXPECT_TRUE(_system->CreditTransaction(Reward("1002", {{kLingYu, 300}}), "T1"));
  EXPECT_EQ(Held(kLingYu), 300);
  EXPECT_EQ(_store->record->CreditedTransactions, std::vector<std::string>{"T1"});
  // Compares with an all-true vector of the same length, so a single save made before T1 was
  // listed fails the test. With no saves at all the comparison would pass emptily, which the check
  // after the next line rules out.
  EXPECT_EQ(listedAtSaves, std::vector<bool>(listedAtSaves.size(), true));
  EXPECT_FALSE(listedAtSaves.empty());
  EXPECT_TRUE(_system->HasCredited("T1"));

  // Again (a second start, the same record): nothing more.
  _store->onSave = nullptr;
  Start();
  _store->saves.clear();
  EXPECT_FALSE(_system->CreditTransaction(Reward("1002", {{kLingYu, 300}}), "T1"));
  EXPECT_EQ(Held(kLingYu), 300);
  EXPECT_EQ(_model->LimitedMallDict->Get("1002"), 1) << "not counted again";
  EXPECT_TRUE(_store->saves.empty());
  // The same package and rewards under a new id count as a new purchase: 300 + 300 = 600. The id
  // alone decides, not the contents.
  EXPECT_TRUE(_system->CreditTransaction(Reward("1002", {{kLingYu, 300}}), "T2"));
  EXPECT_EQ(Held(kLingYu), 600);

  // Completed by the server: the id leaves the record, with a save.
  _store->saves.clear();
  _system->ForgetCredited("T1");
  EXPECT_EQ(_store->record->CreditedTransactions, std::vector<std::string>{"T2"});
  EXPECT_EQ(_store->saves.size(), 1u);
  _system->ForgetCredited("T1");
  EXPECT_EQ(_store->saves.size(), 1u) << "nothing to forget, nothing saved";
}

// Guards both directions of the format: a record lacking the field must load with an empty list
// and keep its other values, and a written list must come back under the key the reader looks for.
TEST_F(MallSystemTest, AnArchiveRecordWithoutCreditedTransactionsReadsAsNone) {
  // The codec lookup below finds the type only after it has been registered.
  MallStore::RegisterStorageModels();
  const auto* codec = ZEL::App::Storage::StorageModelOf(ZEL::Core::Extensions::TypeRegistry::Of<MallModeData>());
  ASSERT_NE(codec, nullptr);
  const auto old = std::static_pointer_cast<MallModeData>(
      codec->Read(nlohmann::json::parse(R"({"LimitedMallDict": {"1002": 1}, "LastRefreshTime": 5.0})")));
  EXPECT_TRUE(old->CreditedTransactions.empty());
  EXPECT_EQ(old->LimitedMallDict->Get("1002"), 1);
  MallModeData record;
  record.CreditedTransactions = {"T9"};
  std::string text;
  ZEL::App::Storage::JsonWriter w(text);
  codec->Write(w, &record);
  const auto back = std::static_pointer_cast<MallModeData>(codec->Read(nlohmann::json::parse(text)));
  EXPECT_EQ(back->CreditedTransactions, std::vector<std::string>{"T9"});
}

// RewardsInfos is left as constructed. The purchase is still counted and uploaded twice, as with a
// paid pack, but there is nothing to show, so no gains dialog opens.
TEST_F(MallSystemTest, ARewardWithoutRewardsOnlyClosesTheWaitCountsAndSaves) {
  Start();
  _store->saves.clear();
  GetRewardEvent e;
  e.PackageId = "1002";
  _system->OnPurchaseSuccess(e);
  EXPECT_EQ(_screens->waitingCloses, 1);
  EXPECT_TRUE(_screens->gains.empty());
  EXPECT_EQ(_model->LimitedMallDict->Get("1002"), 1);
  EXPECT_EQ(_store->Uploads(), 2);
}

// A card has two names, its row id and its package id. Counts are kept under the row id because
// the list reads them there; a count stored as pkg_card_b would never make card_b sell out.
TEST_F(MallSystemTest, CardPacksAreCountedUnderTheKeyTheListReadsAndSellOut) {
  Start();
  EXPECT_EQ(Row(MallType::LimitedMall, "card_b").CurRestrictionsNum, 1);
  // The payment layer names the card by its package id.
  _system->OnPurchaseSuccess(Reward("pkg_card_b", {}));
  EXPECT_EQ(_model->LimitedMallDict->Get("card_b"), 1);
  EXPECT_FALSE(_model->LimitedMallDict->Contains("pkg_card_b"));
  EXPECT_EQ(Row(MallType::LimitedMall, "card_b").CurRestrictionsNum, 0);
  EXPECT_EQ(Row(MallType::LimitedMall, "card_a").CurRestrictionsNum, 1);
  // The lab card is reported here by its row id, which has to be accepted as well as a package id.
  _system->OnPurchaseSuccess(Reward("card_lab", {}));
  EXPECT_EQ(Row(MallType::LimitedMall, "card_lab").CurRestrictionsNum, 0);

  // With the month card switched on, card packs are not counted.
  StaticHelper::BmonthCard = true;
  _system->OnPurchaseSuccess(Reward("pkg_card_a", {}));
  EXPECT_EQ(_model->LimitedMallDict->Get("card_a"), 0);
  // A new limited shop forgets every count.
  _system->GetInitLimitedMallDict();
  // Must be switched off before the list is read: with it on, card packs are hidden and Row would
  // throw.
  StaticHelper::BmonthCard = false;
  EXPECT_EQ(Row(MallType::LimitedMall, "card_b").CurRestrictionsNum, 1);
}

TEST_F(MallSystemTest, ExtraRewardListenersRunInTheirPlaces) {
  Start();
  std::vector<std::string> order;
  _system->RegisterGetRewardEvent([&](const GetRewardEvent&) { order.push_back("before"); },
                                  [&](const OnBuyRewardEvent& e) { order.push_back("after " + e.GetRewardEvent.PackageId); });
  // A null listener is accepted and leaves the pair registered above in place; both still appear
  // in the order below.
  _system->RegisterGetRewardEvent(nullptr);
  _store->onSave = [&] { order.push_back("save"); };
  // Sent on the bus (as BuyProductLocally does) it takes the same way.
  _system->BuyProductLocally("qx", std::vector<PayRewardInfo>{}, "1002");
  // The "before" listener runs after the first save and the "after" listener once the second is
  // done, with one more save to finish. Moving a save inside the handler changes this sequence.
  EXPECT_EQ(order, (std::vector<std::string>{"save", "before", "save", "after 1002", "save"}));
  // An empty product id ends the call early: no listener runs and nothing is saved, so the five
  // entries stay five.
  _system->BuyProductLocally("", std::vector<PayRewardInfo>{}, "1002");
  EXPECT_EQ(order.size(), 5u);
  // The count comes back unchanged, 3 for 3, whatever the name suggests.
  EXPECT_EQ(MallSystem::DoubleRewardsInfos({{kSoul, 3}})[0].itemCount, 3);
}

TEST_F(MallSystemTest, PurchaseStatuses) {
  UserModel userModel;
  userModel.LoadFrom(nullptr);
  userModel.IsChargeMoneyValid = true;
  UserSystem user;
  user.Attach(&userModel);
  Start();
  // Attached again, now with a user system, because the reward status has to reach the user
  // model's charge flag.
  _system->Attach(_model.get(), &user);
  struct Case {
    std::int32_t status;
    std::vector<std::string> toasts;
    int closes;
  } cases[] = {{kTransactionCancel, {"支付取消"}, 1}, {kTransactionComplete, {"支付完成"}, 1}, {0, {}, 0}, {1, {}, 0}};
  for (const auto& c : cases) {
    _screens->toasts.clear();
    _screens->waitingCloses = 0;
    ZEL::Event::TypeEventSystem::Global().Send(PurchaseStatusEvent{c.status});
    EXPECT_EQ(_screens->toasts, c.toasts) << c.status;
    EXPECT_EQ(_screens->waitingCloses, c.closes) << c.status;
  }
  EXPECT_TRUE(userModel.IsChargeMoneyValid);
  // Of the statuses tried here, this is the one that clears the flag; the check just before shows
  // the others left it alone.
  _system->OnPurchaseStatusEvent(PurchaseStatusEvent{kTransactionSendReward});
  EXPECT_FALSE(userModel.IsChargeMoneyValid);
}

// Each top-up row is matched with the server's products, so listing just qx_6800 leaves one row of
// two. An empty product list, or no payment object at all, yields an empty list and not an error.
TEST_F(MallSystemTest, TopUpsNeedTheServersProduct) {
  Start();
  auto rows = _system->GetRechageItemDatas();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Id, "r_600");
  EXPECT_EQ(rows[0].price, 600);
  EXPECT_EQ(rows[0].GoodsResAtlas, "MallAtlas");
  EXPECT_EQ(rows[0].GoodsRes, "Recharge_r_600");
  EXPECT_EQ(rows[0].Desc, "r_600灵玉");
  EXPECT_EQ(rows[1].price, 6800);
  _payment->products = {{"qx_6800", 6800}};
  EXPECT_EQ(_system->GetRechageItemDatas().size(), 1u);
  _payment->products.clear();
  EXPECT_TRUE(_system->GetRechageItemDatas().empty());
  ::App::Runtime::Seams::MallPayment::Set(nullptr);
  EXPECT_TRUE(_system->GetRechageItemDatas().empty());
}

}  // namespace
}  // namespace MallTest
