#include <gtest/gtest.h>

#include "framework/ui/core/UIToast.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tests/support/DialogTestSupport.h"

namespace DialogTest {
namespace {

using ZEL::Core::UI::UIToast;
using ZEL::Core::UI::UIToastParam;

class UIToastTest : public DialogFixture {
 protected:
  UIToast* Toasts() const { return ui->UIToastRoot()->GetComponent<UIToast>(); }
  // The toast objects under the root, oldest first.
  std::vector<SceneObject*> Objects() const {
    std::vector<SceneObject*> out;
    for (const auto& c : ui->UIToastRoot()->children()) out.push_back(c.get());
    return out;
  }
  static int Order(const SceneObject* toast) { return toast->GetComponent<Canvas>()->sortingOrder(); }
  static float Alpha(const SceneObject* toast) { return toast->GetComponent<CanvasGroup>()->alpha(); }
};

TEST_F(UIToastTest, TwoToastsInOneFrameDrawInOrderAndShareThePool) {
  ASSERT_NE(Toasts(), nullptr);
  ui->ShowToast("背包已满");
  ui->ShowToast("金币不足");
  Step(2);  // the template's load completes
  auto toasts = Objects();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(Order(toasts[0]), 1);
  EXPECT_EQ(Order(toasts[1]), 2);
  for (auto* t : toasts) {
    EXPECT_EQ(t->GetComponent<Canvas>()->sortingLayerID(), 107);
    EXPECT_FALSE(t->GetComponent<CanvasGroup>()->blocksRaycasts());
  }
  EXPECT_EQ(toasts[0]->GetComponentInChildren<Text>()->text(), "背包已满");
  EXPECT_EQ(toasts[1]->GetComponentInChildren<Text>()->text(), "金币不足");
  // Shown together from one point: the second stacks below the first, the
  // two boxes apart, and stays apart while both rise.
  const auto box = [](const SceneObject* t) {
    const auto* rt = dynamic_cast<const RectTransform*>(t->transform());
    return Rect{rt->localPosition().x - rt->rect().width / 2, rt->localPosition().y - rt->rect().height / 2,
                rt->rect().width, rt->rect().height};
  };
  ASSERT_GT(box(toasts[0]).height, 0.0f);
  EXPECT_EQ(toasts[0]->transform()->localPosition().x, toasts[1]->transform()->localPosition().x);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(box(toasts[0]).yMin(), box(toasts[1]).yMax()) << "after " << i * 20 << " frames";
    Step(20, 0.02f);
  }
  // Played, each is back at its own start, one height and a gap apart; a
  // toast shown after both have played starts at the point again.
  Step(60, 0.02f);
  const float top = toasts[0]->transform()->localPosition().y;
  EXPECT_GT(top - toasts[1]->transform()->localPosition().y, box(toasts[0]).height);
  ui->ShowToast("又一条");
  Step(120, 0.02f);
  for (auto* t : toasts) {
    if (t->GetComponentInChildren<Text>()->text() == "又一条") {
      EXPECT_FLOAT_EQ(t->transform()->localPosition().y, top);
    }
  }

  Step(120, 0.02f);
  EXPECT_EQ(Toasts()->PooledCount("UIToast"), 2u);
  EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(UIToastTest, AToastLivesTwoSecondsAtTimeScaleZero) {
  Time::SetTimeScale(0.0f);
  ui->ShowToast("已暂停");
  Step(1, 0.02f);
  ASSERT_EQ(Objects().size(), 1u);
  SceneObject* toast = Objects()[0];
  const float startY = toast->transform()->localPosition().y;

  Step(25, 0.02f);  // 0.5 s: risen 90 and fully shown
  EXPECT_NEAR(Alpha(toast), 1.0f, 1e-3f);
  EXPECT_NEAR(toast->transform()->localPosition().y, startY + 90.0f, 0.5f);
  Step(70, 0.02f);  // ~1.9 s: still playing
  EXPECT_EQ(Toasts()->PooledCount("UIToast"), 0u);
  EXPECT_GT(toast->transform()->localPosition().y, startY + 90.0f);
  Step(10, 0.02f);  // past 2 s: back in the pool, hidden, at its start
  EXPECT_EQ(Toasts()->PooledCount("UIToast"), 1u);
  EXPECT_FLOAT_EQ(Alpha(toast), 0.0f);
  EXPECT_FLOAT_EQ(toast->transform()->localPosition().y, startY);
}

TEST_F(UIToastTest, APooledToastIsSetAnew) {
  UIToastParam first("第一条");
  first.bgShow = false;
  ui->ShowToast(first);
  Step(120, 0.02f);
  ASSERT_EQ(Toasts()->PooledCount("UIToast"), 1u);
  SceneObject* toast = Objects()[0];
  EXPECT_FALSE(toast->GetComponentInChildren<Image>(true)->enabled());

  UIToastParam second("第二条");
  second.color = Color(1, 0, 0, 1);
  second.bgColor = Color(0, 0, 1, 0.5f);
  second.sortingOrder = 10;
  second.screenPoint = Vector2{540, 540};
  ui->ShowToast(second);  // from the pool: starts at once
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Toasts()->PooledCount("UIToast"), 0u);
  auto* text = toast->GetComponentInChildren<Text>();
  EXPECT_EQ(text->text(), "第二条");
  EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
  auto* bg = toast->GetComponentInChildren<Image>(true);
  EXPECT_TRUE(bg->enabled());
  EXPECT_EQ(bg->color(), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(Order(toast), 12);  // its own 10 plus the second toast's count
  EXPECT_FLOAT_EQ(Alpha(toast), 0.0f);
  EXPECT_LT(toast->transform()->localPosition().y, 0.0f);  // a quarter up the screen: below the centre
}

TEST_F(UIToastTest, AnUnknownTemplateShowsNothing) {
  LogCapture log;
  UIToastParam p("数字");
  p.assetName = "NoSuchToast";
  ui->ShowToast(p);
  Step(3);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Toasts()->PooledCount("NoSuchToast"), 0u);
  EXPECT_TRUE(log.Contains(LogType::Error, "NoSuchToast"));
}

}  // namespace
}  // namespace DialogTest
