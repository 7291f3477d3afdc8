// The draw-card shop over the sample content: prices, buying, refreshing,
// the gold ads, leaving, the tutorial's hold on the offer, and the odds
// table.
#include <gtest/gtest.h>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/core/common/GameEvents.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/plotshop/BuyItemView.h"
#include "game/views/plotshop/GhostTipsView.h"
#include "game/views/plotshop/ConfirmGiveUpView.h"
#include "tests/game/views/plotshop/LifeOnPlayScreen.h"
#include "tests/support/game/StorageTestSupport.h"

namespace {

using namespace App::Runtime;
using View::BuyItemView;
using View::BuyItemViewParam;
using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;

// Two different plots for buying and for leaving, so a callback that reports the wrong one is
// caught.
constexpr std::int32_t kSucc = 111, kGiveUp = 222;
constexpr std::int32_t kSoul = 100101;
constexpr std::int32_t kPill = 500101;

// Stands in for the tutorial and says that a guide is showing for as long as it is installed.
class GuideOn : public Seams::ITutorial {
 public:
  bool IsGuideShowing() const override { return true; }
};

// Runs the shop over an open play screen and notes what it reports back to the story: bought takes
// the plot and item name of a purchase, left the plot of a refusal.
class BuyItemViewTest : public PlotShopTest::LifeOnPlayScreen {
 protected:
  void SetUp() override {
    LifeOnPlayScreen::SetUp();
    OpenPlayScreen();
    auto* plots = PlotManager::Instance();
    // Both callbacks write into this fixture's lists through the captured pointer, so they may be
    // called only while the fixture lives.
    plots->CallBackDrawCardSuccEvent = [this](std::int32_t id, const std::string& name) { bought.emplace_back(id, name); };
    plots->CallBackDrawCardGiveupEvent = [this](std::int32_t id) { left.push_back(id); };
  }

  // The type decides what the shop offers. The order of the two plots matters: the first is
  // reported after a purchase and the second after leaving. Titles differ just for souls, so a
  // treasure shop opened here has the elixirs' title.
  std::shared_ptr<BuyItemView> OpenShop(const std::string& type) {
    auto p = std::make_shared<BuyItemViewParam>();
    p->title = type == "Soul" ? "驾驭恶灵" : "丹药购买";
    p->itemType = type;
    p->plots = {kSucc, kGiveUp};
    auto shop = OpenAndWait<BuyItemView>(p);
    Pump(5);
    return shop;
  }
  static void SetGold(std::int32_t gold) { RunState().SetStone(gold); }
  static std::int32_t Gold() { return RunState().stone(); }
  static void SetDiscount(std::int32_t d) {
    QXArchitecture::Interface().GetModel<ConsumableModel>()->AttrsCtrl.SetValue(cfg::Role::AttrType::ItemDiscount, d, "test", true);
  }
  // The row is changed in place through the const lookup, so the shop sees the new price when it
  // reads the same row.
  static cfg::item::ItemCfg& PillRow() { return *const_cast<cfg::item::ItemCfg*>(ItemHelper::GetItemCfg(kPill)); }
  static std::string PriceLabel(BuyItemView& shop, std::int32_t id) {
    // The id must be among the cells on offer. The label holds markup as well as the number, so
    // tests search in it and don't compare it whole.
    return shop.Cells().at(id)->transform()->Find("price/num")->sceneObject()->GetComponent<Engine::Text>()->text();
  }
  static Engine::Button* BuyButton(BuyItemView& shop, std::int32_t id) {
    return shop.Cells().at(id)->transform()->Find("RootSelected")->sceneObject()->GetComponent<Engine::Button>();
  }

