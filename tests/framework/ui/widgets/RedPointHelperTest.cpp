/*
 * Checks that a RedPointHelper shows the number stored under its path in the shared
 * RedDotMananger. The fixture's Make builds the widget with a dot and a count object, then
 * activates it. The tests push numbers through ChangeValue and read back the dot's active flag and
 * the count's text. Both ways of listening are covered: registering on activation with a preset
 * path, and registering by hand through HandAddRegister.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/ui/reddot/RedDotMananger.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using ZEL::RedDot::Runtime::RedDotMananger;

using namespace ZEL::Core::UI::Widgets;

namespace {

class RedPointHelperTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    m = RedDotMananger::Instance();
  }

  // A widget with its dot and count below it, built inactive so that the
  // test sets the fields before it first becomes active.
  RedPointHelper* Make(const std::string& path, bool byHand, bool withValue) {
    root = SceneObject::Create("RedPoint");
    root->SetActive(false);
    auto dot = SceneObject::Create("Dot");
    dot->SetParent(root.get(), false);
    auto count = SceneObject::Create("Count");
    count->SetParent(root.get(), false);
    auto* w = root->AddComponent<RedPointHelper>();
    w->Path = path;
    w->HandAddListener = byHand;
    w->IsHasValue = withValue;
    w->RedPointObj = dot;
    w->RedPointValue = Share(count->AddComponent<Text>());
    root->SetActive(true);
    return w;
  }
  bool DotShown(RedPointHelper* w) { return w->RedPointObj->activeSelf(); }

  RedDotMananger* m = nullptr;
  std::shared_ptr<SceneObject> root;
};

TEST_F(RedPointHelperTest, SelfRegisteringWidgetFollowsItsPathWhileActive) {
  m->ChangeValue("A/B", 3);
  auto* w = Make("A/B", false, true);
  EXPECT_TRUE(DotShown(w));  // the present value at once
  EXPECT_EQ(w->RedPointValue->text(), "3");

  m->ChangeValue("A/B", 0);
  EXPECT_FALSE(DotShown(w));
  // Zero hides the dot but not the count object, which stays active and reads "0".
  EXPECT_TRUE(w->RedPointValue->sceneObject()->activeSelf());
  EXPECT_EQ(w->RedPointValue->text(), "0");

  root->SetActive(false);
  // Deactivation must drop the listener, so the change to 2 below cannot reach the hidden widget
  // until it is activated again.
  EXPECT_EQ(m->GetTreeNode("A/B")->ListenerCount(), 0u);
  m->ChangeValue("A/B", 2);
  EXPECT_FALSE(DotShown(w));
  root->SetActive(true);  // listens again and shows the present value
  EXPECT_TRUE(DotShown(w));
  EXPECT_EQ(w->RedPointValue->text(), "2");
}

TEST_F(RedPointHelperTest, CountStaysUntouchedWithoutIsHasValue) {
  auto* w = Make("A", false, false);
  // "-" is text that no count would produce, so finding it unchanged after the value becomes 4
  // proves that the widget never wrote to it.
  w->RedPointValue->SetText("-");
  m->ChangeValue("A", 4);
  EXPECT_TRUE(DotShown(w));
  EXPECT_EQ(w->RedPointValue->text(), "-");
}

TEST_F(RedPointHelperTest, HandRegisteredWidgetFollowsOnlyItsLatestPath) {
  auto* w = Make("", true, true);  // empty path: nothing listened, nothing to remove
  EXPECT_EQ(m->RegisteredPathCount(), 0u);
  w->HandAddRegister("T/first");
  // The second registration replaces the first: Path is overwritten and T/first no longer drives
  // the dot.
  w->HandAddRegister("T/second");
  EXPECT_EQ(w->Path, "T/second");
  m->ChangeValue("T/first", 1);
  EXPECT_FALSE(DotShown(w));
  m->ChangeValue("T/second", 5);
  EXPECT_TRUE(DotShown(w));
  EXPECT_EQ(w->RedPointValue->text(), "5");

  // Shown again without a new registration: keeps its last state.
  root->SetActive(false);
  root->SetActive(true);
  // The drop to 0 goes unseen, because a hand-registered widget does not listen again on
  // activation. Its owner has to call HandAddRegister after each showing.
  m->ChangeValue("T/second", 0);
  EXPECT_TRUE(DotShown(w));
  EXPECT_EQ(w->RedPointValue->text(), "5");
}

TEST_F(RedPointHelperTest, SelfRegisteringWidgetWithoutPathReportsTheTreeError) {
  // The capture has to exist before Make, since the error is raised while the widget is being
  // activated in there.
  LogCapture log;
  auto* w = Make("", false, false);
  EXPECT_TRUE(log.Contains(LogType::Exception, "路径不合法，不能为空") || log.Contains(LogType::Error, "路径不合法，不能为空"));
  root->SetActive(false);  // nothing to remove
  EXPECT_EQ(w->Path, "");
  EXPECT_EQ(m->RegisteredPathCount(), 0u);
}

TEST_F(RedPointHelperTest, TemplateFieldsAreRegistered) {
  RegisterRedPointComponents();
  const ComponentType* type = ComponentRegistry::Find("RedPointHelper");
  ASSERT_NE(type, nullptr);
  // Fields are looked up by string, so a renamed registration fails here and not at compile time.
  for (const char* field : {"Path", "HandAddListener", "IsHasValue", "RedPointObj", "RedPointValue"})
    EXPECT_NE(type->FindField(field), nullptr) << field;
}

}  // namespace
