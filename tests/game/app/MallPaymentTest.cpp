// A real-money pack of the mall bought against the local game server,
// started in-process on a loopback port: the order, the simulated payment,
// verification, crediting through the mall and completion, exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "App/Config/Gen/Tables.h"
#include "game/core/seams/Notices.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/core/UIRegistration.h"
#include "game/app/MallPayments.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"
#include "shell/services/PluginBridgeService.h"
#include "tests/support/ViewTaps.h"
#include <qrencode.h>
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/mall/MallStore.h"
#include "game/systems/mall/MallSystem.h"
#include "platform/Engine.h"
#include "platform/device/Preferences.h"
#include "platform/device/Screen.h"
#include "server/GameServer.h"
#include "shell/api/ApiManager.h"
#include "shell/loader/Loader.h"
#include "shell/login/LoginSystem.h"
#include "shell/net/HttpTransport.h"
#include "shell/payment/PaymentManager.h"
#include "shell/payment/StandInPayProvider.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"

namespace {

using namespace App::Runtime;
using ZEL::App::Payment::PaymentManager;

constexpr std::int32_t kLingYu = 4005004;
// Within this config only the pack's own gift list names this item, so holding any of it after a
// purchase means that list was credited.
constexpr std::int32_t kSoul = 4005002;

// Takes the place of the mall's storage: it has no saved data to give and counts the saves that
// ask for an upload at once. Saves with uploadNow false leave the count alone.
class CountingStore : public MallStore {
 public:
  std::shared_ptr<MallModeData> GetMallModeData() override { return nullptr; }
  void SaveData(bool uploadNow) override { uploads += uploadNow ? 1 : 0; }
  int uploads = 0;
};

class MallPaymentTest : public GameTest::GameFixture {
 protected:
  // The four tables are joined by ids: the pack, the mall item and the top-up share package r_600,
  // and all three point to product qx_600, whose own row holds the price. Change an id in one row
  // and it has to change in the others.
  void BuildConfig(GameTest::TestConfig& config) override {
    auto pack = std::make_shared<cfg::Mall::LimitedMallCfg>();
    // The client's table promises more than the server's package r_600
    // holds (60 LingYu): the server's package is what is credited.
    pack->SetID("r_600");
    pack->SetPackageId("r_600");
    pack->SetName("新手礼包");
    pack->SetProductId("qx_600");
    pack->SetRestrictionsNum(1);
    // These amounts differ from the server's on purpose. A purchase credited from this row would
    // leave 300 LingYu and 5 of kSoul held, where the tests expect 60 and 0.
    pack->SetGiftContent({GameTest::Stack(kLingYu, 300), GameTest::Stack(kSoul, 5)});
    config.Add<cfg::Mall::LimitedMall>(pack);
    auto item = std::make_shared<cfg::MallItemCfg>();
    item->SetPackageId("r_600");
    item->SetProductId("qx_600");
    item->SetGiftContent(pack->GiftContent());
    config.Add<cfg::Mall::MallItem>(item);
    // The same pack as a top-up of the top-up list.
    auto topUp = std::make_shared<cfg::Mall::RechargeCfg>();
    topUp->SetID("r_600");
    topUp->SetPackageId("r_600");
    topUp->SetProductId("qx_600");
    topUp->SetName("60灵玉");
    topUp->SetGiftContent({GameTest::Stack(kLingYu, 60)});
    config.Add<cfg::Mall::Recharge>(topUp);
    auto product = std::make_shared<cfg::Mall::ProductCfg>();
    product->SetID("qx_600");
    // The price is in cents: the mall row is expected to carry 600 as it is, and the top-up cell
    // to show it as 6元 (600 / 100).
    product->SetCents(600);
    config.Add<cfg::Mall::Product>(product);
    config.Vertical().SetLimitedMallRefreshTime(86400);
    config.Vertical().SetCollectMallRefreshTime(21600);
    config.Vertical().SetLingYuMallRefreshTime(21600);
  }

