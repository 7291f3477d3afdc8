// The screens of a life's way round, driven by taps: the hub, the chapter
// select, the run set-up, the end of a life and the return to the hub.
#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/dialogs/AlertView.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/LifeEnd.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/HubNotice.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalDetailView.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/views/role/RoleView.h"
#include "game/views/soul/SoulDetailedView.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;
using Outcome = HeadlessPlayDriver::Outcome;

class HubTest : public GameTest::ScreenFixture {};

// All four combinations are tried, so that a button depending on just one of the two flags would
// fail in the second or third case.
TEST_F(HubTest, PaidButtonsShowOnlyWithPaymentsAndTheMonthCard) {
  Start();
  struct Case {
    bool pay, card, shown;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
    StaticHelper::IsPay = c.pay;
    StaticHelper::BmonthCard = c.card;
    // The flags are set before the hub is closed and opened again, so each case checks a hub that
    // opened under its own flags.
    UI()->CloseView<MainCityView>();
    Pump(2);
    auto hub = OpenAndWait<MainCityView>();
    ASSERT_NE(hub, nullptr);
    auto* ctrl = hub->ControllerAs<MainCityViewController>();
    // These are button numbers counted from 1 while Btn counts from 0, so Btn4 is at index 3.
    for (int n : {4, 13, 14})
      EXPECT_EQ(ctrl->Btn[static_cast<std::size_t>(n - 1)]->sceneObject()->activeSelf(), c.shown)
          << "Btn" << n << " pay " << c.pay << " card " << c.card;
    // A button that needs neither flag must show in every case, which rules out a hub with nothing
    // on it.
    EXPECT_TRUE(ctrl->Btn[0]->sceneObject()->activeSelf());
  }
  // The flags are static and outlive the test, so they are put back for whatever runs next in the
  // same process.
  StaticHelper::IsPay = StaticHelper::BmonthCard = false;
}

TEST_F(HubTest, AMissingScreenAnswersWithAToastAndTheChapterButtonOpensTheChapters) {
  Start();
  auto hub = WaitFor<MainCityView>();
  auto* ctrl = hub->ControllerAs<MainCityViewController>();
  // The first building whose screen this program does not have yet.
  const std::pair<const char*, int> buildings[] = {{"StoreMainView", 1}, {"LuckyView", 2},  {"PartnerView", 4},
                                                   {"GhostChestView", 8}, {"ShopView", 9}, {"TalentTreeMainView", 10}};
  const auto missing = std::find_if(std::begin(buildings), std::end(buildings), [](const auto& b) {
    return ZEL::Core::UI::UIViewRegistry::FindByName(b.first) == nullptr;
  });
  // Once every screen in the list is registered there is nothing to try, and the toast check is
  // skipped without failing.
  if (missing != std::end(buildings)) {
    // The second member is already an index into Btn, counted from 0, unlike the button numbers in
    // the test above.
    Tap(ctrl->Btn[missing->second]);
    EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), std::string(ViewKit::kNotOpenYet)), Toasts().end())
        << missing->first;
  }
  Tap(ctrl->Btn[7]);
  EXPECT_NE(WaitFor<ChapterSelectView>(), nullptr);
  EXPECT_TRUE(IsOpen<MainCityView>()) << "only entering a chapter closes the hub";
}

class FakeNotice : public IHubNoticeSource {
 public:
  explicit FakeNotice(HubNoticeReply r) : reply(std::move(r)) {}
  // Hands back a task that is already finished, so no server is needed and the popup can appear
  // within the frames pumped after the tap.
  Engine::Task<HubNoticeReply> GetNotice() override { return Engine::Tasks::FromResult(reply); }
  HubNoticeReply reply;
};

TEST_F(HubTest, TheNoticeShowsTheServersNoticeOrItsError) {
  Start();
  struct Case {
    HubNoticeReply reply;
    std::string title, content;
  };
  // A zero code shows the reply's own title and content. Any other code, here 7, gives a fixed
  // error title with the server's message, and "x" and "y" must not appear. Absent title and
  // content become empty texts.
  const Case cases[] = {
      {{0, "", "更新公告", "新章节上线"}, "更新公告", "新章节上线"},
      {{7, "服务器维护中", "x", "y"}, "错误信息", "服务器维护中"},
      {{0, "", std::nullopt, std::nullopt}, "", ""},
  };
  auto hub = WaitFor<MainCityView>();
  for (const auto& c : cases) {
    HubNotice::SetSource(std::make_shared<FakeNotice>(c.reply));
    Tap(hub->ControllerAs<MainCityViewController>()->NoticeBtn, 10);
    // The pointer is tested before the list, because there may be no list for a view type at all.
    const auto* popups = UI()->GetViews<ZEL::App::Views::MessagePopupView>();
    ASSERT_TRUE(popups != nullptr && !popups->empty());
    auto* pc = popups->back()->ControllerAs<ZEL::App::Views::MessagePopupViewController>();
    EXPECT_EQ(pc->txtTitle->text(), c.title);
    EXPECT_EQ(pc->txtContent->text(), c.content);
    // Closed after each case, so that the popup found at the back next time belongs to the next
    // reply.
    UI()->CloseView<ZEL::App::Views::MessagePopupView>();
    Pump(3);
  }
  // The source is shared by the whole process, so the fake is taken out again at the end.
  HubNotice::SetSource(nullptr);
}

