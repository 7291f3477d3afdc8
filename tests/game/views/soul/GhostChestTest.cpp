// The soul chest: pages of 20 over the souls, the 0.45 s lock of page and
// mode changes, the toggles, the slots' progress and reminders, and
// reminders that bounce again when a cached chest is shown again.
#include "App/Config/Gen/Tables.h"
#include "game/views/soul/GhostChestView.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;

// Checks the soul chest's paging, quality filter, slot drawing and reminder animations by working
// its controls and reading the slot objects. The chest keeps a fixed set of 20 slots and reuses
// them for every page and filter, hiding those it does not need. A page or filter change starts a
// lock measured in real time, so a test calls Wait before the next change can take effect. Souls
// are set after Start and before the chest is opened, so that the showing draws them.
class GhostChestTest : public SoulScreensFixture {
 protected:
  static GhostChestViewController* Ctrl(const std::shared_ptr<GhostChestView>& v) { return v->ControllerAs<GhostChestViewController>(); }
  // The number of slot objects stays at 20, so a page's size is the number of active ones.
  static int ShownSlots(const std::shared_ptr<GhostChestView>& v) {
    int n = 0;
    for (const auto& s : v->Slots()) n += s->activeSelf() ? 1 : 0;
    return n;
  }
  // Follows child indices down from the slot: {2, 0, 1} is child 2, then its child 0, then that
  // one's child 1. The paths depend on the child order in the layout, so reordering children there
  // breaks them.
  static Engine::Transform* Part(const std::shared_ptr<GhostChestView>& v, std::size_t slot, std::initializer_list<int> path) {
    Engine::Transform* t = v->Slots()[slot]->transform();
    for (int i : path) t = t->GetChild(i);
    return t;
  }
  // Runs frames for `seconds` of real time.
  void Wait(float seconds) {
    // Measured on the steady clock, since a count of frames says nothing about elapsed time. 0.5
    // becomes 500 ms, just past the 450 ms lock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) Pump();
  }
};

TEST_F(GhostChestTest, PagesOfTwentyWithTheLockBetweenTurns) {
  Start();
  const int souls = static_cast<int>(ConfigManager::Tables().SoulBase().DataList().size());
  ASSERT_GT(souls, 20) << "the sample has more than one page";
  auto view = OpenAndWait<GhostChestView>();
  Pump(2);
  auto* c = Ctrl(view);
  EXPECT_EQ(view->Slots().size(), 20u);
  EXPECT_TRUE(view->IsCheckingAll());
  EXPECT_EQ(view->Page(), 0);
  EXPECT_FALSE(c->PreviousPageButton->sceneObject()->activeSelf());
  EXPECT_TRUE(c->NextPageButton->sceneObject()->activeSelf());
  EXPECT_EQ(ShownSlots(view), 20);

  Tap(c->NextPageButton, 1);
  Tap(c->NextPageButton, 1);
  EXPECT_EQ(view->Page(), 1) << "the second tap within 0.45 s turns nothing";
  EXPECT_TRUE(view->IsAnimating());
  Wait(0.5f);
  EXPECT_FALSE(view->IsAnimating());
  // Zero-based index of the last page; the - 1 keeps a full page from adding an empty one: 40
  // souls give 1, 41 give 2.
  const int last = (souls - 1) / 20;
  while (view->Page() < last) {
    Tap(c->NextPageButton, 1);
    // Without this wait the next tap would fall into the lock and turn no page.
    Wait(0.5f);
  }
  // The remainder on the last page: 41 souls leave 41 - 40 = 1, and 40 leave a full 20.
  EXPECT_EQ(ShownSlots(view), souls - 20 * last);
  EXPECT_FALSE(c->NextPageButton->sceneObject()->activeSelf());
  EXPECT_TRUE(c->PreviousPageButton->sceneObject()->activeSelf());
  Tap(c->PreviousPageButton, 1);
  EXPECT_EQ(view->Page(), last - 1);
}