  void SetUp() override {
    GameFixture::SetUp();
    // The data path moves to this test's own directory before the reload and the wipe below, so
    // DeleteAll does not run while the path still points elsewhere.
    Engine::Application::SetPersistentDataPath(_data.Path().string());
    Engine::Preferences::Reload();
    ZEL::Core::Storage::PlayerPrefs::DeleteAll();
    Engine::Screen::SetResolution(1080, 2160);
    ZEL::Core::UI::RegisterFrameworkUIComponents();

    ZEL::Server::ServerOptions options;
    // The server keeps its data apart from the client's directory, so what the two know of each
    // other has to pass through requests.
    options.dataDir = _serverData.Path();
    options.signingKey = *ZEL::Protocol::SigningKey::FromText("MallPaymentSigningKey001");
    options.threads = 4;
    options.quiet = true;
    options.log = [](std::string_view) {};
    std::string error;
    _server = ZEL::Server::GameServer::Open(options, error);
    ASSERT_TRUE(_server) << error;
    ASSERT_TRUE(_server->Start(error)) << error;

    _transport = std::make_shared<ZEL::App::Net::CurlTransport>(2);
    ZEL::App::Scenes::ShellOptions shell;
    ZEL::App::Settings::AppPreferences prefs;
    // The address is asked for only after Start has succeeded, since the options above name no
    // port.
    prefs.server.production = _server->BaseUrl();
    prefs.server.requestTimeoutSeconds = 10;
    prefs.general.version = "1.0.1";
    prefs.platform.channel = "TapTap";
    prefs.services.analytics = {};
    shell.preferences = prefs;
    shell.scenes = ZEL::App::Settings::SceneSetting{};
    shell.serverEnvironment = "";
    shell.transport = _transport;
    const auto setup = ZEL::App::Scenes::Shell::Setup(shell);
    ASSERT_TRUE(setup.ok) << setup.error;
    // Alerts raised by the API layer are collected instead of shown; the first purchase test
    // requires that there are none.
    ZEL::App::Api::ApiManager::Instance()->SetAlertPresenter([this](const std::string& t) { _alerts.push_back(t); });

    ZEL::App::Login::LoginSystem::SetSceneLoader([](const std::string&) {});
    MallStore::SetCurrent(_store);
  }
  // Undoes SetUp from the outside in: the payment hooks go first, then pending frame work, then
  // the transport, and only then the server they talk to. The base fixture comes last because it
  // was set up first.
  void TearDown() override {
    ZEL::App::Scenes::UninstallMallPayments();
    Engine::FrameDriver::Reset();  // nothing may wait on the transport any more
    _transport.reset();
    // Null when opening the server failed: googletest still runs TearDown after a fatal failure in
    // SetUp.
    if (_server) _server->Stop();
    Engine::Preferences::Reload();
    Engine::Application::SetPersistentDataPath("");
    GameFixture::TearDown();
  }