  std::vector<std::pair<std::int32_t, std::string>> bought;
  std::vector<std::int32_t> left;
};

TEST_F(BuyItemViewTest, PillPricesFollowTheDiscountInSinglePrecisionAndNeverGoBelowZero) {
  struct Case {
    std::int32_t price, discount, expected;
  };
  // 50 at 15 is 42.5 and gives 43. Exact arithmetic would give 63 for 75 at 16 and 60 for 50 at
  // -20, but single precision lands just above them, and the expected 64 and 61 fit a rounding up.
  // Using doubles or integers would change these prices. A negative discount raises the price, and
  // one above 100 stops at 0.
  for (Case c : {Case{50, 15, 43}, Case{75, 16, 64}, Case{50, 0, 50}, Case{50, 100, 0}, Case{50, 150, 0}, Case{50, -20, 61}})
    EXPECT_EQ(BuyItemView::PillPriceFor(c.price, c.discount), c.expected) << c.price << " at " << c.discount;
  // The shop reads the discount from the elixirs' store.
  PillRow().BuyPrice().SetNum(50);
  SetDiscount(15);
  EXPECT_EQ(BuyItemView::PillPrice(kPill), 43);
  // Exactly the price, so the purchase shows both that equality is enough and that 43, not the
  // undiscounted 50, is taken.
  SetGold(43);
  auto shop = OpenShop("Consumable");
  // Replaces the offer the shop has drawn with this one elixir. The cells follow only with
  // InitItem, so the button can't be looked up before it.
  shop->SetShowList(std::vector<std::int32_t>{kPill});
  shop->InitItem();
  BuyButton(*shop, kPill)->Press();
  EXPECT_EQ(Gold(), 0);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].first, kSucc);
  EXPECT_EQ(bought[0].second, ItemHelper::GetItemCfg(kPill)->Name());
}

TEST_F(BuyItemViewTest, ASoulCostsByItsStarAndItemsHeldCappedAtFourAndAShortListUsesItsLastEntry) {
  auto& row = *const_cast<cfg::GeneralSoul::SoulBaseCfg*>(System<GeneralSoulSystem>()->getSoulBaseCfg(kSoul));
  row.BuyPriceList() = {160, 240, 360, 520, 720};
  // With no star and none held the index is 0, so the first entry is the price.
  EXPECT_EQ(BuyItemView::SoulPrice(kSoul), 160);
  for (int i = 0; i < 3; ++i) System<GeneralSoulSystem>()->AddSoulItem(kSoul);
  // Three stars and two in the bag make 5, which is capped at 4 and gives the fifth entry, 720.
  System<ItemBagSystem>()->AddBagById(kSoul, 2);
  EXPECT_EQ(BuyItemView::SoulPrice(kSoul), 720);
  // The index is still 4 but the list now ends at 3, so the last entry, 520, is used.
  row.BuyPriceList() = {160, 240, 360, 520};
  EXPECT_EQ(BuyItemView::SoulPrice(kSoul), 520);
  row.BuyPriceList().clear();
  // An empty list has no last entry to fall back on and gives the price 0.
  EXPECT_EQ(BuyItemView::SoulPrice(kSoul), 0);
}

TEST_F(BuyItemViewTest, BuyingASoulWithExactlyItsPriceLeavesNoGoldAndPlacesTheSoul) {
  auto shop = OpenShop("Soul");
  ASSERT_FALSE(shop->Cells().empty());
  // The offer is drawn by the shop, so the test takes whichever soul comes first and asks for its
  // price instead of assuming either.
  const std::int32_t id = shop->Cells().begin()->first;
  const std::int32_t price = BuyItemView::SoulPrice(id);
  SetGold(price - 1);
  // No frame passes after the gold changes, so the label has to follow the change itself. One gold
  // short must already show the mark for too expensive.
  EXPECT_NE(PriceLabel(*shop, id).find(BuyItemView::kExpensive), std::string::npos);
  BuyButton(*shop, id)->Press();
  EXPECT_TRUE(Toasted("金币不足！"));
  EXPECT_TRUE(bought.empty());
  SetGold(price);
  EXPECT_NE(PriceLabel(*shop, id).find(BuyItemView::kAffordable), std::string::npos);
  // Set up after the refused press and before the paid one, so the single event counted belongs to
  // the purchase.
  GameTest::EventRecorder<BuyItemEvent> events;
  BuyButton(*shop, id)->Press();
  EXPECT_EQ(Gold(), 0);
  ASSERT_EQ(events.Count(), 1u);
  EXPECT_EQ(events.Last().SoulId, id);
  EXPECT_EQ(Model<GeneralSoulModel>()->getSoulStarById(id), 1);
  ASSERT_EQ(bought.size(), 1u);
  // Gives the shop time to close itself, which a purchase must bring about without a press on the
  // close button.
  Pump(30);
  EXPECT_FALSE(IsOpen<BuyItemView>());
}

