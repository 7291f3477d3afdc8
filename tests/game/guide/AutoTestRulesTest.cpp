// The tester's own rules over a recording surface: which state runs, when it
// is replaced, loops, the random branch, delays in scaled time and refused
// scripts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "game/guide/AutoTest.h"
#include "tests/support/game/TestConfig.h"

namespace {

using App::Runtime::AutoTest;

class RecordingSurface : public AutoTest::Surface {
 public:
  bool IsOpen(const std::string& screen) override { return open.contains(screen); }
  // The click is logged before the answer is given, so a refused click shows up in the list too.
  // An empty path leaves just the screen and the colon, as in "S:".
  bool Click(const std::string& screen, const std::string& path) override {
    clicks.push_back(screen + ":" + path);
    return clicksTake;
  }
  std::string TopScreen() override { return top; }
  // Since an empty set means that all elements exist, a test that wants some missing has to list
  // at least one that is there.
  bool Has(const std::string& screen, const std::string& path) override {
    return present.empty() || present.contains(screen + ":" + path);
  }
  // Counts down on each ask, not on each frame: a value of 10 answers no ten times and yes from
  // the eleventh ask on. It keeps falling below zero, which still means at rest, until a test sets
  // it again.
  bool AtRest() override { return restingIn-- <= 0; }
  bool Open(const std::string& view) override {
    opens.push_back(view);
    return opensTake;
  }
  bool Close(const std::string& view) override {
    closes.push_back(view);
    return closesTake;
  }
  // A list no test has filled comes back empty, because operator[] creates it on the spot. The two
  // maps are separate, so names put in one are not found through the other.
  std::vector<std::string> Children(const std::string& screen, const std::string& path, bool withButton) override {
    return (withButton ? buttons : children)[screen + ":" + path];
  }
  std::set<std::string> open;
  std::set<std::string> present;  // the elements there ("screen:path"); empty: all
  std::vector<std::string> clicks;
  std::vector<std::string> opens;
  bool opensTake = true;
  std::vector<std::string> closes;
  bool closesTake = true;
  std::map<std::string, std::vector<std::string>> children, buttons;
  std::string top;  // "" : the surface cannot tell
  bool clicksTake = true;
  int restingIn = 0;  // asks of AtRest before the screen is at rest
};

// Tests describe a script with Action and State, then call Begin, which loads the rows and starts
// a tester on them, and drive it with Frames. The surface outlives each tester, so what it has
// logged stays until the test clears it.
class AutoTestRules : public ::testing::Test {
 protected:
  // The loaded tables are reached through static calls, so without this reset they would stay
  // behind for the next test.
  void TearDown() override { ZEL::App::Config::ConfigManager::Reset(); }

  // Adds one action row under the id that states refer to. Rows have to be added before Begin,
  // which does the loading.
  void Action(int id, std::string kind, std::vector<int> ints, std::vector<std::string> names) {
    cfg::Auto::ExpressionDefine row;
    row.SetID(id);
    row.SetTypeName(std::move(kind));
    row.SetIntPara(std::move(ints));
    row.SetStrPara(std::move(names));
    config.Add<cfg::Auto::Expression>(std::move(row));
  }
  // The lists hold action ids in the order they are to run. The second list matters to the
  // branching kind, which picks one of the two by a draw.
  void State(int id, std::string screen, int priority, bool loop, std::vector<int> first,
             std::vector<int> second = {}, std::string kind = "NormalGameRunState") {
    cfg::Auto::GameRunStateDefine row;
    row.SetID(id);
    row.SetBindUIName(std::move(screen));
    row.SetTypeName(std::move(kind));
    row.SetPriority(priority);
    row.SetIsLoop(loop);
    row.SetExpressionIDs(std::move(first));
    row.SetSecondExpressionIDs(std::move(second));
    config.Add<cfg::Auto::GameRunState>(std::move(row));
  }
  // Clicks on "a", "b" and "c" of the state's screen.
  void ClickActions() {
    Action(1, "ClickUIItemExpression", {}, {"a"});
    Action(2, "ClickUIItemExpression", {}, {"b"});
    Action(3, "ClickUIItemExpression", {}, {"c"});
  }
  // May be called several times in one test: the same rows are loaded again and a new tester
  // replaces the old one, so a reference returned earlier is no longer valid. A replaced draw or
  // stuck time belongs to the old tester and has to be set again.
  AutoTest& Begin(std::uint32_t seed = 7) {
    config.Load();
    tester = std::make_unique<AutoTest>(surface, seed);
    tester->Start();
    return *tester;
  }
  // The seconds are scaled game time for each frame. At the default of 0.02 s, 60 frames make 1.2
  // s, just past the one-second stuck limit that several tests set.
  void Frames(int n, float seconds = 0.02f) {
    for (int i = 0; i < n; ++i) tester->Tick(seconds);
  }

