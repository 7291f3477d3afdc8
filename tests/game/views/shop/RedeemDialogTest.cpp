// The redeem code's essence dialog over the started game: it shows the
// amount, its "确定" credits the account's essence record once, closes and
// toasts, and the credit is in the next archive; a second showing reads its
// new amount.
#include <gtest/gtest.h>

#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/SpiritData.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/shop/RedeemCodeGetZhenyuanDialogView.h"
#include "tests/game/views/shop/ShopScreensFixture.h"
#include "tests/support/game/StorageTestSupport.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Storage::StorageManager;

class RedeemDialogTest : public ShopScreensFixture {
 protected:
  std::shared_ptr<RedeemCodeGetZhenyuanDialogView> Open(std::int32_t count) {
    auto p = std::make_shared<RedeemCodeGetZhenyuanParam>();
    p->zhenyuanCount = count;
    auto view = OpenAndWait<RedeemCodeGetZhenyuanDialogView>(p);
    controls = view != nullptr ? view->ControllerAs<RedeemCodeGetZhenyuanDialogViewController>() : nullptr;
    return view;
  }
  RedeemCodeGetZhenyuanDialogViewController* controls = nullptr;
};

TEST_F(RedeemDialogTest, ConfirmCreditsTheShownEssenceOnceClosesToastsAndIsSaved) {
  const auto record = StorageManager::GetStorageModel<SpiritData>();
  ASSERT_NE(record, nullptr) << "the store creates the record for the account";
  ASSERT_EQ(UserDataManager::Instance()->spiritData.get(), record.get());
  const std::int32_t before = record->SpiritPoint;

  auto view = Open(50);
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(TextOf(controls->textNum), "50");
  Tap(controls->buttonOK);
  EXPECT_EQ(record->SpiritPoint, before + 50);
  EXPECT_FALSE(IsOpen<RedeemCodeGetZhenyuanDialogView>());
  EXPECT_TRUE(ToastShown("获取真元：50"));
  ASSERT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
  const auto written = StorageTest::RecordOnDisk<SpiritData>();
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->SpiritPoint, before + 50);

  // Shown again (the closed dialog is kept): the new amount, credited once.
  Open(7);
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(TextOf(controls->textNum), "7");
  Tap(controls->buttonOK);
  Tap(controls->buttonOK);
  EXPECT_EQ(record->SpiritPoint, before + 57);
  EXPECT_TRUE(ToastShown("获取真元：7"));
}

}  // namespace
}  // namespace LifeScreensTest