TEST_F(HubTest, TheContinueOfferResumesOrDiscardsTheSavedLife) {
  Start();
  SetUpLifeFromHub();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 1u);
  EXPECT_FALSE(GameTest::MainViewDouble::Openings()[0]->IsCache);
  PlayLife(3);
  ASSERT_TRUE(RunSave().IsHasData());

  // Confirm has to come first: resuming keeps the run save, which leaves a life for the second
  // round to discard. The other way round there would be no offer to confirm.
  for (bool confirm : {true, false}) {
    // Back at the hub with the life saved: the offer comes at every showing.
    UI()->CloseView(std::type_index(typeid(View::MainView)));
    OpenAndWait<MainCityView>();
    AnswerAlert(confirm);
    Pump(10);
    if (confirm) {
      ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 2u);
      EXPECT_TRUE(GameTest::MainViewDouble::Openings()[1]->IsCache);
      EXPECT_FALSE(IsOpen<MainCityView>()) << "the hub closes once the life is resumed";
      EXPECT_TRUE(RunSave().IsHasData());
    } else {
      // Openings are counted over the whole test, so cancelling must leave the number at 2: the
      // first start and the one resumed life.
      EXPECT_EQ(GameTest::MainViewDouble::Openings().size(), 2u);
      EXPECT_FALSE(RunSave().IsHasData()) << "cancel deletes the saved life";
      EXPECT_TRUE(IsOpen<MainCityView>());
    }
  }
  // No saved life: no offer.
  UI()->CloseView<MainCityView>();
  Pump(2);
  OpenAndWait<MainCityView>();
  Pump(5);
  EXPECT_FALSE(ContinueOfferOpen());
}

class ChapterTest : public GameTest::ScreenFixture {};

TEST_F(ChapterTest, CellsShowLocksEntriesAndSkipsAndASkipRefillsTheCount) {
  Start();  // the sample pack's three chapters: 2 and 3 locked
  auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  chapters->RefreshDicts();
  const auto endings = ConfigManager::Tables().ChapterEnding().Get(1).EndingList();
  ASSERT_FALSE(endings.empty());
  // The ending is recorded before the unlock check runs, because reaching it is what opens chapter
  // 2.
  chapters->SetPassedEnding(endings[0], 1);
  chapters->CheckUnlockStatus();
  // Two of chapter 1's three skips are used up, which leaves exactly one for the tap at the end of
  // the test.
  chapters->SetChapterSkipDict(1, 2);  // adds to today's count

  auto view = OpenAndWait<ChapterSelectView>();
  auto cells = view->ControllerAs<ChapterSelectViewController>()->Adapter->Cells();
  ASSERT_EQ(cells.size(), 3u);
  // Chapter 1: open, an ending reached, 2 skips used today. Chapter 2:
  // opened by that ending, none of its own yet. Chapter 3: locked.
  struct Expect {
    bool lockMask, entry, skipLockShown, skipLockTappable, skip, adIcon;
    int used;
  };
  // An open chapter without an ending keeps its skip lock visible and tappable so that it can
  // explain itself, while a locked chapter's skip lock is not tappable. The ad icon goes together
  // with a usable skip button.
  const Expect expected[] = {{false, true, false, true, true, true, 2},
                             {false, true, true, true, false, false, 0},
                             {true, false, true, false, false, false, 0}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* cell = cells[i];
    // Cells count from 0 and chapter ids from 1. The count text pairs the used skips with the
    // row's limit, so chapter 1 reads "2/3".
    const auto& row = ConfigManager::Tables().ChapterInfo().Get(static_cast<int>(i) + 1);
    EXPECT_EQ(cell->LockMask->sceneObject()->activeSelf(), expected[i].lockMask);
    EXPECT_EQ(cell->EntryButton->interactable(), expected[i].entry);
    EXPECT_EQ(cell->SkipLock->sceneObject()->activeSelf(), expected[i].skipLockShown);
    EXPECT_EQ(cell->SkipLock->sceneObject()->GetComponent<Engine::Button>()->interactable(), expected[i].skipLockTappable);
    EXPECT_EQ(cell->SkipButton->interactable(), expected[i].skip);
    EXPECT_EQ(cell->AdIcon->sceneObject()->activeSelf(), expected[i].adIcon);
    EXPECT_EQ(cell->SkipCountText->text(), std::to_string(expected[i].used) + "/" + std::to_string(row.SkipTime()));
  }
  EXPECT_FALSE(cells[2]->HintText->text().empty()) << "a locked chapter tells how it opens";
  // The skip lock of an open chapter without an ending tells how skips are earned.
  Tap(cells[1]->SkipLock->sceneObject()->GetComponent<Engine::Button>());
  EXPECT_EQ(Toasts().back(), ConfigManager::Tables().ChapterInfo().Get(2).HintText());

  // One skip left: after it the count is full and the ad is not offered.
  ASSERT_EQ(ConfigManager::Tables().ChapterInfo().Get(1).SkipTime(), 3);
  const std::string last = std::to_string(ConfigManager::Tables().ChapterInfo().Get(1).SkipTime());
  Tap(cells[0]->SkipButton, 10);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点10");
  EXPECT_EQ(cells[0]->SkipCountText->text(), last + "/" + last);
  // The count is already "3/3", so this tap has to end in a toast before any ad is requested.
  Tap(cells[0]->SkipButton, 5);
  EXPECT_EQ(ad->requests.size(), 1u) << "no ad once the skips are used up";
  const auto toasts = Toasts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "扫荡次数已用尽"), toasts.end());
}

