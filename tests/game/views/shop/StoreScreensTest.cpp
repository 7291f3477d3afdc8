// The store from the hub: the tabs and the currency header, the mall
// page's grid and cells (discount corner, limits, sold out, free), its
// countdown and paid refresh, the buy confirmation (an unlimited offer
// bought, closing only on success), the limited shop's labels, dressing
// and regeneration, and the top-up list.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/MallView.h"
#include "game/views/shop/StoreMainView.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"
#include "game/views/shop/ShopKit.h"
#include "tests/game/views/shop/ShopScreensFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Drives the store screens in a running UI: a test opens a screen, sets the held currency or the
// mall model, taps controls, pumps frames, then reads labels, active flags and model values.
// OpenStore fills the shared pointers sc, page and pc, so it has to run before a test touches
// them. One mall page serves both shop tabs and changes its type when a tab is tapped. Offers come
// either from the mall system's own lists or from Offer, which builds one with known numbers.
// Model fields written directly are followed by RefreshUI so that the page takes them up.
constexpr std::int32_t kJiFen = 4005003;
// Currency of the second shop tab. The confirmation test also gives it as a reward, so that one
// purchase shows in two balances.
constexpr std::int32_t kLingYu = 4005004;

class StoreScreensTest : public ShopScreensFixture {
 protected:
  static MallModel& Mall() { return *QXArchitecture::Interface().GetModel<MallModel>(); }
  static MallSystem& Rules() { return *QXArchitecture::Interface().GetSystem<MallSystem>(); }
  // Drops the fraction of the mall's time, so refresh times built as Now() + n are whole seconds:
  // 1000.7 gives 1000.
  static std::int64_t Now() { return static_cast<std::int64_t>(std::trunc(MallNow())); }
  // Goes through the hub's button instead of opening the view directly. The tab's page is a view
  // of its own, so it is waited for separately and may be null, which is why tests assert on page.
  // If the store itself does not open, sc, page and pc keep their earlier values.
  std::shared_ptr<StoreMainView> OpenStore() {
    auto store = FromHub<StoreMainView>(1);  // Btn2
    if (store == nullptr) return nullptr;
    sc = store->ControllerAs<StoreMainViewController>();
    page = WaitFor<MallView>();
    pc = page != nullptr ? page->ControllerAs<MallViewController>() : nullptr;
    Pump(5);
    return store;
  }
  // A limit of 0 means unlimited on the mall page. The offer is of the CollectMall type, so it is
  // paid in kJiFen, and it carries one reward: two of item 4005010.
  static MallItemData Offer(std::string id, std::int32_t price, std::int32_t limit = 0) {
    MallItemData d;
    d.Id = std::move(id);
    d.Desc = "礼包" + d.Id;
    d.price = price;
    d.RestrictionsNum = limit;
    // Nothing bought yet: what is left equals the limit. The sold-out case of the confirmation
    // test overwrites this with 0.
    d.CurRestrictionsNum = limit;
    d.mallType = MallType::CollectMall;
    ::cfg::item::Simple r;
    r.SetId(4005010);
    r.SetNum(2);
    d.RewardList.push_back(r);
    return d;
  }
  StoreMainViewController* sc = nullptr;
  // Shared ownership keeps the page readable after it has closed, which the timer checks rely on.
  std::shared_ptr<MallView> page;
  // Belongs to page and is replaced with it on the next OpenStore; null when no page appeared.
  MallViewController* pc = nullptr;
};

