// Images inside a text, and one-line letter spacing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/ui/widgets/ImageAndText.h"
#include "framework/ui/widgets/TextSpacingOneLine.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace ZEL::Core::UI::Widgets;

namespace {

using Engine::Vector2;
using Engine::Vector3;

Engine::Task<std::shared_ptr<Engine::Sprite>> FakeSprite(std::string atlas, std::string name) {
  if (atlas != "MainViewAtlas" || name == "missing") co_return nullptr;
  co_return std::make_shared<Engine::Sprite>(name, nullptr, Engine::Rect{0, 0, 64, 64});
}

class TextWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    ImageAndText::SetSpriteLoader(FakeSprite);
  }
  void TearDown() override {
    ImageAndText::SetSpriteLoader(nullptr);
    Engine::FrameDriver::Reset();
  }
  template <class T>
  T* AddText(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    auto o = Engine::SceneObject::Create("Text");
    auto* rt = o->AddComponent<Engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetPivot(pivot);
    auto* t = o->template AddComponent<T>();
    t->SetFontSize(20);
    return t;
  }
};

TEST_F(TextWidgetsTest, TagsBecomeQuadPlaceholders) {
  auto* text = AddText<ImageAndText>({400, 100});
  text->SetFontSize(28);
  const std::pair<std::string, std::string> cases[] = {
      {"攻击[#sword#1#40]提升", "攻击<quad name=sword size=40 width=1/>提升"},
      {"[#coin]", "<quad name=coin size=28 width=1/>"},
      {"[#a##40]", "<quad name=a size=40 width=1/>"},
      {"no tags", "no tags"},
  };
  for (const auto& [in, out] : cases) {
    text->SetText(in);
    EXPECT_EQ(text->outputText(), out) << in;
  }
  // Measured as laid out: the placeholder, not the tag's characters.
  text->SetText("[#sword#1#40]");
  EXPECT_NEAR(text->preferredWidth(), 40.0f, 1e-3f);
  // A long unclosed tag is plain text, found without runaway backtracking.
  const std::string unclosed = "[#" + std::string(4000, 'a') + "1";
  text->SetText(unclosed);
  EXPECT_EQ(text->outputText(), unclosed);
}

TEST_F(TextWidgetsTest, ImagesSitOnTheirPlaceholders) {
  // A pivot off the centre: the mesh's origin is the pivot, not the rect's centre.
  auto* text = AddText<ImageAndText>({400, 100}, {0.0f, 1.0f});
  text->SetText("ab[#sword#1#40]c");
  const auto& infos = text->MyQuadTagInfos();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].startIndex, 2);
  ASSERT_NE(infos[0].img, nullptr);
  EXPECT_EQ(infos[0].img->sprite()->name(), "sword");
  EXPECT_EQ(infos[0].img->sceneObject()->parent(), text->sceneObject());

  const auto& mesh = text->mesh();
  // The placeholder's quad is collapsed: it draws nothing.
  const auto& v = mesh.vertices;
  const std::size_t b = 2 * 4;
  EXPECT_EQ(v[b + 1].position, v[b].position);
  EXPECT_EQ(v[b + 2].position, v[b].position);
  // The placeholder's top left corner, from the layout.
  const Vector3 corner = text->cachedTextGenerator().verts()[b].position;
  EXPECT_NEAR(text->cachedTextGenerator().verts()[b + 1].position.x - corner.x, 40.0f, 1e-3f);  // 40 wide
  auto* rt = infos[0].img->rectTransform();
  EXPECT_EQ(rt->sizeDelta(), (Vector2{40, 40}));
  // Centred across the placeholder, a tenth of its size below its top.
  const Vector3 expected = text->transform()->TransformPoint(corner + Vector3{20, -20 - 4, 0});
  const Vector3 actual = rt->transform()->position();
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(TextWidgetsTest, ImagesAreReusedAndHiddenWithTheirTags) {
  auto* text = AddText<ImageAndText>({400, 100});
  text->SetText("[#a][#b]");
  ASSERT_EQ(text->MyQuadTagInfos().size(), 2u);
  auto first = text->MyQuadTagInfos()[0].img;
  auto second = text->MyQuadTagInfos()[1].img;
  ASSERT_TRUE(first && second);
  text->SetText("[#a]");
  EXPECT_EQ(text->MyQuadTagInfos()[0].img, first);
  EXPECT_TRUE(first->sceneObject()->activeSelf());
  EXPECT_FALSE(text->MyQuadTagInfos()[1].isActive);
  EXPECT_FALSE(second->sceneObject()->activeSelf());
  // A sprite missing from the atlas makes no image.
  text->SetText("[#missing]");
  text->SetText("x[#missing][#c]");
  EXPECT_EQ(text->MyQuadTagInfos()[0].img, first);
  EXPECT_EQ(text->MyQuadTagInfos()[0].img->sprite()->name(), "a");  // keeps its earlier sprite
  EXPECT_EQ(text->MyQuadTagInfos()[1].img->sprite()->name(), "c");
}

