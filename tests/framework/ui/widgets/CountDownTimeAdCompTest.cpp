/*
 * Drives the countdown ad button through a fixture that builds its template by hand and then feeds
 * it a countdown under the test's control. The fixture's variable for the seconds left is read by
 * the callback given to the component, so a test sets it, steps frames and looks at the face, the
 * texts and the toasts. Frames are 0.02 s long, so about 50 steps make the second after which the
 * component asks again. The format test stands apart and needs no scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/widgets/CountDownTimeAdComp.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tests/support/DialogTestSupport.h"

using namespace ZEL::Core::UI::Widgets;

namespace DialogTest {
namespace {

TEST(CountDownTimeAdCompFormat, HoursOnlyWhenThereAreSome) {
  struct Case {
    int seconds;
    const char* text;
  };
  // 3725 is 1 x 3600 + 2 x 60 + 5, hence "01h02m05s". Hours are not wrapped into days and may
  // outgrow two digits: 360061 s gives "100h01m01s".
  for (const Case& c : {Case{3725, "01h02m05s"}, Case{59, "00m59s"}, Case{125, "02m05s"}, Case{36000, "10h00m00s"},
                        Case{216000, "60h00m00s"}, Case{360061, "100h01m01s"}, Case{0, "00m00s"}})
    EXPECT_EQ(CountDownTimeAdComp::formatTime(c.seconds), c.text) << c.seconds;
}

// The reward button as a template lays it out: button and face on the
// object, the ready content "Active" with two texts, the time "TextTime".
class CountDownTimeAdCompTest : public DialogFixture {
 protected:
  // The component goes on last because it looks up its image, button and children while it is
  // being added, as the warning for the bare object below shows.
  void SetUp() override {
    DialogFixture::SetUp();
    auto o = SceneObject::Create("AdButton");
    o->AddComponent<RectTransform>();
    face = o->AddComponent<Image>();
    button = o->AddComponent<Button>();
    button->onClick().AddListener([this] { ++templateClicks; });
    auto active = Child(o.get(), "Active");
    Child(active, "Text")->AddComponent<Text>();
    Child(active, "Desc")->AddComponent<Text>();
    Child(o.get(), "TextTime")->AddComponent<Text>();
    comp = o->AddComponent<CountDownTimeAdComp>();
    object = o;
  }
  static SceneObject* Child(SceneObject* parent, const std::string& name) {
    auto c = SceneObject::Create(name);
    c->AddComponent<RectTransform>();
    c->SetParent(parent, false);
    return c.get();
  }
  // Hands over the reward, the countdown, the ready text and the description, in that order.
  void Initialise() {
    comp->Initilize([this] { ++rewards; }, [this] { return left; }, "免费领取", "观看广告");
  }
  // The texts of the toasts on screen.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    // Hidden toasts are skipped, and the first text found below a visible one counts as its
    // message.
    for (const auto& c : ui->UIToastRoot()->children())
      if (c->activeInHierarchy())
        if (auto* t = c->GetComponentInChildren<Text>()) out.push_back(t->text());
    return out;
  }

  // Shares ownership of the built object; the raw pointers below lead to its components and are
  // usable only while it lives.
  std::shared_ptr<SceneObject> object;
  Image* face = nullptr;
  Button* button = nullptr;
  CountDownTimeAdComp* comp = nullptr;
  // Seconds the countdown callback reports; changing it shows up only when the component asks
  // again.
  int left = 0;
  int rewards = 0;
  int templateClicks = 0;
};

TEST_F(CountDownTimeAdCompTest, CoolingDownGreysTheFaceAndAClickOnlyToasts) {
  left = 125;
  Initialise();
  EXPECT_EQ(comp->textContent()->text(), "免费领取");
  EXPECT_EQ(comp->textDesc()->text(), "观看广告");
  EXPECT_FALSE(comp->objActive()->activeSelf());
  EXPECT_EQ(face->color(), Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(comp->textTime()->enabled());
  EXPECT_EQ(comp->textTime()->text(), "02m05s");

  button->Press();
  Step(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(templateClicks, 0);  // the component took the button over
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"请等待倒计时结束再试"}));

  // The time text follows the function every second.
  left = 124;
  // 51 frames are 1.02 s, just past the next one-second query.
  Step(51);
  EXPECT_EQ(comp->textTime()->text(), "02m04s");
}

TEST_F(CountDownTimeAdCompTest, ReadyWithinASecondThenTheRewardReEvaluatesAtOnce) {
  left = 3;
  Initialise();
  left = 0;
  Step(25);  // half a second: not yet asked again
  EXPECT_FALSE(comp->objActive()->activeSelf());
  Step(26);
  EXPECT_TRUE(comp->objActive()->activeSelf());
  EXPECT_FALSE(comp->textTime()->enabled());
  EXPECT_EQ(face->color(), Color(1, 1, 1, 1));

  // Initialising again replaces both callbacks; the countdown still stands at 0, so the button is
  // ready for the press.
  comp->Initilize(
      [this] {
        ++rewards;
        left = 30;  // the next ad cools down
      },
      [this] { return left; }, "免费领取", "观看广告");
  button->Press();
  EXPECT_EQ(rewards, 1);
  // No frame has passed since the press, so the component must have asked for the countdown again
  // right after the reward.
  EXPECT_FALSE(comp->objActive()->activeSelf());
  EXPECT_EQ(comp->textTime()->text(), "00m30s");
  Step(3);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(CountDownTimeAdCompTest, UninitialisedOrIncompleteDoesNothingHarmful) {
  button->Press();
  Step(60);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_TRUE(comp->objActive()->activeSelf());

  // A template without the children: found parts are used, the rest skipped.
  LogCapture log;
  auto bare = SceneObject::Create("BareAdButton");
  auto* bareButton = bare->AddComponent<Button>();
  auto* bareComp = bare->AddComponent<CountDownTimeAdComp>();
  EXPECT_TRUE(log.Contains(LogType::Warning, "lacks: image, Active, TextTime"));
  int bareLeft = 10, bareRewards = 0;
  bareComp->Initilize([&] { ++bareRewards; }, [&] { return bareLeft; }, "a", "b");
  bareLeft = 0;
  // 60 frames are 1.2 s, enough for the query that sees 0; until then the press would still meet
  // the 10 s countdown.
  Step(60);
  bareButton->Press();
  EXPECT_EQ(bareRewards, 1);
}

}  // namespace
}  // namespace DialogTest