TEST_F(ChapterTest, ARefusedSkipAdChangesNothing) {
  Start();
  auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  // Without an ending of its own the chapter's skip button cannot be used, and the tap would prove
  // nothing about the refused ad.
  chapters->SetPassedEnding(ConfigManager::Tables().ChapterEnding().Get(1).EndingList()[0], 1);
  ad->mode = GameTest::FakeAd::Mode::Refuse;
  auto view = OpenAndWait<ChapterSelectView>();
  auto* cell = view->ControllerAs<ChapterSelectViewController>()->Adapter->Cells()[0];
  const std::string before = cell->SkipCountText->text();
  Tap(cell->SkipButton, 10);
  // Compared with the text read before the tap, so the test does not depend on how many skips are
  // used at the start.
  EXPECT_EQ(cell->SkipCountText->text(), before);
}

class SetUpTest : public GameTest::ScreenFixture {};

TEST_F(SetUpTest, TheChainFromTheChapterToThePlayScreenLeavesTheLifesStart) {
  Start();
  auto& spirit = *QXArchitecture::Interface().GetModel<VitalSpiritModel>();
  // Set before the set-up begins, so that the 3 points have to travel through the assignment into
  // the life's starting values.
  spirit.ZL = 3;
  auto* partners = QXArchitecture::Interface().GetModel<PartnerModel>();
  SetUpLifeFromHub();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 1u);
  EXPECT_FALSE(IsOpen<MainCityView>());
  EXPECT_FALSE(IsOpen<ChapterSelectView>());
  EXPECT_FALSE(IsOpen<AssignAttrView>());
  auto* plots = PlotManager::Instance();
  EXPECT_EQ(plots->PlotType(), PLOTTYPE::PlotType1);
  const auto& chapter = ConfigManager::Tables().ChapterInfo().Get(1);
  EXPECT_EQ(RunState().ChapterId, 1);
  EXPECT_EQ(static_cast<int>(RunState().gameDifficult), chapter.Difficulty());
  EXPECT_EQ(QXArchitecture::Interface().GetModel<ImmortalModel>()->immortalType, 1);
  // The pick is stored; the heroines' gains are under "Partner".
  EXPECT_NE(partners->starSelectedIdex, 0);
  // "origin": the four values, ZL with the player level's 3.
  ASSERT_EQ(RunState().AsignAttrList.size(), 4u);
  // The assigned total and the 3 from the spirit must add up: a table total of 20 would give 23.
  // The split itself is random, so only the sum can be exact.
  std::int32_t sum = 0;
  for (auto v : RunState().AsignAttrList) sum += v;
  EXPECT_EQ(sum, ConfigManager::Tables().Vertical().TotalAssignAttr() + 3);
  // The first value is ZL, and it holds at least the spirit's 3 even when the split gives that
  // stat nothing.
  EXPECT_GE(RunState().AsignAttrList[0], 3);
  EXPECT_EQ(QXArchitecture::Interface().GetSystem<AchievementSystem>()->InitTotalArr, sum);
}

class AssignTest : public GameTest::ScreenFixture {
 protected:
  std::shared_ptr<AssignAttrView> Open() {
    return OpenAndWait<AssignAttrView>();
  }
};