TEST_F(StoreScreensTest, TheHubOpensTheFirstTabWithItsCurrencyAndOnlyTheTwoShopTabs) {
  // Set before the store opens, so the header's very first drawing must already show 345.
  SetHeld(kJiFen, 345);
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(store->TabIndex(), 0);
  EXPECT_EQ(page->Type(), MallType::CollectMall);
  EXPECT_EQ(store->ConsumablesID(), kJiFen);
  EXPECT_EQ(TextOf(sc->ConsumablesText), StaticHelper::ToShowNumber(345));
  // Guards the indexing below. The layout holds four tabs; the last two exist but are inactive.
  ASSERT_EQ(sc->TabContent.size(), 4u);
  EXPECT_TRUE(sc->TabContent[0]->sceneObject()->activeSelf());
  EXPECT_TRUE(sc->TabContent[1]->sceneObject()->activeSelf());
  EXPECT_FALSE(sc->TabContent[2]->sceneObject()->activeSelf());
  EXPECT_FALSE(sc->TabContent[3]->sceneObject()->activeSelf());
  EXPECT_EQ(pc->GridView->Rows().size(), Rules().GetMallDataList(MallType::CollectMall).size());
  EXPECT_FALSE(pc->GridView->Shown().empty());
  // The LingYu tab: its header; the JiFen count no longer reaches it.
  Tap(sc->TabContent[1], 10);
  EXPECT_EQ(page->Type(), MallType::LingYuMall);
  EXPECT_EQ(store->ConsumablesID(), kLingYu);
  // Both labels are recorded before the other currency changes, so an update that wrongly reaches
  // this tab shows up as a difference.
  const std::string header = TextOf(sc->ConsumablesText);
  const std::string refreshPrice = TextOf(pc->RefreshNumText);
  SetHeld(kJiFen, 0);
  Pump(2);
  EXPECT_EQ(TextOf(sc->ConsumablesText), header);
  EXPECT_EQ(TextOf(pc->RefreshNumText), refreshPrice);
  // The page's "+" asks for tab 3: the frame shows tab 0 again.
  page->onClickConsumablesAddBtn();
  Pump(10);
  EXPECT_EQ(store->TabIndex(), 0);
  EXPECT_EQ(page->Type(), MallType::CollectMall);
  Tap(sc->CloseBtn, 10);
  EXPECT_EQ(UI()->GetSingletonView<MallView>(), nullptr) << "the page closes with its frame";
  EXPECT_FALSE(page->Timer().IsRunning());
  // Kept, the frame opens again on its first tab.
  auto again = OpenStore();
  // The same object comes back, so state left over from the last showing would be visible in the
  // checks that follow.
  EXPECT_EQ(again, store);
  EXPECT_EQ(again->TabIndex(), 0);
  EXPECT_TRUE(page->Timer().IsRunning());
  // Left on the LingYu tab, the hub's button opens it on the first again.
  Tap(sc->TabContent[1], 10);
  // Without this the reset to tab 0 below could pass on a store that never left it.
  ASSERT_EQ(store->TabIndex(), 1);
  Tap(sc->CloseBtn, 10);
  again = OpenStore();
  EXPECT_EQ(again->TabIndex(), 0);
  EXPECT_EQ(page->Type(), MallType::CollectMall);
  EXPECT_EQ(again->ConsumablesID(), kJiFen);
}