  GameTest::TestConfig config;
  std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>();
  std::unique_ptr<AutoTest> tester;
};

using Clicks = std::vector<std::string>;

// The surface names no top screen here, so priority alone decides which of the open screens is
// played.
TEST_F(AutoTestRules, SortsTheStatesInPlaceAndRunsTheHighestOpenOneUntilAHigherOneOpens) {
  ClickActions();
  State(1, "Low", 1, true, {1});
  State(2, "High", 9, true, {2});
  State(3, "Mid", 5, true, {3});
  Begin();
  std::vector<int> order;
  // Starting the tester reorders the shared table itself, highest priority first: 9, 5, 1 gives
  // the ids 2, 3, 1.
  for (const auto& row : ZEL::App::Config::ConfigManager::Tables().GameRunState().DataList()) order.push_back(row->ID());
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));

  surface->open = {"Low"};
  Frames(3);  // the entry frame, then one action a frame
  EXPECT_EQ(surface->clicks, (Clicks{"Low:a", "Low:a"}));
  surface->open.insert("Mid");
  surface->clicks.clear();
  Frames(3);
  EXPECT_EQ(surface->clicks, (Clicks{"Mid:c", "Mid:c"}));
  EXPECT_EQ(tester->RunningState(), 3);
  // A lower state does not replace a running higher one; its closing does.
  surface->open = {"Low", "Mid"};
  surface->clicks.clear();
  Frames(1);
  surface->open = {"Low"};
  Frames(3);
  // The one frame with Mid still open gives its click. After it closes, the three frames are Low's
  // entry and two clicks.
  EXPECT_EQ(surface->clicks, (Clicks{"Mid:c", "Low:a", "Low:a"}));
  surface->open.clear();
  Frames(2);
  // With nothing open no state runs, shown as 0, and both frames count as idle, the one in which
  // the closing is noticed included.
  EXPECT_EQ(tester->RunningState(), 0);
  EXPECT_EQ(tester->IdleFrames(), 2);
}

TEST_F(AutoTestRules, ALoopStartsOverAndAStateWithoutLoopRunsOncePerShowing) {
  ClickActions();
  State(1, "Loop", 5, true, {1, 2});
  State(2, "Once", 9, false, {1, 2});
  Begin();
  surface->open = {"Loop"};
  Frames(6);
  // Six frames are the entry and five clicks, so going round from b to a costs no extra frame.
  EXPECT_EQ(surface->clicks, (Clicks{"Loop:a", "Loop:b", "Loop:a", "Loop:b", "Loop:a"}));
  surface->clicks.clear();
  surface->open = {"Once"};
  Frames(8);
  // Of the eight frames one is the entry and two click; the other five do nothing although the
  // screen is still open.
  EXPECT_EQ(surface->clicks, (Clicks{"Once:a", "Once:b"}));
  EXPECT_TRUE(tester->Ended());
  // Shown again after a close: it runs again.
  surface->open.clear();
  // The tester has to see the screen closed for at least one frame. Without this tick the two
  // showings would look like one and the state would stay ended.
  Frames(1);
  surface->open = {"Once"};
  Frames(3);
  EXPECT_EQ(surface->clicks, (Clicks{"Once:a", "Once:b", "Once:a", "Once:b"}));
}

TEST_F(AutoTestRules, TheBranchTakesTheSecondListOnADrawOfFiftyOrLess) {
  const struct {
    int draw;
    Clicks clicks;
  } cases[] = {{0, {"S:b"}}, {50, {"S:b"}}, {51, {"S:a"}}, {99, {"S:a"}}};
  ClickActions();
  State(1, "S", 1, false, {1}, {2}, "RandomBranchRunState");
  for (const auto& c : cases) {
    surface->clicks.clear();
    surface->open = {"S"};
    // The draw is replaced after Start but before the first frame, which is early enough because
    // the list is not chosen until frames run.
    Begin().SetDraw([&c] { return c.draw; });
    // The entry, one click, and a spare frame in which the state without loop must add nothing.
    Frames(3);
    EXPECT_EQ(surface->clicks, c.clicks) << "draw " << c.draw;
  }
}