TEST_F(AssignTest, TheRandomSplitStaysInItsRangesAndNeverGoesBelowZero) {
  Start();
  auto& vertical = ConfigManager::Tables().Vertical();
  for (int total : {20, 7, 3, 0}) {
    // Changed while no assignment screen is open, so the total is in place before the view for
    // this round is built.
    vertical.Data().SetTotalAssignAttr(total);
    UI()->CloseView<AssignAttrView>();
    Pump(2);
    auto view = Open();
    ASSERT_NE(view, nullptr);
    // The split is random, so it is repeated to give a value out of range a fair chance to show
    // up.
    for (int round = 0; round < 40; ++round) {
      view->RandomAssign();
      // With 20 points a is 5, so each of the first three stats gets 3 to 6 and the last takes the
      // rest, 2 to 11. Below 8 points a - 2 would be negative, so there only the floor of zero and
      // the sum are checked.
      const int a = total / 4;
      int spent = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        const int v = view->Spent(AssignAttrView::kBindAttrTypes[i]);
        EXPECT_GE(v, 0) << "total " << total;
        if (i < 3 && total >= 8) {
          EXPECT_GE(v, a - 2);
          EXPECT_LE(v, a + 1);
        }
        spent += v;
      }
      // Nothing may be lost or added by the rounding, so the last stat has to absorb whatever the
      // first three leave.
      EXPECT_EQ(spent, total);
      EXPECT_EQ(view->CurrCanUseAttr(), 0);
    }
  }
}

TEST_F(AssignTest, EnterNeedsEveryPointAndASoulAndTheAdsGrantTheExtraPointsOnce) {
  Start();
  auto view = Open();
  auto* c = view->ControllerAs<AssignAttrViewController>();
  const int total = ConfigManager::Tables().Vertical().TotalAssignAttr();
  const int extra = ConfigManager::Tables().Vertical().ExtraAttr();
  ASSERT_FALSE(view->OfferedSouls().empty());
  EXPECT_LE(view->OfferedSouls().size(), 4u);
  // Neither the points nor the soul are settled yet, and the toast names the points, so that
  // condition is checked first.
  Tap(c->buttonEnter);
  EXPECT_EQ(Toasts().back(), AssignAttrView::kPointsLeft);
  // Plus and minus through the repeating buttons.
  c->buttonPlusZH->CallBack()();
  c->buttonPlusZH->CallBack()();
  c->buttonMinusZH->CallBack()();
  c->buttonMinusQY->CallBack()();  // nothing spent there
  EXPECT_EQ(view->Spent(AttrType::ZL), 1);
  EXPECT_EQ(view->CurrCanUseAttr(), total - 1);
  // The label follows the model on a later frame, so it is read only after a pump.
  Pump();
  EXPECT_EQ(c->textCurrCanUsed->text(), std::to_string(total - 1));

  // The extra points: the ad first, then the re-roll is free.
  Tap(c->buttonWatchAdToAddInitAttr, 5);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点7");
  EXPECT_EQ(view->TotalAttrAssign(), total + extra);
  EXPECT_FALSE(c->buttonWatchAdToAddInitAttr->interactable());
  const auto offered = view->OfferedSouls();
  // The extra-points ad has already paid for one re-roll, so this click must run without a second
  // request and without granting the points again.
  c->itemWatchAd->OnWatchClick();
  Pump(5);
  EXPECT_EQ(ad->requests.size(), 1u) << "the re-roll is free after the extra-points ad";
  EXPECT_EQ(view->TotalAttrAssign(), total + extra) << "the points come once";

  // Spends everything, the extra points included, so that the missing soul is the only reason left
  // for a refusal.
  view->RandomAssign();
  Tap(c->buttonEnter);
  EXPECT_EQ(Toasts().back(), AssignAttrView::kNoSoul);
  view->SelectSoul(view->OfferedSouls()[0]);
  EXPECT_EQ(view->CurrSelectSoulID(), view->OfferedSouls()[0]);
  view->AdvanceRefresh();
  // The souls on offer are drawn anew, so an earlier choice may no longer be among them; -1 means
  // that none is chosen.
  EXPECT_EQ(view->CurrSelectSoulID(), -1) << "a re-roll clears the pick";
}

// A soul card's picture shows that soul, for reading only.
TEST_F(AssignTest, ACardsPictureOpensTheDetailOfItsSoul) {
  Start();
  auto view = Open();
  auto* c = view->ControllerAs<AssignAttrViewController>();
  ASSERT_GE(view->OfferedSouls().size(), 2u);
  Pump(3);
  // The second card is used because a detail that always opened the first soul would pass with the
  // first card.
  const std::size_t second = 1;
  // The cards are found by name, with an index counted from 0 in the order of OfferedSouls, so
  // "ItemSoul1" is the second soul offered.
  Engine::Transform* card = c->SoulContent->Find("ItemSoul" + std::to_string(second));
  ASSERT_NE(card, nullptr);
  Tap(Engine::Ref<Engine::Button>(card->Find("Frame")->sceneObject()->GetComponent<Engine::Button>()), 5);
  auto detail = WaitFor<SoulDetailedView>();
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->Param(), nullptr) << "opened without its soul";
  EXPECT_EQ(detail->Param()->ID, view->OfferedSouls()[second]);
  EXPECT_EQ(detail->Param()->iType, 1);
  EXPECT_EQ(view->CurrSelectSoulID(), -1) << "reading a soul does not choose it";
}

