// Clickable runs of a text: spans, tint, line rectangles and taps.
#include "framework/ui/components/HypertextBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "tests/support/UITestSupport.h"

using namespace ZEL::Core::Components::UI::Hypertext;
using Engine::Color;
using Engine::Vector2;

namespace {

// Registers one configured span, and exposes the index map.
class FixedSpanText : public Engine::ComponentOf<FixedSpanText, HypertextBase> {
 public:
  // Tests change these fields and then mark the vertices dirty; AddListeners reads them at the
  // next rebuild, so a bad span throws out of mesh().
  int start = 0, length = 1;
  ClickHandler callback = [](const std::string&) {};
  void MapReduced() { GenerateVisibleCharIndexMap(true); }

 protected:
  void AddListeners() override { OnClick(start, length, Color::red, callback); }
};

const std::string kAgreement =
    "<color=#43C3FF>《用户协议》</color> 和 <color=#43C3FF>《隐私政策》</color>";

class HypertextTest : public UITest::UIFixture {
 protected:
  template <class T>
  T* AddText(Vector2 size, const std::string& content) {
    auto* rt = AddRect("Text", Root(), {}, size);
    auto* t = rt->sceneObject()->template AddComponent<T>();
    t->SetFontSize(20);
    t->SetText(content);
    return t;
  }
  // A tap at a point of the text's local space (the text sits at the root's centre).
  static Engine::TapResult TapLocal(Vector2 local) { return Engine::EventSystem::Tap(At(local)); }
};

TEST_F(HypertextTest, ATapOnAColouredRunCallsItsHandlerAndATapElsewhereDoesNot) {
  auto* text = AddText<ColorTagHypertext>({600, 200}, kAgreement);
  std::vector<std::string> clicked;
  text->OnClick([&](const std::string& s) { clicked.push_back(s); });
  // Spans and their rectangles are made while the mesh is rebuilt, so it is requested before they
  // are read.
  text->mesh();
  const auto& spans = text->spans();
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].StartIndex, 0);
  // Indexes count the raw text, tags included: 15 for the opening tag, 6 for the title and 8 for
  // the closing tag make 29. Three more characters lie between the runs, so the second starts at
  // 32.
  EXPECT_EQ(spans[0].Length, 29);
  EXPECT_EQ(spans[1].StartIndex, 32);
  EXPECT_EQ(spans[1].Length, 29);
  ASSERT_EQ(spans[0].BoundingBoxes.size(), 1u);

  // The run's glyphs are tinted with its colour.
  const auto& mesh = text->mesh();
  // Every character, tag characters too, has a quad of six indices, so the glyph after the
  // 15-character tag starts at index 15 * 6 = 90.
  const Engine::Color32 tint = mesh.vertices[static_cast<std::size_t>(mesh.indices[15 * 6])].color;  // "《"
  EXPECT_EQ(tint.r, 0x43);
  EXPECT_EQ(tint.g, 0xC3);
  EXPECT_EQ(tint.b, 0xFF);

  EXPECT_TRUE(TapLocal(spans[0].BoundingBoxes[0].center()).wasClicked());
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], "<color=#43C3FF>《用户协议》</color>");
  TapLocal(spans[1].BoundingBoxes[0].center());
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[1], "<color=#43C3FF>《隐私政策》</color>");

  // Between the runs (" 和 ") and below the line: nothing.
  const float between = (spans[0].BoundingBoxes[0].xMax() + spans[1].BoundingBoxes[0].xMin()) * 0.5f;
  TapLocal({between, spans[0].BoundingBoxes[0].center().y});
  TapLocal({spans[0].BoundingBoxes[0].center().x, -80});
  EXPECT_EQ(clicked.size(), 2u);

  // Without handlers the next rebuild makes no spans.
  text->RemoveListeners();
  text->mesh();
  EXPECT_TRUE(text->spans().empty());
  TapLocal(spans.empty() ? Vector2{} : Vector2{-250, 80});
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(HypertextTest, AWrappedRunHasOneRectanglePerLine) {
  // 100 wide at size 20: five full-width characters a line.
  auto* text = AddText<ColorTagHypertext>({100, 200}, "<color=#43C3FF>《用户协议》</color>");
  int clicks = 0;
  text->OnClick([&](const std::string&) { ++clicks; });
  text->mesh();
  ASSERT_EQ(text->spans().size(), 1u);
  // A copy, because the text changes below and the rebuild replaces the spans while these
  // rectangles are still used for aiming.
  const auto boxes = text->spans()[0].BoundingBoxes;
  ASSERT_EQ(boxes.size(), 2u);
  // y grows upwards, so the second line's top lies at or below the first line's bottom, give or
  // take rounding.
  EXPECT_LT(boxes[1].yMax(), boxes[0].yMin() + 1e-3f);
  TapLocal(boxes[0].center());
  TapLocal(boxes[1].center());
  EXPECT_EQ(clicks, 2);
  // A tap right after the text changed sees the new runs.
  std::string got;
  text->OnClick([&](const std::string& s) { got = s; });
  text->SetText("<color=red>新</color>");
  // 10 units is half a glyph at size 20, which lands in the middle of the first character. No
  // mesh() call comes before the tap, so the tap itself has to bring the spans up to date.
  TapLocal({boxes[0].xMin() + 10, boxes[0].center().y});  // on "新"
  EXPECT_EQ(got, "<color=red>新</color>");
}

