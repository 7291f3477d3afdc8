/*
 * Drives a skeletal figure through simulated frames and checks what its data, tracks and callbacks
 * report. The parser is tried first on bad and good JSON, then the same data comes in through the
 * content catalogue and through a template. The playback tests share one fixture whose callbacks
 * write a timed log, so a test starts animations, runs frames and then asks when or how often
 * something was logged. Tests that loop over cases clear the log and the clock and call Initialize
 * before each case, so nothing carries over from the case before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/content/SkeletalData.h"
#include "platform/content/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "tests/support/Frames.h"

using namespace Engine;

namespace {

// idle: 1 s, looping, 4 frames; attack: 0.5 s, an event "hit" at 0.2 and
// "end" at its very end; wait: 0.3 s without frames; skins "a" and "b".
constexpr const char* kFigure = R"({
  "size": [200, 300],
  "skins": ["a", "b"],
  "animations": [
    {"name": "idle", "duration": 1.0, "loop": true,
     "frames": ["Fig/idle_{skin}_0", "Fig/idle_{skin}_1", "Fig/idle_{skin}_2", "Fig/idle_{skin}_3"]},
    {"name": "attack", "duration": 0.5, "frames": ["Fig/attack_0", "Fig/attack_1"],
     "events": [{"name": "end", "time": 0.5}, {"name": "hit", "time": 0.2}]},
    {"name": "wait", "duration": 0.3}
  ]})";

// Holds one figure with parsed data and a log of its callbacks. Times in the log come from the
// fixture's own clock, which counts the frames given to the driver and keeps running when the game
// or the figure is paused.
class SkeletalFigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    nlohmann::json sprites = nlohmann::json::array();
    // Sprite names lack the "Fig/" prefix that the frame paths carry; the first half of such a
    // path is the key of the atlas entry added below.
    for (const char* n : {"idle_a_0", "idle_a_1", "idle_a_2", "idle_a_3", "idle_b_0", "idle_b_1", "idle_b_2",
                          "idle_b_3", "attack_0", "attack_1"})
      sprites.push_back({{"name", n}, {"width", 8}, {"height", 8}});
    ContentLoader::AddEntry({"Fig", "atlas", "", "content", {}, {{"sprites", sprites}}});
    // This entry serves the loading test. The fixture's figure does not go through it, as it gets
    // data parsed directly from the same text and is ready without waiting for a load.
    ContentLoader::AddEntry(
        {"Hero_SkeletonData", "skeleton", "", "content", {}, {{"data", nlohmann::json::parse(kFigure)}}});
    auto o = SceneObject::Create("Figure");
    o->AddComponent<RectTransform>();
    figure = o->AddComponent<SkeletalFigure>();
    figure->SetData(SkeletalData::Parse(kFigure, "Hero", "test"));
    // These callbacks belong to the figure and hear the entries of all its tracks. Some tests also
    // set onComplete on a single entry, which leaves these in place, so the log still fills.
    figure->onComplete = [this](SkeletalFigure::TrackEntry& e) { Note("complete " + e.name()); };
    figure->onEvent = [this](SkeletalFigure::TrackEntry& e, const std::string& ev) { Note(e.name() + ":" + ev); };
    figure->onStart = [this](SkeletalFigure::TrackEntry& e) { Note("start " + e.name()); };
    figure->onEnd = [this](SkeletalFigure::TrackEntry& e) { Note("end " + e.name()); };
  }
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
  }
  // Frames of 10 ms of game time.
  void Run(float seconds) {
    // Rounded rather than cut off, since a float division may land just under a whole number and
    // lose a frame. For example 3.05 s gives 305 frames.
    const int frames = static_cast<int>(std::lround(seconds / 0.01f));
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the step, because callbacks run inside the step and must log the
      // time at the end of their frame.
      now += 0.01f;  // what a callback of this frame sees
      FrameDriver::Step(0.01f);
    }
  }
  void Note(const std::string& what) { log.push_back({now, what}); }
  // The time of the n-th (0-based) entry named `what`, or -1.
  float When(const std::string& what, int n = 0) const {
    for (const auto& [t, w] : log)
      if (w == what && n-- == 0) return t;
    // Expected times in these tests are all positive, so -1 fails a nearness check by a wide
    // margin when nothing was logged.
    return -1.0f;
  }
  int Count(const std::string& what) const {
    int c = 0;
    for (const auto& [t, w] : log) c += w == what ? 1 : 0;
    return c;
  }

  SkeletalFigure* figure = nullptr;
  float now = 0.0f;
  std::vector<std::pair<float, std::string>> log;
};

TEST(SkeletalDataTest, BrokenFilesAreRefusedWithTheFault) {
  // The fault is a piece of the expected message, not the whole, so the wording around it may
  // change.
  struct Case {
    const char* json;
    const char* fault;
  };
  // The last case is cut off before its closing brackets and so is not JSON at all. It asks just
  // for the file name, which leaves the wording of the syntax error open.
  const Case cases[] = {
      {"[1]", "is an object"},
      {R"({"animations": []})", "at least one"},
      {R"({"animations": [{"name": "a", "duration": 0}]})", "above 0"},
      {R"({"animations": [{"name": "a", "duration": -1}]})", "above 0"},
      {R"({"animations": [{"name": "a"}]})", "duration is not a number"},
      {R"({"animations": [{"duration": 1}]})", "name is not a text"},
      {R"({"animations": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})", "named twice"},
      {R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "time": 1.5}]}]})", "outside"},
      {R"({"animations": [{"name": "a", "duration": 1, "frames": "x"}]})", "frames is a list"},
      {R"({"animations": [{"name": "a", "duration": 1, "lopo": true}]})", "unknown key 'lopo'"},
      {R"({"skins": ["x", "x"], "animations": [{"name": "a", "duration": 1}]})", "named twice"},
      {R"({"animations": [{"name": "a", "duration": 1})", "fig.json"},
  };
  for (const Case& c : cases) {
    try {
      SkeletalData::Parse(c.json, "Fig", "fig.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.json << " -> " << e.what();
      // Whatever the fault, the message must also carry the source name passed to Parse, so that a
      // bad file can be found.
      EXPECT_NE(std::string(e.what()).find("fig.json"), std::string::npos) << e.what();
    }
  }
  auto data = SkeletalData::Parse(kFigure, "Hero", "test");
  ASSERT_EQ(data->animations().size(), 3u);
  // The JSON lists "end" at 0.5 before "hit" at 0.2, so finding "hit" in front proves that parsing
  // sorts the events.
  EXPECT_EQ(data->FindAnimation("attack")->events.front().name, "hit") << "events in time order";
  EXPECT_EQ(data->skins().front(), "a");
  // Data without a skins list still has one skin, so callers can take the first without checking
  // for an empty list.
  EXPECT_EQ(SkeletalData::Parse(R"({"animations": [{"name": "x", "duration": 1}]})", "X", "x")->skins().front(),
            "default");
}

TEST_F(SkeletalFigureTest, LoadsFromTheCatalogueAndFailsCleanlyOnABrokenEntry) {
  auto ok = ContentLoader::LoadAssetAsync<SkeletalData>("Hero_SkeletonData");
  ContentLoader::AddEntry({"Broken", "skeleton", "", "content", {}, {{"data", {{"animations", 3}}}}});
  auto broken = ContentLoader::LoadAssetAsync<SkeletalData>("Broken");
  // Both loads finish during later steps, so their status and results are read only after this
  // wait.
  ASSERT_TRUE(ZelTest::StepUntil([&] { return ok.IsDone() && broken.IsDone(); }, 5));
  ASSERT_EQ(ok.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_NE(ok.ResultAs<SkeletalData>()->FindAnimation("idle"), nullptr);
  EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(broken.Error().find("Broken"), std::string::npos) << broken.Error();

  // A template's figure loads its data when it wakes and plays its animation.
  RegisterEngineComponents();
  // The child names a key that the catalogue does not have. It must be left without data and must
  // not keep its parent from loading.
  auto t = Template::Parse(R"({"components": [{"type": "RectTransform"},
      {"type": "SkeletalFigure", "data": "Hero_SkeletonData", "animation": "attack", "loop": false}],
      "children": [{"name": "Missing", "components": [{"type": "SkeletalFigure", "data": "Nowhere"}]}]})");
  auto shown = Instantiate(*t);
  auto* loaded = shown->GetComponent<SkeletalFigure>();
  // The template's data arrives some steps after Instantiate, and the animation can start only
  // then, so the track is read after this wait.
  ASSERT_TRUE(ZelTest::StepUntil([&] { return loaded->data() != nullptr; }, 5));
  ASSERT_NE(loaded->GetCurrent(0), nullptr);
  EXPECT_EQ(loaded->GetCurrent(0)->name(), "attack");
  EXPECT_FALSE(loaded->GetCurrent(0)->loop);
  EXPECT_EQ(shown->transform()->Find("Missing")->sceneObject()->GetComponent<SkeletalFigure>()->data(), nullptr);
}

TEST_F(SkeletalFigureTest, CallbacksFireAtTheDurationsOfTheData) {
  struct Case {
    const char* animation;
    bool loop;
    float run;
    int completions;
    float firstComplete;
    std::vector<std::pair<const char*, float>> events;  // first time of each
  };
  // Run times of looping cases end 0.05 s past the last expected completion, so a frame of drift
  // cannot change the count: attack completes at 0.5, 1.0 and 1.5 within 1.55 s.
  const Case cases[] = {
      {"attack", false, 2.0f, 1, 0.5f, {{"attack:hit", 0.2f}, {"attack:end", 0.5f}}},
      {"idle", true, 3.05f, 3, 1.0f, {}},
      {"idle", false, 3.0f, 1, 1.0f, {}},   // the loop flag is the caller's
      {"attack", true, 1.55f, 3, 0.5f, {{"attack:hit", 0.2f}}},
      {"wait", false, 1.0f, 1, 0.3f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.animation) + (c.loop ? " looping" : " once"));
    log.clear();
    now = 0.0f;
    figure->Initialize();
    ASSERT_NE(figure->SetAnimation(0, c.animation, c.loop), nullptr);
    Run(c.run);
    EXPECT_EQ(Count(std::string("complete ") + c.animation), c.completions);
    // The tolerance is one 10 ms frame plus a little float error, as a completion is noticed on
    // the first frame that reaches its time.
    EXPECT_NEAR(When(std::string("complete ") + c.animation), c.firstComplete, 0.011f);
    for (const auto& [name, at] : c.events) EXPECT_NEAR(When(name), at, 0.011f) << name;
    if (c.loop && !c.events.empty()) {
      // "hit" comes at 0.2, 0.7 and 1.2 in the looping attack, as often as the three completions.
      EXPECT_EQ(Count(c.events.front().first), c.completions) << "events fire each loop";
    }
    EXPECT_NEAR(figure->AnimationDuration(c.animation), figure->data()->FindAnimation(c.animation)->duration, 1e-6f);
  }
  // Unknown names are reported by return value, null for an entry and -1 for a duration, and do
  // not throw.
  EXPECT_EQ(figure->SetAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(figure->AnimationDuration("nope"), -1.0f);
  EXPECT_EQ(figure->firstAnimationName(), "idle");
}

TEST_F(SkeletalFigureTest, QueuedAnimationsFollowInOrder) {
  struct Case {
    const char* name;
    float delay;
    float idleStarts;
  };
  // A delay of 0 means the end of the entry before, here 0.5 s. A delay of 0.3 cuts the attack
  // short, and one of 0.8 leaves it holding for 0.3 s after its end.
  const Case cases[] = {
      {"after the end", 0.0f, 0.5f},
      {"after a delay", 0.3f, 0.3f},
      {"a delay past the end", 0.8f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    now = 0.0f;
    figure->Initialize();
    figure->SetAnimation(0, "attack", false);
    auto idle = figure->AddAnimation(0, "idle", true, c.delay);
    ASSERT_NE(idle, nullptr);
    Run(3.0f);
    EXPECT_NEAR(When("start idle"), c.idleStarts, 0.011f);
    // The old entry ends in the same frame in which the new one starts, so the track has no gap
    // between them.
    EXPECT_NEAR(When("end attack"), c.idleStarts, 0.011f);
    EXPECT_NEAR(When("complete idle"), c.idleStarts + 1.0f, 0.011f);
    // The entry returned when queueing is the very one that later plays, so a caller may keep the
    // pointer to compare or configure it.
    EXPECT_EQ(figure->GetCurrent(0), idle);
  }
  // A queue of three plays one after the other; a looping one ends at its loop's end.
  log.clear();
  now = 0.0f;
  figure->Initialize();
  figure->SetAnimation(0, "idle", true);
  Run(0.25f);
  // Queued 0.25 s into a looping idle, the attack waits for the loop to finish at 1.0. It lasts
  // 0.5 s, so "wait" starts at 1.5 and completes at 1.8.
  figure->AddAnimation(0, "attack", false);
  figure->AddAnimation(0, "wait", false);
  Run(2.0f);
  EXPECT_NEAR(When("start attack"), 1.0f, 0.011f);
  EXPECT_NEAR(When("start wait"), 1.5f, 0.011f);
  EXPECT_NEAR(When("complete wait"), 1.8f, 0.011f);
  // A callback that opens a higher track leaves the queue of this one working.
  figure->Initialize();
  // Track 7 is opened in the middle of the update that is completing track 0, and the queued idle
  // must still take over on track 0.
  figure->SetAnimation(0, "attack", false)->onComplete = [this](SkeletalFigure::TrackEntry&) {
    figure->SetAnimation(7, "wait", false);
  };
  auto after = figure->AddAnimation(0, "idle", true);
  Run(0.6f);
  EXPECT_EQ(figure->GetCurrent(0), after);
  ASSERT_NE(figure->GetCurrent(7), nullptr);
  // Setting an animation drops the queue, each dropped entry told.
  const int endsBefore = Count("end idle");
  figure->AddAnimation(0, "idle", true);
  figure->SetAnimation(0, "attack", false);
  // One end is for the idle that was playing and one for the idle that was still queued and never
  // started.
  EXPECT_EQ(Count("end idle"), endsBefore + 2);
}

TEST_F(SkeletalFigureTest, HiddenFigureStopsItsCallbacksAndTime) {
  figure->SetAnimation(0, "idle", true);
  Run(0.5f);
  figure->sceneObject()->SetActive(false);
  // Had time run on while hidden, these 5 s would have completed the one-second loop several
  // times.
  Run(5.0f);
  EXPECT_EQ(Count("complete idle"), 0);
  figure->sceneObject()->SetActive(true);
  // Play resumes at 0.5, so 0.6 s more reaches 1.1 and passes the loop's end once.
  Run(0.6f);
  EXPECT_EQ(Count("complete idle"), 1);
  figure->SetEnabled(false);
  Run(5.0f);
  EXPECT_EQ(Count("complete idle"), 1);
  // Hiding from inside a callback stops what follows in that frame.
  figure->SetEnabled(true);
  figure->SetAnimation(0, "attack", true);
  // This replaces the logging callback. The first "hit" at 0.2 hides the figure, so the completion
  // due at 0.5 is not reached although the run covers four loops.
  figure->onEvent = [this](SkeletalFigure::TrackEntry&, const std::string&) { figure->sceneObject()->SetActive(false); };
  Run(2.0f);
  EXPECT_EQ(Count("complete attack"), 0);
}

TEST_F(SkeletalFigureTest, TimeScalesAndGamePause) {
  struct Case {
    const char* name;
    float figureScale, entryScale, gameScale;
    bool unscaled;
    float completesAt;  // -1: not within 2 s
  };
  // The attack lasts 0.5 s, so a figure scale of 2 completes it at 0.25 and an entry scale of 0.5
  // at 1.0. Unscaled time ignores the game's pause, which gives 0.5 again.
  const Case cases[] = {
      {"figure twice as fast", 2.0f, 1.0f, 1.0f, false, 0.25f},
      {"entry half as fast", 1.0f, 0.5f, 1.0f, false, 1.0f},
      {"game paused", 1.0f, 1.0f, 0.0f, false, -1.0f},
      {"game paused, real time", 1.0f, 1.0f, 0.0f, true, 0.5f},
      {"entry stopped", 1.0f, 0.0f, 1.0f, false, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    now = 0.0f;
    figure->Initialize();
    figure->SetTimeScale(c.figureScale);
    figure->SetUnscaledTime(c.unscaled);
    // The game's scale is global and outlives a case, so each case sets it; the last one leaves it
    // at 1.
    Time::SetTimeScale(c.gameScale);
    figure->SetAnimation(0, "attack", false)->timeScale = c.entryScale;
    Run(2.0f);
    if (c.completesAt < 0) {
      EXPECT_EQ(Count("complete attack"), 0);
    } else {
      EXPECT_NEAR(When("complete attack"), c.completesAt, 0.011f);
    }
  }
}

TEST_F(SkeletalFigureTest, ShowsTheCurrentFrameOnItsImage) {
  // The fixture adds no Image, so the one found here was brought by the figure.
  auto* image = figure->sceneObject()->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(figure->currentFrameName(), "Fig/idle_a_0") << "the setup pose";
  EXPECT_EQ(figure->sceneObject()->GetComponent<RectTransform>()->sizeDelta(), (Vector2{200, 300}));
  figure->SetAnimation(0, "idle", true);
  // Four frames share one second, 0.25 s each. Starting at 0.13 puts the samples at 0.38, 0.63,
  // 0.88, 1.13 and so on, near the middle of a frame, where small drift cannot change the result.
  Run(0.13f);  // frames change a little after each quarter
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    Run(0.25f);
    seen.push_back(figure->currentFrameName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Fig/idle_a_1", "Fig/idle_a_2", "Fig/idle_a_3", "Fig/idle_a_0",
                                            "Fig/idle_a_1", "Fig/idle_a_2"}));
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->name(), "idle_a_2");
  // A new skin shows at once, without a step, and keeps the frame index. The refused skin below
  // leaves "b" in use, as the later names show.
  EXPECT_TRUE(figure->SetSkin("b"));
  EXPECT_EQ(figure->currentFrameName(), "Fig/idle_b_2");
  EXPECT_FALSE(figure->SetSkin("c"));
  // A single play holds its last frame; a track above draws over track 0.
  figure->SetAnimation(0, "attack", false);
  Run(1.0f);
  EXPECT_EQ(figure->currentFrameName(), "Fig/attack_1");
  figure->SetAnimation(1, "idle", true);
  EXPECT_EQ(figure->currentFrameName(), "Fig/idle_b_0");
  figure->SetAnimation(1, "wait", false);  // no frames: the track below shows
  EXPECT_EQ(figure->currentFrameName(), "Fig/attack_1");
  // Clears the tracks and returns to the first frame of the first animation, but keeps the chosen
  // skin.
  figure->Initialize();
  EXPECT_EQ(figure->currentFrameName(), "Fig/idle_b_0");
  EXPECT_EQ(figure->GetCurrent(0), nullptr);
}

TEST_F(SkeletalFigureTest, ACompletionMayStartTheNextAnimation) {
  figure->SetAnimation(0, "attack", false)->onComplete = [this](SkeletalFigure::TrackEntry&) {
    figure->SetAnimation(0, "attack", false);
  };
  // Long enough for a third completion at about 1.5, which would show up if the replacement had
  // inherited the entry's callback.
  Run(1.6f);
  EXPECT_EQ(Count("start attack"), 2) << "the replacement's own completion has no callback";
  EXPECT_EQ(Count("complete attack"), 2);
  // The wider tolerance leaves room for the extra frame at the hand-over.
  EXPECT_NEAR(When("complete attack", 1), 1.0f, 0.025f) << "the replacement starts on the next update";
}

}  // namespace

TEST_F(SkeletalFigureTest, PlaysOnceUntilAMoveThatEndsIsOverAndWhileMoreIsQueued) {
  EXPECT_FALSE(figure->IsPlayingOnce()) << "no track";
  figure->SetAnimation(0, "idle", true);
  EXPECT_FALSE(figure->IsPlayingOnce()) << "a loop is at rest";
  figure->SetAnimation(1, "attack", false);
  EXPECT_TRUE(figure->IsPlayingOnce());
  Run(0.4f);
  EXPECT_TRUE(figure->IsPlayingOnce());
  Run(0.2f);
  EXPECT_FALSE(figure->IsPlayingOnce()) << "the attack holds its last frame";
  figure->SetAnimation(0, "idle", true);
  // The looping idle does not count as playing once, so the queued "wait" alone makes the answer
  // true. It starts at 0.5 and is over at 0.8, before the run of 1.0 s ends.
  figure->AddAnimation(0, "wait", false, 0.5f);
  EXPECT_TRUE(figure->IsPlayingOnce()) << "a move waits in the queue";
  Run(1.0f);
  EXPECT_FALSE(figure->IsPlayingOnce());
}