TEST_F(BuyItemViewTest, ARefreshCostsItsPriceEachTimeAndSavesTheRun) {
  auto shop = OpenShop("Soul");
  const std::int32_t price = shop->RefreshPrice();
  ASSERT_GT(price, 0);
  // Enough for two refreshes with 5 left over, so the third press is the one that must be refused.
  SetGold(price * 2 + 5);
  Pump(3);
  // Kept to prove that a refresh replaces the cells. A comparison of souls wouldn't do, since a
  // new draw may bring the same one again.
  const auto before = shop->Cells().begin()->second;
  Tap(shop->Elements()->_buttonRefreshGeneral);
  EXPECT_EQ(Gold(), price + 5);
  // The run was saved with the refresh paid (the write itself may already be over).
  ASSERT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
  // Read back from the disk and not from memory, so a refresh that was paid but not written would
  // be noticed here.
  const auto saved = StorageTest::RecordOnDisk<GlobalStorageSaveData>();
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->IsHasSave);
  EXPECT_EQ(saved->Stone, price + 5);
  EXPECT_TRUE(before.Get() == nullptr || before->IsDestroyed());
  EXPECT_FALSE(shop->Cells().empty());
  Tap(shop->Elements()->_buttonRefreshGeneral);
  EXPECT_EQ(Gold(), 5);
  Tap(shop->Elements()->_buttonRefreshGeneral);
  // The refused press must leave the remaining gold untouched, not take what is there or go below
  // zero.
  EXPECT_EQ(Gold(), 5);
  EXPECT_TRUE(Toasted("金币不足！"));
}

TEST_F(BuyItemViewTest, ATreasureShopTakesNoGoldForARefresh) {
  SetGold(500);
  auto shop = OpenShop("Treasure");
  // This kind has no offer here, so the refresh below has nothing to draw again and must not be
  // charged.
  EXPECT_TRUE(shop->Cells().empty());
  Tap(shop->Elements()->_buttonRefreshGeneral);
  EXPECT_EQ(Gold(), 500);
}

TEST_F(BuyItemViewTest, GoldAdsStopAtTheLifesAllowance) {
  auto shop = OpenShop("Soul");
  const std::int32_t allowance = shop->AdAllowance();
  ASSERT_GT(allowance, 0);
  auto& souls = *Model<GeneralSoulModel>();
  // The count is written straight into the model, so the button and its text have to be refreshed
  // by hand before they are read.
  souls.WatchADNum = allowance;
  shop->RefreshWatchBtnUI();
  EXPECT_FALSE(shop->CanWatch());
  // The text shows what is left and not what was watched: 0 in colour, then the whole allowance
  // after the slash.
  EXPECT_NE(shop->Elements()->watchAdNumText->text().find("0</color>/" + std::to_string(allowance)), std::string::npos)
      << shop->Elements()->watchAdNumText->text();
  Tap(shop->Elements()->watchAdBtn);
  EXPECT_TRUE(Toasted("广告观看次数已用完"));
  // The refusal has to come before the ad is asked for, so the recorded requests stay empty.
  EXPECT_TRUE(ad->requests.empty());

  // One ad below the limit, which makes the next one the last allowed.
  souls.WatchADNum = allowance - 1;
  shop->RefreshWatchBtnUI();
  SetGold(0);
  const std::int32_t gift = ConfigManager::Tables().Vertical().StoneByWatchAd();
  // The longer wait leaves time for the ad to be answered and the gold to be paid out.
  Tap(shop->Elements()->watchAdBtn, 30);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点11");
  // The watched ad is counted, which brings the life back to its limit.
  EXPECT_EQ(souls.WatchADNum, allowance);
  EXPECT_EQ(Gold(), gift);
  EXPECT_TRUE(Toasted("您通过观看广告，获得" + std::to_string(gift) + "金币"));
  EXPECT_EQ(shop->Elements()->watchAdNumText->text().rfind("<color", 0), 0u);
}

TEST_F(BuyItemViewTest, LeavingAsksFirstAndOnlyAConfirmGivesUp) {
  auto shop = OpenShop("Soul");
  // A copy, so it still holds the old offer if the shop draws a new one.
  const auto offer = shop->ShowList();
  Tap(shop->Elements()->_buttonClose, 30);
  ASSERT_TRUE(PressAlert(false));
  Pump(30);
  EXPECT_TRUE(IsOpen<BuyItemView>());
  // Cancelling must not draw again, or a player could get a free refresh by closing and going
  // back.
  EXPECT_EQ(shop->ShowList(), offer);
  EXPECT_TRUE(left.empty());
  Tap(shop->Elements()->_buttonClose, 30);
  ASSERT_TRUE(PressAlert(true));
  Pump(30);
  // Exactly one entry: the cancelled attempt before it must not have reported anything.
  EXPECT_EQ(left, std::vector<std::int32_t>{kGiveUp});
  EXPECT_FALSE(IsOpen<BuyItemView>());
}