TEST_F(AutoTestRules, ADelayWaitsInScaledTime) {
  const struct {
    float seconds;
    int framesBeforeClick;  // counted after the state's entry frame; -1: never
  } cases[] = {{0.1f, 6}, {0.25f, 3}, {0.5f, 2}, {0.0f, -1}};
  // The delay is given in milliseconds: 500 takes five frames of 0.1 s, and the click comes in the
  // sixth. At 0.25 s it takes two frames and the click is in the third.
  Action(1, "DelayExpression", {500}, {});
  Action(2, "ClickUIItemExpression", {}, {"x"});
  State(1, "S", 1, false, {1, 2});
  for (const auto& c : cases) {
    surface->clicks.clear();
    surface->open = {"S"};
    Begin();
    int frames = 0;
    // The limit of 100 frames ends the case with zero seconds a frame, where the delay cannot run
    // out.
    while (surface->clicks.empty() && frames < 100) {
      tester->Tick(c.seconds);
      ++frames;
    }
    // One frame is taken off for the entry, whose time does not count towards the delay.
    EXPECT_EQ(surface->clicks.empty() ? -1 : frames - 1, c.framesBeforeClick) << c.seconds << " s a frame";
  }
}

TEST_F(AutoTestRules, RandomActionsPickFromTheirNamesAndOneSeedGivesOneRun) {
  Action(1, "RandomClickUIItemExpression", {}, {"a", "b", "c"});
  Action(2, "RandomClickUICompChildItemExpression", {}, {"List"});
  Action(3, "RandomDoNextExpression", {40}, {});
  Action(4, "ClickUIPanelExpression", {}, {});
  Action(5, "ToStrongExpression", {}, {});
  // The random gate stands before the panel click, so that click happens just in the rounds whose
  // draw is 40 or less. The list loops, so the other clicks come again either way.
  State(1, "S", 1, true, {1, 2, 5, 3, 4});
  surface->buttons["S:List"] = {"Cell0", "Cell1"};
  auto run = [&](std::uint32_t seed) {
    surface->clicks.clear();
    surface->open = {"S"};
    Begin(seed);
    Frames(200);
    return surface->clicks;
  };
  // The same seed must repeat all the clicks of the run in order, and another seed must give a
  // different run.
  const Clicks first = run(3);
  EXPECT_EQ(run(3), first);
  EXPECT_NE(run(4), first);
  std::set<std::string> seen(first.begin(), first.end());
  // The set is exact: "S:" is the panel click, which has no element path, and the
  // ToStrongExpression row adds no click of its own. Two hundred frames are enough for all six to
  // turn up.
  EXPECT_EQ(seen, (std::set<std::string>{"S:a", "S:b", "S:c", "S:List/Cell0", "S:List/Cell1", "S:"}));
}

TEST_F(AutoTestRules, ARandomDoNextAboveItsBarEndsTheList) {
  ClickActions();
  Action(4, "RandomDoNextExpression", {60}, {});
  State(1, "S", 1, false, {1, 4, 2});
  // The bar itself still passes: with 60 a draw of 60 goes on to b, while 61 drops the rest of the
  // list. The state has no loop, so a does not come again.
  for (const auto& [draw, clicks] : std::vector<std::pair<int, Clicks>>{{60, {"S:a", "S:b"}}, {61, {"S:a"}}}) {
    surface->clicks.clear();
    surface->open = {"S"};
    Begin().SetDraw([draw] { return draw; });
    Frames(6);
    EXPECT_EQ(surface->clicks, clicks) << "draw " << draw;
  }
}