TEST_F(StoreScreensTest, ACellShowsItsDiscountLimitAndSoldOutState) {
  OpenStore();
  ASSERT_NE(page, nullptr);
  // 50 covers the discount prices 8 and 12 but not the base price of 100, so a white 8 proves that
  // the discounted amount is the one compared.
  SetHeld(kJiFen, 50);
  auto discount8 = Offer("t8", 100, 3);
  // DiscountRes switches the corner on, while DiscountPrice gives both the numeral in it and the
  // amount to pay.
  discount8.DiscountRes = "限时";
  discount8.DiscountPrice = 8;
  auto discount12 = Offer("t12", 100);
  discount12.DiscountRes = "限时";
  discount12.DiscountPrice = 12;
  // A discount price without DiscountRes: the corner has to stay hidden.
  auto noLabel = Offer("tn", 100);
  noLabel.DiscountPrice = 8;
  auto free = Offer("tf", 0);
  auto twoBought = Offer("t3", 40, 3);
  auto allBought = Offer("t33", 40, 3);
  // Purchases are recorded in the model by offer id, before the cells are drawn. The offers' own
  // CurRestrictionsNum stays at 3, so the labels must subtract the record: t3 has 3 - 2 = 1 left,
  // t33 has 3 - 3 = 0.
  Mall().SetDictByIdToValue("t3", MallType::CollectMall);
  Mall().SetDictByIdToValue("t3", MallType::CollectMall);
  for (int i = 0; i < 3; ++i) Mall().SetDictByIdToValue("t33", MallType::CollectMall);
  // The order here fixes the cell indices used below: 0 is t8, 1 is t12, 2 is tn, 3 is tf, 4 is t3
  // and 5 is t33.
  pc->GridView->SetItems({discount8, discount12, noLabel, free, twoBought, allBought});
  Pump(5);
  auto cells = pc->GridView->Shown();
  ASSERT_EQ(cells.size(), 6u);
  // The corner is the parent object of its text, so the parent's active flag is read, not the
  // text's own.
  const auto corner = [](MallItem* c) { return c->leftTopText->transform()->parent()->sceneObject()->activeSelf(); };
  EXPECT_TRUE(corner(cells[0]));
  EXPECT_EQ(TextOf(cells[0]->leftTopText), "八\n折");
  EXPECT_EQ(TextOf(cells[0]->consumablesNum), "<color=#FFFFFF>8</color>") << "the discount price, affordable";
  EXPECT_EQ(TextOf(cells[0]->restrictionsNum), "限购:3");
  EXPECT_TRUE(corner(cells[1]));
  EXPECT_EQ(TextOf(cells[1]->consumablesNum), "<color=#FFFFFF>12</color>");
  EXPECT_EQ(TextOf(cells[1]->leftTopText), "") << "no numeral for 12: the label keeps its text";
  EXPECT_FALSE(corner(cells[2])) << "no label, no corner";
  EXPECT_EQ(TextOf(cells[3]->consumablesNum), "免费");
  EXPECT_FALSE(cells[3]->restrictionsNum->sceneObject()->activeSelf()) << "no limit";
  EXPECT_TRUE(cells[3]->BuyBtn->sceneObject()->activeSelf());
  EXPECT_EQ(TextOf(cells[4]->restrictionsNum), "限购:1");
  // With none left, three things change together: the button goes, the end image and the mask
  // appear.
  EXPECT_FALSE(cells[5]->BuyBtn->sceneObject()->activeSelf());
  EXPECT_TRUE(cells[5]->endImage->activeSelf());
  EXPECT_TRUE(cells[5]->Mask->activeSelf());
  // A change of the currency: free stays free, prices recolour.
  SetHeld(kJiFen, 5);
  Pump(2);
  EXPECT_EQ(TextOf(cells[3]->consumablesNum), "免费");
  // 5 held against a price of 8. The cell pointer dates from before the change, so the colour is
  // updated in place.
  EXPECT_EQ(TextOf(cells[0]->consumablesNum), "<color=#CA3333>8</color>");
}

TEST_F(StoreScreensTest, ABuyFromACellRedrawsTheCellsAndAnimatesOnlyTheBoughtOne) {
  OpenStore();
  ASSERT_NE(page, nullptr);
  SetHeld(kJiFen, 10000);
  const auto offers = Rules().GetMallDataList(MallType::CollectMall);
  pc->GridView->SetItems(offers);
  Pump(3);
  auto cells = pc->GridView->Shown();
  ASSERT_GE(cells.size(), 2u);
  MallItem* bought = cells[0];
  // Id and count are taken before the tap, because the purchase changes the record they are
  // compared with.
  const std::string id = bought->Model().Id;
  const std::int32_t before = Mall().GetDictByIdToValue(id, MallType::CollectMall);
  Tap(bought->BuyBtn, 3);
  EXPECT_EQ(Mall().GetDictByIdToValue(id, MallType::CollectMall), before + 1);
  EXPECT_EQ(bought->Purchases(), 1);
  // The other cells are redrawn too, but a redraw must not count as a purchase.
  EXPECT_EQ(cells[1]->Purchases(), 0);
  // The label is checked only for a limited offer with something left afterwards. A limit of 3
  // with none bought before gives 3 - 0 - 1 = 2; a limit of 1 would leave 0 and is skipped.
  if (bought->Model().RestrictionsNum >= 1 && bought->Model().RestrictionsNum - before - 1 >= 1) {
    EXPECT_EQ(TextOf(bought->restrictionsNum), "限购:" + std::to_string(bought->Model().RestrictionsNum - before - 1));
  }
}