  // Frames in real time until the condition holds (at most 10 s).
  template <class F>
  bool Until(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Pump();
      // The server and the transport work in real time, so the loop gives up the processor between
      // frames instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more after the loop, so a condition met by the very last frame still counts. A
    // timeout only returns false; the caller decides whether that is a failure.
    return done();
  }
  template <class T>
  T Wait(Engine::Task<T> task) {
    // EXPECT and not ASSERT, because a fatal googletest assertion returns without a value and
    // cannot be used in a function that returns T.
    EXPECT_TRUE(Until([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  void Wait(Engine::Task<void> task) {
    EXPECT_TRUE(Until([&] { return task.IsCompleted(); }));
    task.Result();
  }
  // An item the player has no entry for counts as 0, so tests can compare amounts without checking
  // for null first.
  std::int32_t Held(std::int32_t id) {
    const Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }

  // A bound account, the product list, a wallet that pays at once, and the
  // mall up in the architecture with the shell's payments.
  MallSystem& Prepare() {
    // Login has to come first: the payment manager is initialized below with the user id it
    // yields.
    EXPECT_TRUE(Wait(ZEL::App::Login::LoginSystem::Login(ZEL::AuthSource_TapTap, "mall-buyer", true)));
    _provider = std::make_shared<ZEL::App::Payment::StandInPayProvider>(ZEL::PayChannel_WeChatPay);
    PaymentManager::RegisterProvider(_provider);
    PaymentManager::ChangeProvider(ZEL::PayChannel_WeChatPay);
    // Retries wait one frame whatever delay is asked for, so a repeated request does not use up
    // the 10 seconds of Until.
    PaymentManager::SetRetryDelay([](double) -> Engine::Task<void> { co_await Engine::Tasks::NextFrame(); });
    PaymentManager::Initialize(std::to_string(ZEL::App::Login::LoginSystem::UserInfo()->userId), "mall-buyer");
    EXPECT_TRUE(Wait(PaymentManager::UpdateProducts()));
    RegisterMall();
    ZEL::App::Scenes::InstallMallPayments();
    return *QXArchitecture::Interface().GetSystem<MallSystem>();
  }

  ZelTest::TempDir _data{"zel-mall-pay"};
  ZelTest::TempDir _serverData{"zel-mall-server"};
  // Declared after the two directories and so destroyed before them: members go in reverse order,
  // and the server's files outlive the server.
  std::unique_ptr<ZEL::Server::GameServer> _server;
  std::shared_ptr<ZEL::App::Net::CurlTransport> _transport;
  std::shared_ptr<ZEL::App::Payment::StandInPayProvider> _provider;
  std::shared_ptr<CountingStore> _store = std::make_shared<CountingStore>();
  std::vector<std::string> _alerts;
};

// Toasts only; the rest as the view manager would.
class ToastScreens : public App::Runtime::Seams::INotices {
 public:
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override { toasts.push_back(param.content); }
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam>) override { ++alerts; }
  bool IsUiReady() override { return true; }
  // The callback is dropped, so a question put to the player is counted but never answered yes.
  void AskSelect(const std::string&, const std::string&, std::function<void()>) override { ++asks; }
  void CloseWaiting() override {}
  std::vector<std::string> toasts;
  int alerts = 0;
  int asks = 0;
};

TEST_F(MallPaymentTest, APackBoughtAgainstTheLocalServerCreditsOnce) {
  MallSystem& mall = Prepare();
  const auto rows = mall.GetMallDataList(MallType::LimitedMall);
  ASSERT_EQ(rows.size(), 1u) << "the server sells qx_600 at 600 cents";
  EXPECT_EQ(rows[0].price, 600);
  // Recording starts before the purchase, so that its first status change is not missed.
  GameTest::EventRecorder<PurchaseStatusEvent> statuses;

  mall.BuyItemUseRMB(rows[0]);
  // Both halves are needed. The transaction list is also empty before the order exists, so on its
  // own it would end the wait at once; a finished payment shows that the order has been through.
  ASSERT_TRUE(Until([&] { return !_provider->Finished().empty() && PaymentManager::Transactions().empty(); }));
  EXPECT_EQ(Held(kLingYu), 60);
  EXPECT_EQ(Held(kSoul), 0) << "the client's own list is not credited";
  EXPECT_EQ(mall.GetMallDataList(MallType::LimitedMall)[0].CurRestrictionsNum, 0);
  EXPECT_EQ(_store->uploads, 2) << "crediting and the purchase each ask for the upload";
  ASSERT_FALSE(statuses.Events().empty());
  EXPECT_EQ(statuses.Last().status, kTransactionComplete);
  ASSERT_EQ(Screens().gains.size(), 1u);
  EXPECT_FALSE(Screens().gains[0]->IsAddItems);

  // The next start's recovery finds nothing more to credit.
  Wait(PaymentManager::RecoverUnfinishTransaction(ZEL::App::Login::LoginSystem::UserInfo()->userId));
  // Gives a late second credit time to arrive before the amounts are read again; it would show as
  // 120 instead of 60.
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(Held(kLingYu), 60);
  EXPECT_EQ(_store->uploads, 2);
  EXPECT_TRUE(_alerts.empty());
}

TEST_F(MallPaymentTest, WithoutAPayProviderThePackIsNotOrdered) {
  MallSystem& mall = Prepare();
  auto screens = std::make_shared<ToastScreens>();
  App::Runtime::Seams::Notices::Set(screens);
  PaymentManager::ChangeProvider(ZEL::PayChannel_Alipay);  // none registered for it
  mall.BuyItemUseRMB(mall.GetMallDataList(MallType::LimitedMall)[0]);
  // A fixed number of frames, because the test expects nothing to happen and so has no condition
  // to wait for.
  for (int i = 0; i < 30; ++i) Pump();
  // Comparing the whole list also proves that the toast came exactly once.
  EXPECT_EQ(screens->toasts, std::vector<std::string>{"没有支付功能"});
  EXPECT_EQ(screens->alerts + screens->asks, 0);
  EXPECT_TRUE(_provider->Orders().empty());
  EXPECT_TRUE(PaymentManager::Transactions().empty());
  EXPECT_EQ(Held(kLingYu), 0);
}

// The top-up list and the QR-code payment page over the real templates.
class ShopPaymentScreensTest : public MallPaymentTest {
 protected:
  // The base SetUp registers the framework's components and starts the shell; the project's
  // templates and views are added on top of that.
  void SetUp() override {
    MallPaymentTest::SetUp();
    ZelTest::UseProjectViews();
    App::Runtime::View::RegisterSystemViews();
    App::Runtime::View::RegisterGameViews();
  }
  template <class V>
  std::shared_ptr<V> Open(std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr) {
    // Opening is asynchronous, so the frames are run here until the view exists; the three after
    // it let the view settle before a test reads it.
    auto view = Wait(ZEL::Core::UI::UIManager::Instance()->OpenView<V>(std::move(param)));
    for (int i = 0; i < 3; ++i) Pump();
    return view;
  }
  // Confirms the open alert (after its opening animation).
  void ConfirmAlert() {
    // The list can be null as well as empty, so both are checked. A fatal failure here ends only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(Until([] {
      const auto* alerts = ZEL::Core::UI::UIManager::Instance()->GetViews<ZEL::App::Views::AlertView>();
      return alerts != nullptr && !alerts->empty();
    }));
    for (int i = 0; i < 40; ++i) Pump();
    auto alert = ZEL::Core::UI::UIManager::Instance()->GetViews<ZEL::App::Views::AlertView>()->back();
    alert->ControllerAs<ZEL::App::Views::AlertViewController>()->btnConfirm->Press();
    for (int i = 0; i < 10; ++i) Pump();
  }
};

TEST_F(ShopPaymentScreensTest, ATopUpTappedInTheListIsPaidThroughTheServerAndCreditedOnce) {
  Prepare();
  auto view = Open<App::Runtime::View::RechargeView>();
  // A plain pointer into the view: it is good only as long as view is held.
  auto* c = view->ControllerAs<App::Runtime::View::RechargeViewController>();
  auto cells = c->GridView->Shown();
  ASSERT_EQ(cells.size(), 1u) << "the server sells qx_600";
  EXPECT_EQ(cells[0]->consumableText->text(), "6元");
  cells[0]->consumableBtn->Press();
  ASSERT_TRUE(Until([&] { return !_provider->Finished().empty() && PaymentManager::Transactions().empty(); }));
  // The rewards dialog may come some frames after the transaction is gone, and a second credit
  // would also show in this time.
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(Held(kLingYu), 60) << "credited once, from the server's package";
  ASSERT_EQ(Screens().gains.size(), 1u) << "the rewards dialog shows it";
  EXPECT_EQ(_provider->Orders().size(), 1u);
}

// Runs the page twice over one param: first with an order id that was never paid, then with the id
// of a purchase that really went through the server. Only the second may close the page and run
// the callback.
TEST_F(ShopPaymentScreensTest, TheQRCodeReadsTheOrderAndOnlyTheServersVerificationCounts) {
  Prepare();
  const std::string url = "https://pay.example.com/order/T-42?amount=600";
  int paidCallbacks = 0;
  auto param = std::make_shared<App::Runtime::View::PayGenQRCodeViewParam>();
  param->URL = url;
  param->TransactionId = "T-never-paid";
  param->CallBack = [&paidCallbacks] { ++paidCallbacks; };
  auto page = Open<App::Runtime::View::PayGenQRCodeView>(param);
  // The code: 16 pixels a module, level Q, the order's text.
  auto qr = std::dynamic_pointer_cast<ZEL::App::Services::QRCodeTexture>(page->Texture());
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->pixelsPerModule(), 16);
  // The reference code is built by the library itself. Version 0 lets it choose the smallest size
  // that fits, so the width depends on the text; the last argument keeps upper and lower case
  // apart.
  QRcode* expected = QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
  ASSERT_NE(expected, nullptr);
  // Fatal, because the loop below walks both codes by the expected width and means nothing if the
  // sizes differ.
  ASSERT_EQ(qr->modules(), expected->width);
  // Differences are summed and checked once, which gives one message instead of one for each
  // module. The lowest bit of a library byte says whether the module is dark; the other bits are
  // masked off.
  int differ = 0;
  for (int y = 0; y < expected->width; ++y)
    for (int x = 0; x < expected->width; ++x)
      differ += qr->IsDarkModule(x, y) != ((expected->data[y * expected->width + x] & 1) != 0);
  QRcode_free(expected);
  EXPECT_EQ(differ, 0);
  // The player's "确定" for an order the server never had paid: nothing.
  page->OnClickCloseBtn();
  ConfirmAlert();
  // The page's check must have ended before the zeros below are read; otherwise they would hold
  // merely because no answer had come yet.
  ASSERT_TRUE(Until([&] { return page->CheckTask().IsCompleted(); }));
  EXPECT_EQ(paidCallbacks, 0);
  EXPECT_NE(ZEL::Core::UI::UIManager::Instance()->GetSingletonView<App::Runtime::View::PayGenQRCodeView>(), nullptr);
  EXPECT_EQ(Held(kLingYu), 0);
  // An order the server verified and completed: the page closes, the
  // callback runs.
  std::string paidId;
  GameTest::EventRecorder<ZEL::App::Payment::TransactionStatusEvent> statuses;
  // Buys the same package directly through the mall, not through the page, to get a transaction id
  // that the server has completed.
  QXArchitecture::Interface().GetSystem<MallSystem>()->BuyLingYuByRMB("r_600");
  // The provider has finished nothing so far in this test, as the first half paid for nothing, so
  // a non-empty list can only mean this purchase.
  ASSERT_TRUE(Until([&] { return !_provider->Finished().empty() && PaymentManager::Transactions().empty(); }));
  // Events without a client transaction are skipped, and later ones overwrite earlier ones, so the
  // id kept is that of the last transaction reported.
  for (const auto& e : statuses.Events())
    if (e.clientTransaction) paidId = e.clientTransaction->id;
  ASSERT_FALSE(paidId.empty());
  // The test holds the same param object it gave to the page, and counts on the page reading the
  // id from it at the next click.
  param->TransactionId = paidId;
  page->OnClickCloseBtn();
  ConfirmAlert();
  ASSERT_TRUE(Until([&] { return paidCallbacks == 1; }));
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(ZEL::Core::UI::UIManager::Instance()->GetSingletonView<App::Runtime::View::PayGenQRCodeView>(), nullptr);
  // Still 60 and not 120: confirming the paid order on the page must not credit it again.
  EXPECT_EQ(Held(kLingYu), 60) << "credited by the payment flow, once";
}

}  // namespace
