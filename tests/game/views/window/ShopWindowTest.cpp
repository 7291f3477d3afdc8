// The shop screens the tester does not reach from the hub, drawn in a real
// window (under a virtual X server; skipped with a message where none can
// start): the hundred draw's grid, the buy confirmation, the limited shop,
// the top-up list, the QR payment page, the skip-ad card picker and the
// redeem code's essence dialog. With QX_SCREENS set every picture is written
// into that folder as <ViewClass>.png, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/MallView.h"
#include "game/views/shop/StoreMainView.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"
#include "game/views/shop/RedeemCodeGetZhenyuanDialogView.h"
#include "game/views/shop/SkipAdConsumeView.h"
#include "platform/render/Display.h"
#include "tests/game/views/window/WindowScreensFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// The sample's products, so the top-up list has its packs.
class SampleProducts : public Seams::IMallPayment {
 public:
  std::vector<Seams::MallProduct> Products() override {
    return {{"qx_600", 600}, {"qx_1800", 1800}, {"qx_2800", 2800}, {"qx_6800", 6800}, {"qx_3000", 3000}, {"qx_free", 0}};
  }
  bool IsVisitorAccount() override { return false; }
  bool HasProvider() override { return true; }
  void Purchase(const std::string&, const std::string&, const std::string&, std::int32_t) override {}
};

class ShopWindowTest : public WindowScreensFixture {
 protected:
  ShopWindowTest() : WindowScreensFixture("shops", "shop-window") {}
  template <class V>
  void CloseAll() {
    ZEL::Core::UI::UIManager::Instance()->CloseView<V>();
    Pump(10);
  }
};

TEST_F(ShopWindowTest, TheShopScreensOutsideTheHubsTourDrawTheirContent) {
  Start();
  Seams::MallPayment::Set(std::make_shared<SampleProducts>());
  // The hundred draw's grid.
  ItemHelper::AddItem(4005010, 100, false);
  ASSERT_EQ(QXArchitecture::Interface().GetSystem<LuckySystem>()->HundredLuckyDraw(1001), LuckyDrawResult::Success);
  OpenAndWait<LuckyMuchResultView>();
  Shot("LuckyMuchResultView");
  CloseAll<LuckyMuchResultView>();
  // The buy confirmation of an offer of several rewards.
  auto offers = QXArchitecture::Interface().GetSystem<MallSystem>()->GetMallDataList(MallType::LimitedMall);
  ASSERT_FALSE(offers.empty());
  auto tips = std::make_shared<MallBuyTipsViewParam>();
  tips->ItemData = offers.back();
  tips->ItemData.mallType = MallType::CollectMall;
  tips->ItemData.price = 240;
  OpenAndWait<MallBuyTipsView>(tips);
  Shot("MallBuyTipsView");
  CloseAll<MallBuyTipsView>();
  auto limited = OpenAndWait<LimitedMallView>();
  Shot("LimitedMallView");
  EXPECT_FALSE(limited->ControllerAs<LimitedMallViewController>()->ScrollView->Shown().empty());
  CloseAll<LimitedMallView>();
  auto recharge = OpenAndWait<RechargeView>();
  Shot("RechargeView");
  EXPECT_FALSE(recharge->ControllerAs<RechargeViewController>()->GridView->Shown().empty());
  CloseAll<RechargeView>();
  auto qr = std::make_shared<PayGenQRCodeViewParam>();
  qr->URL = "https://pay.example.com/order/T-1";
  OpenAndWait<PayGenQRCodeView>(qr);
  Shot("PayGenQRCodeView");
  CloseAll<PayGenQRCodeView>();
  ItemHelper::AddItem(SkipAdConsumeView::kSkipAdCardId, 3, false);
  auto picker = std::make_shared<SkipAdConsumeViewParam>();
  picker->IntroContent = "使用免广告卡直接开启宝箱";
  picker->MaxConsumeAmount = 5;
  OpenAndWait<SkipAdConsumeView>(picker);
  Shot("SkipAdConsumeView");
  CloseAll<SkipAdConsumeView>();
  auto redeem = std::make_shared<RedeemCodeGetZhenyuanParam>();
  redeem->zhenyuanCount = 50;
  auto dialog = OpenAndWait<RedeemCodeGetZhenyuanDialogView>(redeem);
  Shot("RedeemCodeGetZhenyuanDialogView");
  EXPECT_EQ(dialog->ControllerAs<RedeemCodeGetZhenyuanDialogViewController>()->textNum->text(), "50");
}

}  // namespace
}  // namespace LifeScreensTest