TEST_F(StoreScreensTest, TheCountdownReadsTheRefreshAndItsEndRegeneratesTheShop) {
  OpenStore();
  ASSERT_NE(page, nullptr);
  // The first update comes a frame after the start: 3726 s then read 01:02:05.
  Mall().CollectMallRefreshTime = static_cast<double>(Now() + 3726);
  // The model field was set directly, so the page is told to read it and restart its countdown.
  page->RefreshUI();
  Pump(3);
  EXPECT_EQ(TextOf(pc->TimeText), "01:02:05后刷新");
  // 90061 = 86400 + 3600 + 60 + 1, so the day part appears in front of the clock.
  EXPECT_EQ(StaticHelper::SecondsToCD(90061, "后刷新"), "1天01:01:01后刷新");
  // A refresh time already past: the shop regenerates at the first update.
  Mall().CollectMallRefreshTime = static_cast<double>(Now() - 10);
  page->RefreshUI();
  Pump(3);
  EXPECT_GT(Mall().CollectMallRefreshTime, static_cast<double>(Now())) << "regenerated, with a new refresh time";
  EXPECT_TRUE(page->Timer().IsRunning()) << "counting to the new one";
}

TEST_F(StoreScreensTest, ThePaidRefreshSpendsExactlyItsPriceAndRefusesOneLess) {
  OpenStore();
  ASSERT_NE(page, nullptr);
  // Read from the page, so the test follows whatever price is configured and checks both sides of
  // it: price - 1 is refused, price is accepted.
  const std::int32_t price = page->RefreshPrice();
  SetHeld(kJiFen, price - 1);
  Pump(2);
  EXPECT_EQ(TextOf(pc->RefreshNumText), "<color=#CA3333>" + std::to_string(price) + "</color>");
  // Serves twice: it must be unchanged after the refusal and different after the paid refresh.
  const double before = Mall().CollectMallRefreshTime;
  Tap(pc->RefreshBtn);
  EXPECT_TRUE(ToastShown(MallView::kCannotRefresh));
  EXPECT_EQ(Held(kJiFen), price - 1);
  EXPECT_EQ(Mall().CollectMallRefreshTime, before);
  SetHeld(kJiFen, price);
  // Moves the clock between the two taps. A refresh time reckoned from an unmoved clock could
  // equal the old one, and the last check could not tell that the shop regenerated.
  Clock().Advance(60);
  Tap(pc->RefreshBtn);
  EXPECT_EQ(Held(kJiFen), 0);
  EXPECT_NE(Mall().CollectMallRefreshTime, before) << "regenerated";
}

TEST_F(StoreScreensTest, TheConfirmationBuysAnUnlimitedOfferAndClosesOnlyOnSuccess) {
  OpenStore();
  // Limit and remaining count are both 0 here, yet the offer must be buyable. The dialog therefore
  // cannot refuse on the remaining count alone; compare the offer l0 below, which has a limit of 2
  // and 0 left.
  auto unlimited = Offer("u1", 30, 0);
  ::cfg::item::Simple second;
  second.SetId(kLingYu);
  second.SetNum(7);
  unlimited.RewardList.push_back(second);
  int callbacks = 0;
  // Each call makes a fresh parameter object. The callback refers to the local counter, so it is
  // valid only while this test's body runs.
  const auto open = [&](const MallItemData& d) {
    auto p = std::make_shared<MallBuyTipsViewParam>();
    p->ItemData = d;
    p->CallBack = [&callbacks] { ++callbacks; };
    return OpenAndWait<MallBuyTipsView>(p);
  };
  // Too little currency: the mall says so and the dialog stays.
  SetHeld(kJiFen, 10);
  auto dialog = open(unlimited);
  auto* dc = dialog->ControllerAs<MallBuyTipsViewController>();
  Pump(5);
  ASSERT_TRUE(dc->ScrollView->Data() != nullptr);
  ASSERT_EQ(dc->ScrollView->Data()->size(), 2u);
  // Rewards are listed by descending quality; equal qualities are allowed.
  EXPECT_GE(static_cast<int>((*dc->ScrollView->Data())[0].quality), static_cast<int>((*dc->ScrollView->Data())[1].quality));
  Tap(dc->SureBtn);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(dialog->IsClosing());
  EXPECT_NE(UI()->GetSingletonView<MallBuyTipsView>(), nullptr);
  // Enough: an offer without a limit is bought through the confirmation.
  SetHeld(kJiFen, 100);
  // The reward adds to whatever is already held, so the gain is measured from this baseline.
  const std::int32_t souls = Held(kLingYu);
  // The refused dialog is used again without reopening: 100 - 30 leaves 70, and the callback runs
  // once in total.
  Tap(dc->SureBtn, 10);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Held(kJiFen), 70);
  EXPECT_EQ(Held(kLingYu), souls + 7);
  EXPECT_EQ(UI()->GetSingletonView<MallBuyTipsView>(), nullptr);
  // A limited offer with nothing left: refused, open.
  auto spent = Offer("l0", 30, 2);
  spent.RewardList.push_back(second);
  // Limited and used up: the limit of 2 is what makes the 0 mean sold out and not unlimited.
  spent.CurRestrictionsNum = 0;
  auto again = open(spent);
  Tap(again->ControllerAs<MallBuyTipsViewController>()->SureBtn);
  EXPECT_TRUE(ToastShown(MallBuyTipsView::kNoneLeft));
  // Still 70: the refusal comes before any currency is taken, although 70 would cover the price of
  // 30.
  EXPECT_EQ(Held(kJiFen), 70);
  EXPECT_NE(UI()->GetSingletonView<MallBuyTipsView>(), nullptr);
}