TEST_F(BuyItemViewTest, WhileAGuideShowsTheOfferWaitsForTheTutorialsList) {
  // Installed before the shop opens, because the shop holds its cells back while it is being set
  // up under a guide.
  Seams::Tutorial::Set(std::make_shared<GuideOn>());
  auto shop = OpenShop("Soul");
  EXPECT_TRUE(shop->IsOfferReady());
  EXPECT_FALSE(shop->ShowList().empty());
  // The shop has drawn an offer but shows none of it, which leaves room for the tutorial to put
  // its own list in place first.
  EXPECT_TRUE(shop->Cells().empty());
  shop->SetShowList(std::vector<std::int32_t>{100101, 100102});
  shop->SetShowList(nullptr);  // no list keeps the one set
  // Builds the cells from the list now set. Two cells show that the null above neither cleared the
  // list nor brought back the drawn one.
  shop->InitItem();
  EXPECT_EQ(shop->Cells().size(), 2u);
  // The seam is shared by the whole program, so a guide left in it would hold back the cells in
  // later tests.
  Seams::Tutorial::Set(nullptr);
}

TEST_F(BuyItemViewTest, TheOddsShowTheShopsChancesAndTheTableAPeriodARow) {
  auto shop = OpenShop("Soul");
  const auto chances = System<GeneralSoulSystem>()->getProbability();
  ASSERT_EQ(chances.size(), 4u);
  auto& c = *shop->Elements();
  EXPECT_EQ(c.probabilityTitle->text(), "恶灵概率:");
  // The chances are fractions and are shown as whole percents: 0.25 becomes 25%. Rounding, not
  // cutting off, keeps a value such as 0.29 from showing as 28.
  EXPECT_EQ(c.probabilityList[0]->text(), "·" + std::to_string(std::lround(chances[0] * 100)) + "%");
  Tap(c.Btn, 10);
  auto tips = UI()->GetSingletonView<View::GhostTipsView>();
  ASSERT_NE(tips, nullptr);
  const auto rows = View::GhostTipsView::Rows();
  // Guards the reading of row 0 below and ties the number of rows to the periods in the config.
  ASSERT_EQ(rows.size(), ConfigManager::Tables().Period().DataList().size());
  EXPECT_EQ(tips->Adapter().Data().size(), rows.size());
  const auto& first = *ConfigManager::Tables().Period().DataList().front();
  EXPECT_EQ(rows[0].Name, first.Name());
  EXPECT_EQ(rows[0].Putong, std::to_string(first.HideSetAttrs()[0].Value()) + "%");
  // The columns are taken by position in the period's list, entry 0 for the first and entry 3 for
  // this one, so reordering that list would change what they show.
  EXPECT_EQ(rows[0].Shenhua, std::to_string(first.HideSetAttrs()[3].Value()) + "%");
  Pump(5);
  auto* cell = tips->Elements()->GhostTipsGridAdapter->transform()->Find("Viewport/Content");
  ASSERT_NE(cell, nullptr);
  Tap(tips->Elements()->BtnClose, 10);
  EXPECT_FALSE(IsOpen<View::GhostTipsView>());
}

TEST_F(BuyItemViewTest, TheGiveUpDialogAnswersWithItsPlotAndClosesTheShop) {
  auto shop = OpenShop("Soul");
  auto p = std::make_shared<View::ConfirmGiveUpViewParam>();
  // Differs from the shop's own plot 222, so the answer recorded below can come only from the
  // dialog.
  p->idPlot = 333;
  p->text = "真的放弃吗";
  auto dialog = OpenAndWait<View::ConfirmGiveUpView>(p);
  EXPECT_EQ(dialog->Elements()->_dialogInfo->text(), "真的放弃吗");
  Tap(dialog->Elements()->buttonConfirm, 30);
  EXPECT_EQ(left, std::vector<std::int32_t>{333});
  // The dialog closes the shop beneath it as well as itself, and the shop must not add its own
  // give-up plot, since left holds a single entry.
  EXPECT_FALSE(IsOpen<BuyItemView>());
  EXPECT_FALSE(IsOpen<View::ConfirmGiveUpView>());
}

}  // namespace