TEST_F(AssignTest, TheReRollAdFirstGrantsTheExtraPointsAndDisablesTheirButton) {
  Start();
  auto view = Open();
  auto* c = view->ControllerAs<AssignAttrViewController>();
  const int total = ConfigManager::Tables().Vertical().TotalAssignAttr();
  // The reverse order of the test before: here the re-roll comes first and costs an ad, and that
  // one ad also grants the extra points. Whichever is used first pays for both.
  c->itemWatchAd->OnWatchClick();
  Pump(5);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点1");
  EXPECT_EQ(view->TotalAttrAssign(), total + ConfigManager::Tables().Vertical().ExtraAttr());
  EXPECT_FALSE(c->buttonWatchAdToAddInitAttr->interactable());
  // A new life's set-up offers both again.
  UI()->CloseView<AssignAttrView>();
  Pump(2);
  view = Open();
  // The grant belongs to one opening of the screen: a new view starts from the plain total with
  // its ad button enabled.
  EXPECT_EQ(view->TotalAttrAssign(), total);
  EXPECT_TRUE(view->ControllerAs<AssignAttrViewController>()->buttonWatchAdToAddInitAttr->interactable());
}

class EndTest : public GameTest::ScreenFixture {};

TEST_F(EndTest, GradesFollowTheJudgeRows) {
  Start();
  const auto& rows = ConfigManager::Tables().JudeAttr().DataList();
  ASSERT_FALSE(rows.empty());
  const auto& row = *rows.front();
  struct Case {
    std::int32_t value;
    cfg::TypeQuality quality;
    float ratio;
  };
  // Kept as a float so that the divisions below are not cut down to whole numbers, which would
  // turn most ratios into 0.
  const float max = static_cast<float>(row.Max());
  // Each threshold belongs to the grade it opens: a value equal to TypeA is already A, one less is
  // B. The ratio is the value over Max, held at 1, so twice Max still gives 1.
  for (const Case& c : {Case{row.TypeA() - 1, cfg::TypeQuality::B, (row.TypeA() - 1) / max},
                        Case{row.TypeA(), cfg::TypeQuality::A, row.TypeA() / max},
                        Case{row.TypeS(), cfg::TypeQuality::S, row.TypeS() / max},
                        Case{row.TypeSS(), cfg::TypeQuality::SS, std::min(1.0f, row.TypeSS() / max)},
                        Case{row.Max() * 2, cfg::TypeQuality::SS, 1.0f}}) {
    const auto g = LifeEnd::GradeOf(row.AttrType(), c.value);
    EXPECT_TRUE(g.rated);
    EXPECT_EQ(g.quality, c.quality) << c.value;
    EXPECT_FLOAT_EQ(g.ratio, c.ratio) << c.value;
  }
  EXPECT_FALSE(LifeEnd::GradeOf(AttrType::TS, 100).rated) << "an attribute without a row keeps its label";
}

TEST_F(EndTest, AWholeLifeFromTheHubBackToTheHubCollectsOnce) {
  Start();
  SetUpLifeFromHub();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 1u);
  // How the life ends depends on how the play goes, so both endings are handled below and share
  // the checks after them.
  const auto outcome = PlayLife();
  if (outcome == Outcome::PlotKill) {
    auto param = std::make_shared<TimeLapseViewParam>();
    param->PlotDefine = PlotManager::Instance()->CurPlotDefine();
    auto lapse = OpenAndWait<TimeLapseView>(param);
    auto* c = lapse->ControllerAs<TimeLapseViewController>();
    Tap(c->EndButton);
    EXPECT_TRUE(c->RewardParent->activeSelf());
    // The single collect sits in the reward panel, which shows only after the end button, so the
    // two taps cannot change places.
    Tap(c->SingleButton, 10);
    EXPECT_TRUE(lapse->IsGetReward());
    ConfirmGains();
  } else {
    auto finish = WaitFor<FinishView>();
    ASSERT_NE(finish, nullptr) << HeadlessPlayDriver::OutcomeName(outcome);
    auto* c = finish->ControllerAs<FinishViewController>();
    // An empty description is accepted only for a success; a failed life must say how it ended.
    EXPECT_FALSE(c->textDeadDesc->text().empty() && !finish->IsSucc());
    EXPECT_FALSE(c->txtJudeTitle->text().empty());
    // Copied before the collect, because the return to the hub resets the run these goods come
    // from.
    const auto goods = RunState().Vec2Goods();
    Tap(c->buttonOnce, 10);
    EXPECT_TRUE(finish->IsGetReward());
    // The rewards dialog (when there were goods) returns to the hub.
    ConfirmGains();
    // Asks whether at least this many are held, so items the account already had do not disturb
    // the check.
    for (const auto& g : goods) EXPECT_TRUE(ItemHelper::IsEnough(g.ID, g.Num));
  }
  EXPECT_NE(WaitFor<MainCityView>(), nullptr);
  EXPECT_FALSE(RunSave().IsHasData()) << "the run save is gone";
  EXPECT_FALSE(IsOpen<FinishView>());
  EXPECT_FALSE(UI()->GetSingletonView(std::type_index(typeid(View::MainView))) != nullptr);
  EXPECT_EQ(RunState().LifeCurr(), 0);
  Pump(10);
  EXPECT_FALSE(ContinueOfferOpen()) << "no life to continue";
}