// Needs no fixture, since the functions under test are static and work from their arguments alone.
TEST(LimitedItemLabels, PriceAndLimitLabelsAndTheQualityDressing) {
  struct Case {
    std::int32_t price, limit, bought;
    std::string desc, label;
  };
  // Prices are in hundredths and lose trailing zeros: 650 reads 6.5, 99 reads 0.99. Being sold out
  // outranks the price: limit 1 with 1 bought leaves 0. Unlike on the mall page, a limit of 0 here
  // means sold out, not unlimited.
  for (const Case& k : {Case{600, 1, 0, "限购：1", "6元"}, Case{650, 2, 0, "限购：2", "6.5元"}, Case{99, 1, 0, "限购：1", "0.99元"},
                        Case{0, 1, 0, "限购：1", "免费"}, Case{600, 1, 1, "限购：0", "已售空"}, Case{600, 0, 0, "限购：0", "已售空"}}) {
    SCOPED_TRACE(k.price);
    MallItemData d;
    d.price = k.price;
    d.RestrictionsNum = k.limit;
    const auto [desc, label] = LimitedItem::Labels(d, k.bought);
    EXPECT_EQ(desc, k.desc);
    EXPECT_EQ(label, k.label);
  }
  EXPECT_EQ(ShopKit::YuanText(1), "0.01元");
  const auto s = LimitedItem::GetResByQuality(3);
  EXPECT_EQ(s.frame, "Shangpu_Di_1_1");
  EXPECT_EQ(s.title, "Shangpu_Di_3_2");
  // Colour channels run from 0 to 1, so they are scaled by 255 before being compared with the byte
  // values; the tolerance absorbs float rounding.
  EXPECT_NEAR(s.outline.r * 255.0f, 0x9E, 0.01f);
  EXPECT_NEAR(s.outline.g * 255.0f, 0x6C, 0.01f);
  EXPECT_NEAR(s.outline.b * 255.0f, 0x2B, 0.01f);
  // Quality 5 has no dressing: the frame name is empty and the outline fully transparent.
  EXPECT_TRUE(LimitedItem::GetResByQuality(5).frame.empty());
  EXPECT_EQ(LimitedItem::GetResByQuality(5).outline.a, 0.0f);
}