TEST_F(HypertextTest, ColourNamesAndValues) {
  struct Case {
    std::string tag;
    Color color;
  };
  // The two fallbacks differ: an unknown name gives white, an unreadable hex value gives magenta.
  const Case cases[] = {
      {"red", Color{1, 0, 0, 1}},
      {"black", Color{0, 0, 0, 1}},  // a zero red channel keeps its place
      {"aqua", Color{0, 1, 1, 1}},
      {"darkblue", Color::white},    // "Darkblue" is no member
      {"#zz", Color::magenta},
  };
  for (const auto& c : cases) {
    auto* text = AddText<ColorTagHypertext>({600, 100}, "<color=" + c.tag + ">go</color>");
    text->OnClick([](const std::string&) {});
    text->mesh();
    ASSERT_EQ(text->spans().size(), 1u) << c.tag;
    const Color got = text->spans()[0].Color;
    EXPECT_NEAR(got.r, c.color.r, 1e-3f) << c.tag;
    EXPECT_NEAR(got.g, c.color.g, 1e-3f) << c.tag;
    EXPECT_NEAR(got.b, c.color.b, 1e-3f) << c.tag;
    EXPECT_NEAR(got.a, c.color.a, 1e-3f) << c.tag;
  }
}

TEST_F(HypertextTest, PatternsOverlapAndEmptyMatchesAreNoLinks) {
  auto* text = AddText<RegexHypertext>({800, 100}, "看 https://example.com/a 和 #修仙");
  std::vector<std::string> log;
  // The class [!-~] covers printable ASCII without the blank, so the match ends at "/a" before the
  // space.
  text->OnClick("https?://(?:[!-~]+\\.)+[!-~]+", Color{0, 1, 1, 1}, [&](const std::string& s) { log.push_back("url:" + s); });
  text->OnClick("example", [&](const std::string& s) { log.push_back("word:" + s); });
  text->OnClick("q*", [&](const std::string& s) { log.push_back("empty:" + s); });  // matches nothing but ""
  // A malformed pattern is refused when it is registered, not at the next rebuild, and the
  // handlers added before it keep working.
  EXPECT_THROW(text->OnClick("(", [](const std::string&) {}), std::invalid_argument);
  text->mesh();
  ASSERT_EQ(text->spans().size(), 2u);
  // The address follows one full-width character and a blank.
  EXPECT_EQ(text->spans()[0].StartIndex, 2);
  // A tap on "example" is inside both spans: both fire, in span order.
  TapLocal(text->spans()[1].BoundingBoxes[0].center());
  EXPECT_EQ(log, (std::vector<std::string>{"url:https://example.com/a", "word:example"}));
}

TEST_F(HypertextTest, SpansOutsideTheTextAreRefused) {
  using ZEL::Core::Extensions::ArgumentNullError;
  using ZEL::Core::Extensions::ArgumentOutOfRangeError;
  auto* text = AddText<FixedSpanText>({300, 100}, "abc");
  struct Case {
    int start, length;
    const char* param;
  };
  // The text has three characters, so 3 is one past the last start, and a length of 3 from index 1
  // would end at 4. An empty span is refused as well.
  const Case cases[] = {{-1, 1, "startIndex"}, {3, 1, "startIndex"}, {0, 0, "length"}, {1, 3, "length"}};
  for (const auto& c : cases) {
    text->start = c.start;
    text->length = c.length;
    // Changing the plain fields does not tell the text anything; without this call mesh() could
    // return the old result and never reach AddListeners.
    text->SetVerticesDirty();
    try {
      text->mesh();
      ADD_FAILURE() << c.start << "," << c.length;
    } catch (const ArgumentOutOfRangeError& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  // The span now covers the whole text and is valid, which leaves the null handler as the only
  // reason to throw.
  text->start = 0;
  text->length = 3;
  text->callback = nullptr;
  text->SetVerticesDirty();
  EXPECT_THROW(text->mesh(), ArgumentNullError);
}

TEST_F(HypertextTest, IndexMapForAStreamWithoutTagsAndBlanks) {
  auto* text = AddText<FixedSpanText>({300, 100}, "a<b>c</b>");
  text->mesh();  // one quad per unit: the identity
  EXPECT_EQ(text->visibleCharIndexMap(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  text->MapReduced();
  // Only "a" and "c" have quads in the reduced stream, so index 0 maps to 0 and index 4 to 1.
  // Entries at tag characters have no quad of their own.
  EXPECT_EQ(text->visibleCharIndexMap(), (std::vector<int>{0, 1, 0, 0, 1, 1, 1, 1, 1}));
  text->SetSupportRichText(false);  // '<' is an ordinary character
  text->SetText("a<b");
  text->MapReduced();
  const auto& map = text->visibleCharIndexMap();
  // Only the first three entries, one per character, are compared. With rich text off, "<" takes
  // up a quad and "b" therefore maps to 2.
  EXPECT_EQ((std::vector<int>(map.begin(), map.begin() + 3)), (std::vector<int>{0, 1, 2}));
}

}  // namespace