TEST_F(GhostChestTest, AQualityToggleLocksEveryToggleThenFreesAllButItself) {
  Start();
  auto view = OpenAndWait<GhostChestView>();
  Pump(2);
  auto* c = Ctrl(view);
  c->QualityAToggle->SetIsOn(true);
  Pump();
  EXPECT_FALSE(view->IsCheckingAll());
  EXPECT_EQ(view->Quality(), ::cfg::TypeQuality::A);
  EXPECT_EQ(view->Page(), 0);
  // A filter with more than 20 souls still fills just one page.
  EXPECT_EQ(ShownSlots(view), static_cast<int>(std::min<std::size_t>(20, Souls().getSoulListByQuality(::cfg::TypeQuality::A).size())));
  for (const auto* t : {c->AllToggle.Get(), c->QualitySSToggle.Get(), c->QualityAToggle.Get()}) EXPECT_FALSE(t->interactable());
  Wait(0.5f);
  for (const auto* t : {c->AllToggle.Get(), c->QualitySSToggle.Get(), c->QualitySToggle.Get(), c->QualityBToggle.Get()})
    EXPECT_TRUE(t->interactable());
  // The chosen filter's toggle stays disabled, so pressing it again cannot switch it off.
  EXPECT_FALSE(c->QualityAToggle->interactable());
}

TEST_F(GhostChestTest, SlotsShowProgressAndRemindersAndBounceAgainWhenShownAgain) {
  Start();
  // The first soul of the unfiltered list, which the chest shows in slot 0.
  const auto first = Souls().GetDataListByTabAndTypeQuality(0).first.front();
  const std::int32_t top = ConfigManager::Tables().Vertical().MaxSoulLevel();
  const std::int32_t need = Souls().getCurLevelNeedNum(first.Level);
  SetSoul(first.SoulID, first.Level, need);
  auto view = OpenAndWait<GhostChestView>();
  Pump(2);
  EXPECT_EQ(Part(view, 0, {2, 0, 1})->sceneObject()->GetComponent<Engine::Text>()->text(),
            std::to_string(need) + "/" + std::to_string(need));
  EXPECT_TRUE(Part(view, 0, {4})->sceneObject()->activeSelf()) << "exactly the needed pieces";
  // One per slot, whether or not its mark is visible: the count is 20 again below, where this
  // soul's mark is hidden.
  EXPECT_EQ(view->RunningReminders(), 20u);
  UI()->CloseView<GhostChestView>();
  Pump(10);
  EXPECT_EQ(view->RunningReminders(), 0u);

  // Changed while the chest is closed, so the next showing has to draw the new level.
  SetSoul(first.SoulID, top, 0);
  auto again = OpenAndWait<GhostChestView>();
  Pump(2);
  ASSERT_EQ(again, view) << "the cached chest";
  EXPECT_EQ(view->RunningReminders(), 20u) << "made again on show";
  // Searched by name, because the new level may have moved the soul to another slot.
  std::size_t slot = 0;
  for (; slot < view->Slots().size(); ++slot)
    if (Part(view, slot, {1, 0})->sceneObject()->GetComponent<Engine::Text>()->text().find(first.Name) != std::string::npos) break;
  ASSERT_LT(slot, view->Slots().size());
  EXPECT_EQ(Part(view, slot, {2, 0, 1})->sceneObject()->GetComponent<Engine::Text>()->text(), "已满级");
  EXPECT_FALSE(Part(view, slot, {4})->sceneObject()->activeSelf());
  // Full at the top level although the soul holds 0 pieces.
  EXPECT_FLOAT_EQ(Part(view, slot, {2, 0, 0})->sceneObject()->GetComponent<Engine::Image>()->fillAmount(), 1.0f);

  Tap(Part(view, slot, {3})->sceneObject()->GetComponent<Engine::Button>(), 5);
  auto up = WaitFor<SoulUpLevelView>();
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Param()->Data.SoulID, first.SoulID);
}

TEST_F(GhostChestTest, AnAQualitySlotPlaysItsBackgroundSlower) {
  Start();
  auto view = OpenAndWait<GhostChestView>();
  Pump(2);
  Ctrl(view)->QualityAToggle->SetIsOn(true);
  Pump(10);
  // The pointer is kept across the filter change: the slot's figure is reused and only its speed
  // is set again.
  auto* figure = Part(view, 0, {0})->sceneObject()->GetComponent<Engine::SkeletalFigure>();
  EXPECT_FLOAT_EQ(figure->timeScale(), 0.8f);
  // The toggle for SS would otherwise be switched while the lock still holds.
  Wait(0.5f);
  Ctrl(view)->QualitySSToggle->SetIsOn(true);
  Pump(10);
  EXPECT_FLOAT_EQ(figure->timeScale(), 0.9f);
}

}  // namespace
}  // namespace SoulScreensTest
