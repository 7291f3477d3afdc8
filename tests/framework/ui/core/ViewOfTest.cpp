// The view skeleton: a view gets its template's controller and its opening
// parameter as their own types, none of another kind, none once the view is
// destroyed or the parameter let go; a new opening brings its own parameter.
#include <gtest/gtest.h>

#include <memory>

#include "framework/ui/core/ViewOf.h"
#include "tests/support/ViewTestSupport.h"

namespace ViewTest {
namespace {

struct CountParam : UIViewParam {
  int count = 0;
};
struct OtherParam : UIViewParam {};

// A controller kind no template here carries.
class ElsewhereController : public ComponentOf<ElsewhereController, UIController> {};

class CountView : public ViewOf<UIController, CountParam> {
 public:
  using ViewOf::ForgetParam;
  // What the view saw at its last showing.
  int shownCount = -1;

 protected:
  void OnShow() override {
    UIView::OnShow();
    shownCount = Param() != nullptr ? Param()->count : -1;
  }
};

class ElsewhereView : public ViewOf<ElsewhereController> {};

class ViewOfTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // Both stand on the panel's template (its root has a plain UIController).
    UIViewRegistry::Register<CountView>(UIViewInfoAttribute("PanelView"));
    UIViewRegistry::Register<ElsewhereView>(UIViewInfoAttribute("OtherPanelView"));
  }
  static std::shared_ptr<CountParam> Count(int n) {
    auto p = std::make_shared<CountParam>();
    p->count = n;
    return p;
  }
};

TEST_F(ViewOfTest, TheControllerIsTheTemplatesOfItsOwnKindWhileTheViewLives) {
  auto view = Open<CountView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Elements(), view->Controller());
  EXPECT_NE(view->Elements(), nullptr);

  auto elsewhere = Open<ElsewhereView>();
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_NE(elsewhere->Controller(), nullptr);
  EXPECT_EQ(elsewhere->Elements(), nullptr) << "the template's controller is not an ElsewhereController";

  view->Close(true);
  Step(5);
  EXPECT_EQ(view->ViewObject(), nullptr);
  EXPECT_EQ(view->Elements(), nullptr) << "a destroyed view has no controller";
}

TEST_F(ViewOfTest, TheParameterIsThisShowingsOfItsOwnKind) {
  auto view = Open<CountView>(Count(3));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->shownCount, 3);
  ASSERT_NE(view->Param(), nullptr);
  EXPECT_EQ(view->Param()->count, 3);

  // Opened again: the new parameter, already at its showing.
  EXPECT_EQ(Open<CountView>(Count(5)), view);
  EXPECT_EQ(view->shownCount, 5);
  EXPECT_EQ(view->Param()->count, 5);

  // None of another kind, and none at all.
  Open<CountView>(std::make_shared<OtherParam>());
  EXPECT_EQ(view->Param(), nullptr);
  EXPECT_EQ(view->shownCount, -1);
  Open<CountView>(nullptr);
  EXPECT_EQ(view->Param(), nullptr);

  // Let go at close: the view no longer holds it.
  auto held = Count(7);
  Open<CountView>(held);
  const std::weak_ptr<CountParam> watch = held;
  held.reset();
  ASSERT_FALSE(watch.expired());
  view->ForgetParam();
  EXPECT_EQ(view->Param(), nullptr);
  EXPECT_TRUE(watch.expired()) << "the view still holds the parameter it let go";
}

}  // namespace
}  // namespace ViewTest
