#pragma once
// The fixture of the mall's tests: the game fixture with a small shop
// configuration, the mall's record and saves in memory, a payment layer
// and screens that record what they are asked, the clock in a fixed zone.
//
// Shops: CollectMall jf_1 (weight 10, price 100, 3 allowed), jf_2 (weight
// 10, price 50 on sale at 40 "八折", picture), jf_3 (weight 10); LingYuMall
// ly_1, ly_2 (weight 5 each, price 30). Offers per refresh: 2 and 2; periods
// CollectMall 21600 s, LingYuMall 86400 s, LimitedMall 86400 s.
// Limited packs: 1001 (free, qx_free 0 cents), 1002 (qx_600), 1003
// (qx_3000); card packs card_a and card_b (qx_2800; package ids pkg_card_a,
// pkg_card_b, the table rows' ids are their MallItem keys), lab card
// card_lab (qx_1800); top-ups r_600 (qx_600), r_6800 (qx_6800).
// Time zone Asia/Shanghai: the start (2024-03-01 12:00 UTC) is 20:00 local.
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/TimeUtil.h"
#include "game/systems/mall/MallModel.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/mall/MallStore.h"
#include "game/systems/mall/MallSystem.h"
#include "tests/support/game/GameFixture.h"

namespace MallTest {

inline constexpr double kMidnight = 1709222400.0;      // 2024-03-01 00:00 +08:00
inline constexpr double kNextMidnight = 1709308800.0;  // 2024-03-02 00:00 +08:00
inline constexpr std::int32_t kJiFen = 4005003;
inline constexpr std::int32_t kLingYu = 4005004;
inline constexpr std::int32_t kMoney = 4005001;
inline constexpr std::int32_t kSoul = 4005002;

class FakeMallStore : public App::Runtime::MallStore {
 public:
  std::shared_ptr<App::Runtime::MallModeData> GetMallModeData() override { return record; }
  void SaveData(bool uploadNow) override {
    saves.push_back(uploadNow);
    if (onSave) onSave();
  }
  int Uploads() const {
    int n = 0;
    for (bool u : saves) n += u ? 1 : 0;
    return n;
  }

  std::shared_ptr<App::Runtime::MallModeData> record;
  std::vector<bool> saves;
  std::function<void()> onSave;
};

class FakePayment : public App::Runtime::Seams::IMallPayment {
 public:
  struct Order {
    std::string productId, packageId, rewards;
    std::int32_t cents;
  };
  std::vector<App::Runtime::Seams::MallProduct> Products() override { return products; }
  bool IsVisitorAccount() override { return visitor; }
  bool HasProvider() override { return provider; }
  void Purchase(const std::string& productId, const std::string& packageId, const std::string& rewards,
                std::int32_t cents) override {
    orders.push_back({productId, packageId, rewards, cents});
  }

  std::vector<App::Runtime::Seams::MallProduct> products;
  bool visitor = false;
  bool provider = false;
  std::vector<Order> orders;
};

// The mall's notices, settings screen and rewards dialog.
class RecordingScreens : public App::Runtime::Seams::INotices,
                         public App::Runtime::Seams::IMallScreens,
                         public App::Runtime::Seams::IGainsDialog {
 public:
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override { toasts.push_back(param.content); }
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) override { alerts.push_back(param); }
  bool IsUiReady() override { return true; }
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override {
    asks.push_back({content, cancelText, std::move(sure)});
  }
  void OpenSettingView() override { ++settingsOpened; }
  void CloseWaiting() override { ++waitingCloses; }
  void Show(std::shared_ptr<App::Runtime::View::GainsDialogViewParam> param) override { gains.push_back(param); }

  struct Ask {
    std::string content, cancelText;
    std::function<void()> sure;
  };
  std::vector<std::string> toasts;
  std::vector<std::shared_ptr<ZEL::App::Views::AlertViewParam>> alerts;
  std::vector<Ask> asks;
  int settingsOpened = 0;
  int waitingCloses = 0;
  std::vector<std::shared_ptr<App::Runtime::View::GainsDialogViewParam>> gains;
};

// The recording screens as the mall's notices, settings screen and rewards
// dialog.
void UseRecordingScreens(const std::shared_ptr<RecordingScreens>& screens);

class MallFixture : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override;
  void SetUp() override;
  void TearDown() override;

  // The model loaded from the store's record (a first start without one),
  // then the system's start-up.
  void Start();
  // The defaults back: the view manager's notices and settings screen, the
  // game fixture's rewards dialog.
  void UseDefaultScreens();
  std::int32_t Held(std::int32_t id) const;
  std::vector<std::string> Ids(const std::vector<App::Runtime::View::MallItemData>& rows) const;
  const App::Runtime::View::MallItemData* Find(const std::vector<App::Runtime::View::MallItemData>& rows,
                                               const std::string& id) const;

  std::shared_ptr<FakeMallStore> _store = std::make_shared<FakeMallStore>();
  std::shared_ptr<FakePayment> _payment = std::make_shared<FakePayment>();
  std::shared_ptr<RecordingScreens> _screens = std::make_shared<RecordingScreens>();
  std::unique_ptr<App::Runtime::MallModel> _model;
  std::unique_ptr<App::Runtime::MallSystem> _system;
};

}  // namespace MallTest