// A rewards dialog that calls back twice, as the real one may (its button
// and its closing).
class TwiceGains : public Seams::IGainsDialog {
 public:
  // Calls back at once, inside Show, and not after a tap. The first call does the return to the
  // hub; the 77 written after it survives only if the second call is ignored.
  void Show(std::shared_ptr<GainsDialogViewParam> param) override {
    shown.push_back(param);
    if (param->CallBack) {
      param->CallBack();
      // A new life's choice made in between: a second return would wipe it.
      App::Runtime::UserDataManager::Instance()->globalUserData->ChapterId = 77;
      param->CallBack();
    }
  }
  // Kept so that a test can count the dialogs and look into the items each was given.
  std::vector<std::shared_ptr<GainsDialogViewParam>> shown;
};

class EndBranchesTest : public GameTest::ScreenFixture {
 protected:
  void StartLife() {
    Start();
    SetUpLifeFromHub();
    gains = std::make_shared<TwiceGains>();
    // Put in place after the set-up, so that shown starts empty and holds only what the end of the
    // life hands out.
    Seams::GainsDialog::Set(gains);
  }
  // Opens the end screen directly with the wanted result, so a test can choose success or failure
  // without playing a life to that end.
  std::shared_ptr<FinishView> OpenFinish(bool succ) {
    auto param = std::make_shared<FinishViewParam>();
    param->IsSucc = succ;
    return OpenAndWait<FinishView>(param);
  }
  static std::int32_t Held(std::int32_t id) {
    const auto* item = ItemHelper::GetItem(id);
    return item != nullptr ? item->LeftNum() : 0;
  }
  std::shared_ptr<TwiceGains> gains;
};

TEST_F(EndBranchesTest, TheAdCollectMultipliesOnceAndTheReturnRunsOnceForTwoCallbacks) {
  StartLife();
  auto finish = OpenFinish(false);
  auto* c = finish->ControllerAs<FinishViewController>();
  const auto goods = RunState().Vec2Goods();
  ASSERT_FALSE(goods.empty());
  // The amount held before is the base for the later checks, because the account may already own
  // some of the item.
  const std::int32_t before = Held(goods[0].ID);
  const std::int32_t times = ConfigManager::Tables().Vertical().ZhenYuanTimes();
  EXPECT_EQ(c->txtTimes->text(), std::to_string(times) + "倍获得");
  // The second callback comes after the return: a state set in between stays.
  Tap(c->buttonThreeTimes, 10);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点8");
  ASSERT_EQ(gains->shown.size(), 1u);
  EXPECT_FALSE(gains->shown[0]->IsAddItems) << "the goods are in already";
  // The dialog must show the multiplied amount, and the bag must have grown by the same: 5 of an
  // item at three times would be 15 in both.
  EXPECT_EQ(gains->shown[0]->items[0].second, goods[0].Num * times);
  EXPECT_EQ(Held(goods[0].ID), before + goods[0].Num * times);
  EXPECT_NE(WaitFor<MainCityView>(), nullptr);
  EXPECT_FALSE(RunSave().IsHasData());
  EXPECT_EQ(RunState().ChapterId, 77) << "the return to the hub ran twice";
  // Collected once: the ×1 of the same end does nothing more.
  finish->OnButtonOnceClick();
  EXPECT_EQ(gains->shown.size(), 1u);
  EXPECT_EQ(Held(goods[0].ID), before + goods[0].Num * times);
}