TEST_F(AutoTestRules, AScriptWithAMissingOrUnknownActionIsRefusedNamingIt) {
  const struct {
    std::vector<int> ids;
    std::string stateKind;
    std::string named;
  } cases[] = {
      {{1, 99}, "NormalGameRunState", "action 99"},
      {{1, 2}, "NormalGameRunState", "action 2 of the unknown kind \"FlyExpression\""},
      {{1}, "JumpRunState", "state 4 has the unknown kind"},
  };
  for (const auto& c : cases) {
    // A fresh set of rows for each case, since the same ids are added again below.
    config = GameTest::TestConfig();
    Action(1, "DelayExpression", {1}, {});
    Action(2, "FlyExpression", {}, {});
    State(4, "S", 1, false, c.ids, {}, c.stateKind);
    try {
      // The refusal has to come while the tester is being started, before any frame. Each case has
      // one fault, so the name in the message can only come from that one.
      Begin();
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(AutoTestRules, RandomClicksGoThroughEveryNameBeforeAnyComesAgain) {
  Action(1, "RandomClickUIItemExpression", {}, {"a", "b", "c", "d"});
  // This kind takes its names from the plain children, whereas
  // RandomClickUICompChildItemExpression takes them from the children with a button.
  Action(2, "RandomClickUIChildItemExpression", {}, {"List"});
  State(1, "S", 1, true, {1});
  State(2, "T", 2, true, {2});
  surface->open = {"S"};
  Begin();
  Frames(13);  // the entry frame, then 12 clicks: three rounds
  ASSERT_EQ(surface->clicks.size(), 12u);
  for (std::size_t round = 0; round < 3; ++round) {
    const std::set<std::string> names(surface->clicks.begin() + static_cast<std::ptrdiff_t>(round * 4),
                                      surface->clicks.begin() + static_cast<std::ptrdiff_t>(round * 4 + 4));
    // Four different names in a block of four clicks means that no name came twice before the
    // round was over.
    EXPECT_EQ(names.size(), 4u) << "round " << round;
  }
  // Children that are gone drop out of the round; new ones join the next.
  surface->clicks.clear();
  surface->children["T:List"] = {"x", "y", "z"};
  surface->open = {"T"};
  Frames(3);  // entry, then two of the three
  // One of x, y and z is still undrawn in the round at this point. As it is gone from the screen
  // it must not be clicked, and w is the one name left to take.
  surface->children["T:List"] = {"w"};
  Frames(1);
  ASSERT_EQ(surface->clicks.size(), 3u);
  EXPECT_EQ(surface->clicks.back(), "T:List/w");
  EXPECT_NE(surface->clicks[0], surface->clicks[1]);
}

TEST_F(AutoTestRules, ADirectOpeningDrawsItsViewsLikeCardsAndCountsAsProgressOnlyWhenItOpens) {
  Action(1, "OpenUIViewExpression", {}, {"A", "B", "C"});
  // An opening without names: it uses up a frame, opens nothing and is not counted.
  Action(2, "OpenUIViewExpression", {}, {});
  State(1, "S", 1, true, {1, 2});
  surface->open = {"S"};
  surface->top = "S";
  Begin();
  Frames(13);  // the entry frame, then six openings and six empty ones
  ASSERT_EQ(surface->opens.size(), 6u);
  for (std::size_t round = 0; round < 2; ++round) {
    const std::set<std::string> names(surface->opens.begin() + static_cast<std::ptrdiff_t>(round * 3),
                                      surface->opens.begin() + static_cast<std::ptrdiff_t>(round * 3 + 3));
    EXPECT_EQ(names, (std::set<std::string>{"A", "B", "C"})) << "round " << round;
  }
  // The counter covers openings as well as clicks, so the six that opened count and the six empty
  // ones do not.
  EXPECT_EQ(tester->Clicks(), 6);
  // Openings that open nothing are no progress: the tester stops, naming the screen.
  surface->opensTake = false;
  tester->SetStuckSeconds(1);
  Frames(60);
  // Refused openings end in the same message as refused clicks.
  EXPECT_NE(tester->Stuck().find("S: no live button took"), std::string::npos) << tester->Stuck();
}

// A direct closing closes the state's own screen, and is progress only
// when something closed.
TEST_F(AutoTestRules, ADirectClosingClosesTheStatesOwnScreen) {
  // No name is given, so the view to close has to come from the state's bound screen.
  Action(1, "CloseUIViewExpression", {}, {});
  State(1, "S", 1, true, {1});
  surface->open = {"S"};
  surface->top = "S";
  Begin();
  Frames(4);  // the entry frame, then three closings
  // The surface logs a closing but leaves S open, which is why the looping state closes it again
  // in each frame.
  EXPECT_EQ(surface->closes, (std::vector<std::string>{"S", "S", "S"}));
  EXPECT_EQ(tester->Clicks(), 3);
  surface->closesTake = false;
  tester->SetStuckSeconds(1);
  Frames(60);
  EXPECT_EQ(tester->Clicks(), 3);
  EXPECT_NE(tester->Stuck().find("S: no live button took"), std::string::npos) << tester->Stuck();
}

TEST_F(AutoTestRules, AStateActsOnlyWhileItsScreenIsTheTopScreen) {
  ClickActions();
  State(1, "S", 1, true, {1});
  surface->open = {"S"};
  surface->top = "Popup";  // a screen without rows lies above
  Begin();
  Frames(5);
  EXPECT_TRUE(surface->clicks.empty());
  // The state is entered and counts as running even while another screen lies above; it just holds
  // back its actions. That is why both frames after the popup has gone are clicks, with no second
  // entry frame.
  EXPECT_EQ(tester->RunningState(), 1);
  surface->top = "S";
  Frames(2);
  EXPECT_EQ(surface->clicks, (Clicks{"S:a", "S:a"}));
}

TEST_F(AutoTestRules, TheTopScreensStateRunsOverAScreenOfHigherPriorityUnderIt) {
  ClickActions();
  // Priority 9 against 1: by priority alone Under would go on and tap a screen that is covered.
  State(1, "Under", 9, true, {1});
  State(2, "Over", 1, true, {2});
  surface->open = {"Under"};
  surface->top = "Under";
  Begin();
  Frames(3);
  EXPECT_EQ(surface->clicks, (Clicks{"Under:a", "Under:a"}));
  // A screen of lower priority opens above it: its own state plays it.
  surface->clicks.clear();
  surface->open = {"Under", "Over"};
  surface->top = "Over";
  Frames(3);
  EXPECT_EQ(tester->RunningState(), 2);
  EXPECT_EQ(surface->clicks, (Clicks{"Over:b", "Over:b"}));
  // Once it has closed the state under it runs again.
  surface->clicks.clear();
  surface->open = {"Under"};
  surface->top = "Under";
  Frames(3);
  EXPECT_EQ(surface->clicks, (Clicks{"Under:a", "Under:a"}));
}

TEST_F(AutoTestRules, AStateGoesOnWhereItWasAfterAPopupAndStartsAfreshAfterItsScreenClosed) {
  ClickActions();
  State(1, "Bag", 1, true, {1, 2, 3});
  State(2, "Popup", 9, true, {3});
  surface->open = {"Bag"};
  Begin();
  Frames(2);  // entry, a
  surface->open.insert("Popup");  // the tap on a opened it
  Frames(3);
  surface->open.erase("Popup");
  Frames(4);  // entry, b, c, a
  // Bag stayed open beneath the popup, so its place in the list was kept: a was done before, and
  // after a new entry frame it goes on with b.
  EXPECT_EQ(surface->clicks, (Clicks{"Bag:a", "Popup:c", "Popup:c", "Bag:b", "Bag:c", "Bag:a"}));
  // Closed and shown again, it starts from its first action.
  surface->clicks.clear();
  surface->open.clear();
  // One frame with Bag closed is what makes the tester forget its place.
  Frames(1);
  surface->open = {"Bag"};
  Frames(3);
  EXPECT_EQ(surface->clicks, (Clicks{"Bag:a", "Bag:b"}));
}

TEST_F(AutoTestRules, ABranchDrawsItsListAgainAtEveryRound) {
  ClickActions();
  State(1, "S", 1, true, {1}, {2}, "RandomBranchRunState");
  surface->open = {"S"};
  int draws = 0;
  Begin().SetDraw([&draws] { return draws++ % 2 == 0 ? 99 : 0; });
  Frames(5);  // entry, then a round of each list in turn
  // The draws run 99, 0, 99, 0, one for each round of a single action. A draw made just on entry
  // would give "S:a" four times.
  EXPECT_EQ(surface->clicks, (Clicks{"S:a", "S:b", "S:a", "S:b"}));
}

TEST_F(AutoTestRules, AChildClicksSecondNameIsAPathBelowTheDrawnChildAmongThoseThatHaveIt) {
  Action(1, "RandomClickUICompChildItemExpression", {}, {"Content", "Gift"});
  State(1, "Shop", 1, true, {1});
  surface->buttons["Shop:Content"] = {"Cell[0]", "Cell[1]", "Cell[2]"};
  // Just the middle cell has a Gift, so the other two must be left out of the draw instead of
  // being clicked in vain.
  surface->present = {"Shop:Content/Cell[1]/Gift"};
  surface->open = {"Shop"};
  Begin();
  Frames(4);
  EXPECT_EQ(surface->clicks, (Clicks{"Shop:Content/Cell[1]/Gift", "Shop:Content/Cell[1]/Gift", "Shop:Content/Cell[1]/Gift"}));
}

TEST_F(AutoTestRules, NoProgressForTheStuckTimeStopsTheTesterNamingTheScreen) {
  const struct {
    std::set<std::string> open;
    std::string top;
    bool clicksTake;
    std::string named;  // "" : never stuck
  } cases[] = {
      {{"S"}, "Popup", true, "Popup: the tester has no state for this screen"},
      {{"S"}, "S", false, "S: no live button took the tester's clicks"},
      {{"S"}, "T", true, "S: it never became top (T stays above it"},
      {{}, "", true, "no screen"},
      {{"S"}, "S", true, ""},  // its clicks take: it goes on
  };
  ClickActions();
  State(1, "S", 5, true, {1});
  State(2, "T", 1, true, {2});
  for (const auto& c : cases) {
    surface->open = c.open;
    surface->top = c.top;
    surface->clicksTake = c.clicksTake;
    Begin().SetStuckSeconds(2.0f);
    // The limit is 2 s: three frames make 1.5 s and must not trip it, and the two below bring it
    // to 2.5 s.
    Frames(3, 0.5f);  // 1.5 s of scaled time: not yet
    EXPECT_EQ(tester->Stuck(), "") << c.named;
    Frames(2, 0.5f);
    if (c.named.empty()) {
      EXPECT_EQ(tester->Stuck(), "");
    } else {
      EXPECT_EQ(tester->Stuck().rfind(c.named, 0), 0u) << tester->Stuck();
      // Once stuck it does nothing more.
      const auto clicks = surface->clicks.size();
      Frames(3);
      EXPECT_EQ(surface->clicks.size(), clicks);
    }
  }
}

TEST_F(AutoTestRules, TheStuckWatchRunsOnFrameTimeWhenTheGameClockStops) {
  ClickActions();
  State(1, "S", 1, true, {1});
  surface->open = {"S"};
  surface->top = "Ad";  // a screen without rows that stops the game's clock
  Begin().SetStuckSeconds(1.0f);
  // The first number is scaled time, here stopped, and the second is real frame time: five times
  // 0.25 s is 1.25 s, past the limit of 1 s. A watch on scaled time would wait for ever.
  for (int i = 0; i < 5; ++i) tester->Tick(0.0f, 0.25f);
  EXPECT_EQ(tester->Stuck().rfind("Ad:", 0), 0u) << tester->Stuck();
}

TEST_F(AutoTestRules, ANewTopScreenCountsAsProgress) {
  // A delay of 100 s, far longer than the test runs, so no click can count as progress and the
  // changing top screen is all that is left.
  Action(1, "DelayExpression", {100000}, {});
  State(1, "S", 1, true, {1});
  State(2, "T", 2, true, {1});
  surface->open = {"S", "T"};
  Begin().SetStuckSeconds(1.0f);
  for (int i = 0; i < 20; ++i) {
    surface->top = i % 2 == 0 ? "S" : "T";
    // Twenty turns make 15 s in all, but no single screen stays on top for the full limit of 1 s.
    Frames(3, 0.25f);  // 0.75 s on each
  }
  EXPECT_EQ(tester->Stuck(), "");
  // The top screen now stays the same, so the time since its last change passes the limit.
  Frames(5, 0.25f);
  EXPECT_NE(tester->Stuck(), "");
}

}  // namespace

TEST_F(AutoTestRules, AStateJustEnteredWaitsForItsScreenToSettleAtMostTheSettleTime) {
  ClickActions();
  State(1, "S", 1, true, {1, 2});
  State(2, "P", 5, true, {3});
  surface->open = {"S"};
  surface->top = "S";
  surface->restingIn = 10;  // its opening moves take ten frames
  Begin();
  Frames(10);
  EXPECT_TRUE(surface->clicks.empty()) << "no tap while the screen is still opening";
  // The entry frame does not ask whether the screen is at rest. Ten waiting frames follow it, and
  // the twelfth frame is the first to click.
  Frames(2);
  EXPECT_EQ(surface->clicks, (Clicks{"S:a"}));
  surface->restingIn = 10;
  Frames(2);
  EXPECT_EQ(surface->clicks, (Clicks{"S:a", "S:b", "S:a"})) << "a loop going round is no new opening";

  // A popup that never comes to rest is tapped after the settle time.
  surface->clicks.clear();
  tester->SetSettleSeconds(0.09f);
  surface->restingIn = 1000;
  surface->open = {"S", "P"};
  surface->top = "P";
  // Four frames after the entry make 0.08 s, still under the settle time of 0.09 s. The next one
  // reaches 0.10 s, and the tap follows.
  Frames(5);  // entered, then 0.02 s a frame
  EXPECT_TRUE(surface->clicks.empty());
  Frames(2);
  EXPECT_EQ(surface->clicks, (Clicks{"P:c"}));
}