TEST_F(StoreScreensTest, TheLimitedShopListsItsPacksAndRegeneratesWhenItsCountdownEnds) {
  // Opened directly and not through the hub, so sc, page and pc stay null in this test.
  auto view = OpenAndWait<LimitedMallView>();
  ASSERT_NE(view, nullptr);
  auto* lc = view->ControllerAs<LimitedMallViewController>();
  Pump(5);
  EXPECT_EQ(lc->ScrollView->Rows().size(), Rules().GetMallDataList(MallType::LimitedMall).size());
  auto rows = lc->ScrollView->Shown();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]->Tiles(), rows[0]->Model().RewardList.size());
  // Five rewards or fewer: the strip is fixed at -331; six scroll.
  auto five = rows[0]->Model();
  // Pads with copies of the first reward, or cuts a longer list, to reach exactly five. The pack
  // must have at least one reward to copy.
  five.RewardList.resize(5, five.RewardList.front());
  auto six = five;
  six.RewardList.push_back(five.RewardList.front());
  lc->ScrollView->SetItems({five, six});
  Pump(3);
  // SetItems has replaced the rows, so they are fetched anew before use.
  rows = lc->ScrollView->Shown();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0]->ScrollRect->enabled());
  EXPECT_EQ(rows[0]->content->localPosition().x, -331.0f);
  EXPECT_TRUE(rows[1]->ScrollRect->enabled());
  EXPECT_EQ(rows[1]->Tiles(), 6u);
  // A sold-out pack: the tap only toasts.
  auto sold = five;
  sold.Id = "sold";
  // A limit of 0 counts as sold out in this shop, so no purchase has to be recorded first.
  sold.RestrictionsNum = 0;
  lc->ScrollView->SetItems({sold});
  Pump(2);
  Tap(lc->ScrollView->Shown()[0]->BuyBtn);
  EXPECT_TRUE(ToastShown("限购次数上限"));
  // The countdown's end regenerates the shop.
  Mall().LimitedMallRefreshTime = static_cast<double>(Now() + 2);
  view->RefreshUI();
  Pump(2);
  // The clock part is eight characters long; the cut leaves out the text after it. Two seconds
  // read as one after the first update.
  EXPECT_EQ(TextOf(lc->TimeText).substr(0, 8), "00:00:01");
  Pump(200);
  // The old time was two seconds after an earlier Now(), so it cannot exceed the present Now() +
  // 2; only a newly set time passes.
  EXPECT_GT(Mall().LimitedMallRefreshTime, static_cast<double>(Now() + 2)) << "regenerated";
  // The list goes from the single sold-out row back to the full set of packs.
  EXPECT_EQ(lc->ScrollView->Rows().size(), Rules().GetMallDataList(MallType::LimitedMall).size());
}

// The products the game server sells, as the sample's product table.
class SampleProducts : public Seams::IMallPayment {
 public:
  // Pairs each product's id with its price in cents, read from the config tables at every call.
  std::vector<Seams::MallProduct> Products() override {
    std::vector<Seams::MallProduct> out;
    for (const auto& row : ZEL::App::Config::ConfigManager::Tables().Product().DataList()) out.push_back({row->ID(), row->Cents()});
    return out;
  }
  // This answer and the next are the conditions under which the taps in the test reach Purchase.
  bool IsVisitorAccount() override { return false; }
  bool HasProvider() override { return true; }
  // Only notes the package id; no payment is made and nothing is delivered.
  void Purchase(const std::string&, const std::string& packageId, const std::string&, std::int32_t) override {
    orders.push_back(packageId);
  }
  std::vector<std::string> orders;
};

TEST_F(StoreScreensTest, TheTopUpListShowsThePacksAndReloadsOnARefreshEvenWhenShownAgain) {
  auto products = std::make_shared<SampleProducts>();
  // Set before the view opens, so the list is built from these products. The test keeps its own
  // pointer in order to read the orders afterwards.
  Seams::MallPayment::Set(products);
  auto view = OpenAndWait<RechargeView>();
  ASSERT_NE(view, nullptr);
  auto* rc = view->ControllerAs<RechargeViewController>();
  Pump(3);
  const auto packs = Rules().GetRechageItemDatas();
  ASSERT_EQ(rc->GridView->Rows().size(), packs.size());
  auto cells = rc->GridView->Shown();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(TextOf(cells[0]->consumableText), ShopKit::YuanText(packs[0].price));
  EXPECT_EQ(TextOf(cells[0]->name), packs[0].Desc);
  // Both the cell and its price start the pack's purchase.
  Tap(cells[0]->bgBtn);
  Tap(cells[0]->consumableBtn);
  // Two taps, two orders for the same pack: neither button is ignored and neither fires twice.
  EXPECT_EQ(products->orders, (std::vector<std::string>{packs[0].PackageId, packs[0].PackageId}));
  // Shown a second time (kept), a refresh event still reloads the list.
  rc->CloseBtn->Press();
  Pump(10);
  auto again = OpenAndWait<RechargeView>();
  EXPECT_EQ(again, view);
  // Emptied by hand, so a full row count afterwards can only come from the event. A view that
  // stopped listening on close and did not listen again on its second showing would stay empty.
  rc->GridView->SetItems({});
  ZEL::Event::TypeEventSystem::Global().Send(MallRefreshEvent{});
  Pump(2);
  EXPECT_EQ(rc->GridView->Rows().size(), packs.size());
}

}  // namespace
}  // namespace LifeScreensTest
