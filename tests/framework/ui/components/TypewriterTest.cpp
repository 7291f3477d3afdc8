// Typing a text out frame by frame: markers, tags taken whole, skipping.
#include "framework/ui/components/Typewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/text/RichText.h"
#include "platform/ui/UIText.h"

using ZEL::Core::UI::Components::Typewriter;
using ZEL::Core::UI::Components::TypewriterExtension;

namespace {

class TypewriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    auto o = Engine::SceneObject::Create("Dialog");
    o->AddComponent<Engine::RectTransform>();
    text = o->AddComponent<Engine::Text>();
    writer = o->AddComponent<Typewriter>();
  }
  void TearDown() override {
    Engine::Time::SetTimeScale(1.0f);
    Engine::FrameDriver::Reset();
  }

  struct Shown {
    float time;
    std::string text;
  };
  // Every text the element shows, with the time it first showed, stepping
  // 10 ms frames until typing ends (or `seconds` pass).
  std::vector<Shown> Record(float seconds = 5.0f) {
    std::vector<Shown> out{{0.0f, text->text()}};
    float t = 0.0f;
    while (writer->IsSkippable() && t < seconds) {
      Engine::FrameDriver::Step(0.01f);
      t += 0.01f;
      if (text->text() != out.back().text) out.push_back({t, text->text()});
    }
    return out;
  }

  Engine::Text* text = nullptr;
  Typewriter* writer = nullptr;
};

TEST_F(TypewriterTest, SpeedMarkersSetTheDelayAndAreNeverShown) {
  int completed = 0;
  writer->SetText("[speed=0.2]ab[speed=x]cd", 0.0f, [&] { ++completed; });
  EXPECT_EQ(writer->FinalContent(), "abcd");
  const auto shown = Record();
  ASSERT_EQ(shown.size(), 4u);
  const char* texts[] = {"a", "ab", "abc", "abcd"};
  const float times[] = {0.0f, 0.2f, 0.4f, 0.45f};  // a and b wait 0.2, an unreadable speed 0.05
  for (std::size_t k = 0; k < shown.size(); ++k) {
    EXPECT_EQ(shown[k].text, texts[k]);
    EXPECT_NEAR(shown[k].time, times[k], 0.015f) << texts[k];
  }
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(writer->IsSkippable());

  EXPECT_EQ(Typewriter::RemoveSpeedTag("ab[speed=0.3cd"), "ab");  // an unclosed marker drops the rest
  EXPECT_EQ(Typewriter::RemoveSpeedTag("[#a]<b>x</b>[speed=1]y"), "[#a]<b>x</b>y");
}

TEST_F(TypewriterTest, TagsAndGroupsAreTakenOverWhole) {
  struct Case {
    std::string content;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"<color=#FF0000>re</color>", {"<color=#FF0000>r</color>", "<color=#FF0000>re</color>"}},
      // Every open tag is closed in the partial text, innermost first.
      {"<b>x<i>y</i>z</b>", {"<b>x</b>", "<b>x<i>y</i></b>", "<b>x<i>y</i>z</b>"}},
      {"<size=40>bi</size>", {"<size=40>b</size>", "<size=40>bi</size>"}},
      {"a[#icon]b", {"a", "a[#icon]b"}},
      {"a[#icon]", {"a", "a[#icon]"}},  // shown when typing ends
  };
  for (const auto& c : cases) {
    writer->SetText(c.content, 0.05f);
    std::vector<std::string> texts;
    for (const auto& s : Record()) {
      texts.push_back(s.text);
      // No tag is ever shown as literal text.
      if (c.content.find('<') != std::string::npos) {
        EXPECT_EQ(Engine::RichText::StripTags(s.text).find('<'), std::string::npos) << s.text;
      }
    }
    EXPECT_EQ(texts, c.shown) << c.content;
  }
  // A size tag without a number is typed unit by unit.
  writer->SetText("<size=abc>", 0.05f);
  EXPECT_EQ(Record().size(), 10u);
}

TEST_F(TypewriterTest, SkipRestartAndEmptyContent) {
  int first = 0, second = 0;
  writer->SetText("abc", 0.1f, [&] { ++first; });
  EXPECT_TRUE(writer->IsSkippable());
  EXPECT_EQ(text->text(), "a");
  // A new text drops the old typing without its callback; speed 0 keeps 0.1.
  writer->SetText("[speed=0.5]xyz", 0.0f, [&] { ++second; });
  EXPECT_EQ(writer->DefaultSpeed(), 0.1f);
  writer->SkipTyping();
  EXPECT_EQ(text->text(), "xyz");
  EXPECT_FALSE(writer->IsSkippable());
  for (int k = 0; k < 100; ++k) Engine::FrameDriver::Step(0.01f);
  EXPECT_EQ(text->text(), "xyz");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  int empty = 0;
  writer->SetText("", 0.1f, [&] { ++empty; });
  EXPECT_EQ(empty, 1);  // in the same step
  EXPECT_FALSE(writer->IsSkippable());
  EXPECT_EQ(text->text(), "");
}

TEST_F(TypewriterTest, GameTimeStopsAtTimeScaleZero) {
  writer->SetIgnoreTimeScale(false);
  Engine::Time::SetTimeScale(0.0f);
  writer->SetText("ab", 0.05f);
  for (int k = 0; k < 50; ++k) Engine::FrameDriver::Step(0.01f);
  EXPECT_EQ(text->text(), "a");
  Engine::Time::SetTimeScale(1.0f);
  for (int k = 0; k < 10; ++k) Engine::FrameDriver::Step(0.01f);
  EXPECT_EQ(text->text(), "ab");
}

TEST_F(TypewriterTest, ExtensionAddsATypewriterWhenThereIsNone) {
  auto o = Engine::SceneObject::Create("Other");
  o->AddComponent<Engine::RectTransform>();
  auto* other = o->AddComponent<Engine::Text>();
  EXPECT_FALSE(TypewriterExtension::IsSkippable(other));
  ASSERT_NE(o->GetComponent<Typewriter>(), nullptr);
  TypewriterExtension::SetTypingText(other, "你好", 0.1f);
  EXPECT_EQ(other->text(), "你");
  EXPECT_TRUE(TypewriterExtension::IsSkippable(other));
  TypewriterExtension::SkipTyping(other);
  EXPECT_EQ(other->text(), "你好");
}

}  // namespace
