// The layout check over drawn texts: a text that draws outside its rect,
// over another text or past the screen's edge is named; what is not drawn
// (hidden, faded out, clipped away) is not.
#include "platform/ui/UILayoutCheck.h"

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UIText.h"
#include "tests/support/UITestSupport.h"

using namespace UITest;

namespace {

class LayoutCheckTest : public UIFixture {
 protected:
  Text* AddText(const std::string& name, SceneObject* parent, Vector2 pos, Vector2 size, const std::string& s) {
    auto* t = AddRect(name, parent, pos, size)->sceneObject()->AddComponent<Text>();
    t->SetFontSize(30);
    t->SetText(s);
    return t;
  }
  std::vector<std::string> Faults(SceneObject* root) {
    std::vector<std::string> out;
    for (const auto& f : UILayoutCheck::TextFaults(*root)) out.push_back(f.Describe());
    return out;
  }
  static bool Names(const std::vector<std::string>& faults, const std::string& what) {
    for (const auto& f : faults)
      if (f.find(what) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LayoutCheckTest, TextsInsideTheirRectsApartFromEachOtherPass) {
  SceneObject* panel = AddRect("Panel", Root(), {0, 0}, {600, 400})->sceneObject();
  AddText("Title", panel, {0, 150}, {400, 50}, "标题");
  AddText("Body", panel, {0, 0}, {500, 200}, "正文正文正文");
  AddText("Empty", panel, {0, 0}, {500, 200}, "");
  EXPECT_TRUE(Faults(panel).empty()) << testing::PrintToString(Faults(panel));
}

TEST_F(LayoutCheckTest, APlantedOverlapAndAnOverflowAreNamed) {
  SceneObject* panel = AddRect("Panel", Root(), {0, 0}, {600, 400})->sceneObject();
  AddText("Stage1", panel, {0, 100}, {300, 44}, "第一阶段");
  AddText("Stage2", panel, {0, 80}, {300, 44}, "第二阶段");  // 20 units below: the two lines overlap
  // A panel drawn before (under) two texts hides neither.
  panel->AddComponent<Image>();
  Text* wide = AddText("Wide", panel, {0, -100}, {60, 44}, "很长很长的一行字");
  wide->SetHorizontalOverflow(HorizontalOverflow::Overflow);
  const auto faults = Faults(panel);
  EXPECT_TRUE(Names(faults, "text Stage1 \"第一阶段\" draws over Stage2")) << testing::PrintToString(faults);
  EXPECT_TRUE(Names(faults, "text Wide \"很长很长的一行字\" draws")) << testing::PrintToString(faults);
  EXPECT_TRUE(Names(faults, "outside its rect")) << testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 2u) << testing::PrintToString(faults);
}

TEST_F(LayoutCheckTest, ATextInsideItsRectThatRunsPastTheScreensEdgeIsNamed) {
  // A row's description placed from the row's centre: its rect, and the
  // text in it, reach past the right edge of the 1080-unit screen.
  SceneObject* panel = AddRect("Panel", Root(), {0, 0}, {960, 400})->sceneObject();
  SceneObject* row = AddRect("Row", panel, {-60, 0}, {760, 60})->sceneObject();
  AddText("Desc", row, {420, 0}, {680, 60}, "每回合恢复少量灵力并提高闪避与暴击概率");
  AddText("Star", row, {-350, 0}, {60, 60}, "1");
  const auto faults = Faults(panel);
  EXPECT_TRUE(Names(faults, "text Row/Desc \"每回合恢复少量灵力并提高…\" draws (20, -3, 570 x 30)")) << testing::PrintToString(faults);
  EXPECT_TRUE(Names(faults, "past the screen's edge (-540, -1080, 1080 x 2160)")) << testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
}

TEST_F(LayoutCheckTest, WhatIsNotDrawnDoesNotCount) {
  SceneObject* panel = AddRect("Panel", Root(), {0, 0}, {600, 400})->sceneObject();
  AddText("Shown", panel, {0, 100}, {300, 44}, "显示");
  AddText("Inactive", panel, {0, 100}, {300, 44}, "隐藏")->sceneObject()->SetActive(false);
  AddText("Disabled", panel, {0, 100}, {300, 44}, "关闭")->SetEnabled(false);
  AddText("Faded", panel, {0, 100}, {300, 44}, "透明")->sceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  Text* clear = AddText("Clear", panel, {0, 100}, {300, 44}, "无色");
  clear->SetColor(Color{1, 1, 1, 0});
  // A list row scrolled out of its viewport: clipped away, not drawn.
  SceneObject* viewport = AddRect("Viewport", panel, {0, -100}, {300, 100})->sceneObject();
  viewport->AddComponent<RectMask2D>();
  AddText("Below", viewport, {0, -200}, {300, 44}, "列表行");
  AddText("Covered", panel, {0, -300}, {300, 44}, "列表行");
  // A text under an opaque panel drawn after it is hidden by it; the panel's own text is not.
  AddText("Under", panel, {0, 160}, {300, 44}, "被盖住");
  SceneObject* cover = AddRect("Cover", panel, {0, 160}, {400, 100})->sceneObject();
  cover->AddComponent<Image>();
  AddText("OnCover", cover, {0, 0}, {300, 44}, "面板字");
  const auto faults = Faults(panel);
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

}  // namespace