TEST_F(EndBranchesTest, MysteryRunsPayTheFirstClearOnlyAndAFailureReturnsWithoutPaying) {
  StartLife();
  auto* mystery = QXArchitecture::Interface().GetModel<MysteryModel>();
  const std::int32_t top = ConfigManager::Tables().Vertical().MysteryDiffcultMax();
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType2);
  struct Case {
    bool succ;
    bool passedBefore;
    bool pays;
    std::string text;
  };
  // A first clear pays; a repeated clear at the top difficulty tells that the reward is already
  // taken; a failure pays nothing.
  for (const Case& k : {Case{true, false, true, "恭喜通关"}, Case{true, true, false, "恭喜通关,奖励已获取过，已达最高层"},
                        Case{false, false, false, "行动失败"}}) {
    SCOPED_TRACE(k.text);
    mystery->CurDifficult = top;
    // Each case starts from an empty list, because the clear in the first case adds the top
    // difficulty and would turn later cases into repeats.
    mystery->PassDifficultList.clear();
    if (k.passedBefore) mystery->PassDifficultList.push_back(top);
    PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType2);
    gains->shown.clear();
    auto finish = OpenFinish(k.succ);
    auto* c = finish->ControllerAs<FinishViewController>();
    EXPECT_EQ(c->textSuccDesc->text(), k.text);
    EXPECT_EQ(c->buttonThreeTimes->sceneObject()->activeSelf(), k.succ);
    // Read before the tap, because the collect leads back to the hub and the run's goods go with
    // it.
    const bool hadGoods = !RunState().Vec2Goods().empty();
    if (k.pays) {
      EXPECT_TRUE(hadGoods) << "the first clear shows its goods";
    }
    Tap(c->buttonOnce, 10);
    // The top difficulty's first clear pays what it showed.
    EXPECT_EQ(!gains->shown.empty(), k.pays && hadGoods);
    EXPECT_NE(WaitFor<MainCityView>(), nullptr);
    // A success must leave the difficulty on the list whether or not it paid.
    if (k.succ) {
      EXPECT_NE(std::find(mystery->PassDifficultList.begin(), mystery->PassDifficultList.end(), top),
                mystery->PassDifficultList.end());
    }
    // The hub is closed again, so that the wait for it in the next round cannot be satisfied by
    // the one left from this round.
    UI()->CloseView<MainCityView>();
    Pump(3);
  }
}

TEST_F(EndBranchesTest, TheTimeLapseGoesOnAtTheKillingPlotsNextPlotAndAMysteryKillCanStillEnd) {
  StartLife();
  PlayLife(3);
  const PlotDefine* current = PlotManager::Instance()->CurPlotDefine();
  ASSERT_NE(current, nullptr);
  // A killing plot whose first next plot is the current one's successor.
  auto killer = std::make_shared<cfg::Plot::PlotDefine>(*current);
  const auto& rows = ConfigManager::Tables().Plot_1_1().DataList();
  const std::int32_t target = rows.back()->ID();
  // With the target equal to the current plot, the jump checked below could not be told from
  // staying where it was.
  ASSERT_NE(target, current->ID());
  // Changes the copy only, so the plots in the config tables keep their own followers.
  killer->ListEvent() = {target};
  auto param = std::make_shared<TimeLapseViewParam>();
  // A plain pointer into killer, which has to stay alive as long as a view uses param; the second
  // opening further down uses it again.
  param->PlotDefine = killer.get();
  auto lapse = OpenAndWait<TimeLapseView>(param);
  auto* c = lapse->ControllerAs<TimeLapseViewController>();
  Tap(c->EndButton);
  EXPECT_TRUE(c->RewardParent->activeSelf());
  Tap(c->CloseRewardButton);
  EXPECT_FALSE(c->RewardParent->activeSelf()) << "the player may still lapse time";
  // Closing the reward panel has collected nothing, so lapsing time is still possible. It costs
  // one ad and then goes on at the first entry of the killer's list.
  Tap(c->TimeLapseButton, 10);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点5");
  ASSERT_NE(PlotManager::Instance()->CurPlotDefine(), nullptr);
  EXPECT_EQ(PlotManager::Instance()->CurPlotDefine()->ID(), target);
  Pump(5);
  EXPECT_FALSE(IsOpen<TimeLapseView>());
  EXPECT_TRUE(RunSave().IsHasData()) << "the life goes on";

  // In a mystery run the ×1 ends the life without paying.
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType2);
  lapse = OpenAndWait<TimeLapseView>(param);
  // The controller has to be fetched again, because the earlier pointer belongs to the view that
  // has closed.
  c = lapse->ControllerAs<TimeLapseViewController>();
  Tap(c->EndButton);
  Tap(c->SingleButton, 10);
  // No dialog means no callback either, so the return to the hub has to happen without one.
  EXPECT_TRUE(gains->shown.empty());
  EXPECT_NE(WaitFor<MainCityView>(), nullptr);
  EXPECT_FALSE(RunSave().IsHasData());
}