// Left and right edges of the drawn glyphs of a triangle-stream mesh.
std::vector<std::pair<float, float>> Glyphs(const Engine::Mesh& mesh) {
  std::vector<std::pair<float, float>> out;
  for (std::size_t i = 0; i + 6 <= mesh.indices.size(); i += 6) {
    const float l = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position.x;
    const float r = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position.x;
    if (r > l) out.emplace_back(l, r);
  }
  return out;
}

TEST_F(TextWidgetsTest, LetterSpacingOnOneLine) {
  auto* text = AddText<Engine::Text>({400, 50});
  text->SetHorizontalOverflow(Engine::HorizontalOverflow::Overflow);
  auto* spacing = text->sceneObject()->AddComponent<TextSpacingOneLine>();
  struct Case {
    std::string content;
    Engine::TextAlignment align;
    float spacing;
    float left;  // of the run
    float width;
  };
  const Case cases[] = {
      {"abcd", Engine::TextAlignment::MiddleCenter, 0, -20, 40},      // touching, centred on 0
      {"abcd", Engine::TextAlignment::MiddleCenter, 5, -27.5f, 55},   // three gaps: 15 wider
      {"abcd", Engine::TextAlignment::UpperLeft, 5, -200, 55},
      {"abcd", Engine::TextAlignment::LowerRight, 5, 145, 55},
      {"a <b>b</b>", Engine::TextAlignment::MiddleLeft, 5, -200, 25},  // blanks and tags take no gap
  };
  for (const auto& c : cases) {
    text->SetText(c.content);
    text->SetAlignment(c.align);
    spacing->SetTextSpacing(c.spacing);
    text->SetVerticesDirty();
    const auto glyphs = Glyphs(text->mesh());
    ASSERT_FALSE(glyphs.empty()) << c.content;
    EXPECT_NEAR(glyphs.front().first, c.left, 1e-3f) << c.content << " " << c.spacing;
    EXPECT_NEAR(glyphs.back().second - glyphs.front().first, c.width, 1e-3f) << c.content << " " << c.spacing;
    for (std::size_t k = 1; k < glyphs.size(); ++k)
      EXPECT_NEAR(glyphs[k].first - glyphs[k - 1].second, c.spacing, 1e-3f) << c.content;
  }

  // Nothing drawn: the mesh stays as the text made it.
  const auto stream = [](const Engine::Mesh& m) {
    std::vector<Vector3> out;
    for (int i : m.indices) out.push_back(m.vertices[static_cast<std::size_t>(i)].position);
    return out;
  };
  text->SetText("   ");
  spacing->SetEnabled(false);
  const auto plain = stream(text->mesh());
  spacing->SetEnabled(true);
  text->SetVerticesDirty();
  EXPECT_EQ(stream(text->mesh()), plain);
}

}  // namespace
