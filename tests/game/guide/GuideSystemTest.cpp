// The older framework tutorial: Startup shows the first due group on the
// framework's GuideView, a tap shows the next dialog, the last tap keeps the
// group in its record and closes the overlay; a kept group is not shown again.
#include <gtest/gtest.h>

#include "framework/ui/dialogs/ServiceViews.h"
#include "game/core/storage/GuideRecords.h"
#include "game/core/storage/StorageManager.h"
#include "game/guide/GuideSystem.h"
#include "tests/game/guide/GuideFixture.h"

namespace GuideTest {
namespace {

using App::Runtime::GuideSystem;
using ZEL::App::Views::GuideView;
using ZEL::App::Views::GuideViewController;

class GuideSystemTest : public GuideFixture {};

TEST_F(GuideSystemTest, StartupShowsTheFirstDueGroupAndTheLastTapKeepsIt) {
  UseGroups("[" + Group(3, "T1", 1, "[]", Step("[0]", "")) + "," +
            Group(4, "", 1, "[]", Step("[0]", "", "[]", R"(, "Dialog": "第一句")") + "," +
                                      Step("[0]", "", "[]", R"(, "Dialog": "第二句")")) +
            "]");
  enableGuide = false;  // no live tutorial over it
  Start();
  // Group 3's condition does not hold; group 4 has none.
  auto shown = Await(GuideSystem::Instance().Startup());
  EXPECT_EQ(shown, 4);
  auto view = UI()->GetSingletonView<GuideView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ParamAs<ZEL::App::Views::GuideViewParam>()->groupId, 4);
  auto* c = view->ControllerAs<GuideViewController>();
  ASSERT_NE(c, nullptr);
  Pump(2);
  EXPECT_EQ(c->TipText->text(), "第一句");
  Tap(c->Mask);
  EXPECT_EQ(c->TipText->text(), "第二句");
  EXPECT_FALSE(GuideSystem::Instance().IsCompleted(4));
  Tap(c->Mask, 30);
  EXPECT_TRUE(GuideSystem::Instance().IsCompleted(4));
  EXPECT_FALSE(IsOpen<GuideView>());
  auto record = ZEL::App::Storage::StorageManager::GetStorageModel<App::Runtime::GuideModel>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->CompletedGroups, (std::vector<std::int32_t>{4}));
  EXPECT_EQ(Await(GuideSystem::Instance().Startup()), 0);
}

}  // namespace
}  // namespace GuideTest