TEST_F(SetUpTest, TheImmortalOfferRefreshesAfterItsAdAndClosesOnlyOnThePick) {
  Start();
  SetUpLifeFromHub();
  auto& a = QXArchitecture::Interface();
  auto* immortal = a.GetSystem<ImmortalSystem>();
  auto* model = a.GetModel<ImmortalModel>();
  // Kept from before the pick, because the level text and the overview below are compared with
  // this stage while the immortal moves on to the next.
  const auto* stage = immortal->NextImmortalDefine();
  ASSERT_NE(stage, nullptr);
  // The life's years are set to what the stage asks for, so that JudgeUpStage finds it reached and
  // brings up the offer.
  RunState().SetLifeCurr(stage->Years());
  immortal->JudgeUpStage();
  auto offer = WaitFor<ImmortalSelectTalentView>();
  ASSERT_NE(offer, nullptr);
  auto* c = offer->ControllerAs<ImmortalSelectTalentViewController>();
  EXPECT_EQ(c->lv->text(), ImmortalSystem::GetLevelText(*stage));
  EXPECT_FALSE(c->talentAttrDes->text().empty());
  EXPECT_TRUE(c->ADimage->sceneObject()->activeSelf()) << "the first refresh of a life needs the ad";
  Tap(c->refreshButton, 10);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点9");
  EXPECT_EQ(model->isWatchAD, 1);
  EXPECT_FALSE(c->ADimage->sceneObject()->activeSelf());
  Tap(c->selectTalentButton, 10);
  EXPECT_EQ(model->gains.size(), 1u);
  EXPECT_FALSE(IsOpen<ImmortalSelectTalentView>());

  // The overview names the immortal and the stage just reached.
  auto detail = OpenAndWait<ImmortalDetailView>();
  auto* dc = detail->ControllerAs<ImmortalDetailViewController>();
  EXPECT_EQ(dc->immortalName->text(), immortal->GetImmortalName());
  EXPECT_EQ(dc->immortalGainsDes->text(), immortal->GetGainsString());
  // A match at position 0 means the text begins with the stage's name, not merely that the name
  // occurs somewhere.
  EXPECT_EQ(dc->immortalGainsDes->text().find(stage->Stage()), 0u);
  Tap(dc->exitButton, 10);
  EXPECT_FALSE(IsOpen<ImmortalDetailView>());
}

class RoleTest : public GameTest::ScreenFixture {};

TEST_F(RoleTest, TheSheetShowsTheGroupsAndItsRebirthEndsTheLifeAfterTheQuestion) {
  Start();
  SetUpLifeFromHub();
  // The sheet is expected to read exactly "15%" and "8%", so these values are added before it
  // opens and have to be the only ones in their attributes.
  RunState().AllAttrsCtrl.AddValue(AttrType::TS, 15, AttrSourceKey::Origin, true);
  QXArchitecture::Interface().GetModel<GeneralSoulModel>()->AttrsCtrl.AddValue(AttrType::ZSP, 8, AttrSourceKey::Origin, true);
  auto view = OpenAndWait<RoleView>();
  auto* c = view->ControllerAs<RoleViewController>();
  ASSERT_EQ(c->textImmunes.size(), 7u);
  EXPECT_EQ(c->textNameImmunes[0]->text(), StaticHelper::GetAttrNameByType(AttrType::TS) + "：");
  EXPECT_EQ(c->textImmunes[0]->text(), "15%");
  // The row drops "百分比" from the attribute's name. That is three characters of three bytes each in
  // UTF-8, hence the nine bytes erased, and the loop goes on until none is left.
  std::string soulName = StaticHelper::GetAttrNameByType(AttrType::ZSP);
  for (std::size_t at; (at = soulName.find("百分比")) != std::string::npos;) soulName.erase(at, 9);
  EXPECT_EQ(c->textEquAttrPers[0]->text(), "恶灵" + soulName + "加成：");
  EXPECT_EQ(c->textEquPers[0]->text(), "8%");
  EXPECT_EQ(c->textHurts.size(), 3u);
  EXPECT_EQ(c->textAttrPers.size(), 8u);
  const auto* period = RunState().PromotionCtrl().CurPeriodDefine();
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(c->textPeriod->text(), period->Name());

  // A failed ASSERT in here leaves only the lambda, and the test goes on with the next check. The
  // long pumps give the alert time to open and to close.
  auto askAndAnswer = [&](bool confirm) {
    Tap(c->buttonRebirth, 40);
    const auto* alerts = UI()->GetViews<ZEL::App::Views::AlertView>();
    ASSERT_TRUE(alerts != nullptr && !alerts->empty());
    auto* ac = alerts->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
    EXPECT_EQ(ac->txtContent->text(), "你真的要结束行动吗?");
    Tap(confirm ? ac->btnConfirm : ac->btnCancel, 40);
  };
  // Cancel is tried first, because confirming ends the life and closes the sheet, with nothing
  // left to ask about.
  askAndAnswer(false);
  EXPECT_TRUE(IsOpen<RoleView>());
  EXPECT_FALSE(IsOpen<FinishView>());
  EXPECT_FALSE(RunState().IsDead);
  askAndAnswer(true);
  EXPECT_TRUE(RunState().IsDead);
  EXPECT_NE(WaitFor<FinishView>(), nullptr) << "the life ends on the end screen";
  EXPECT_FALSE(IsOpen<RoleView>());
}

}  // namespace
}  // namespace LifeScreensTest
