/*
 * Opens alerts through UIManagerExtension::ShowAlert, taps them by object path and checks what is
 * shown, which callbacks run and when the view leaves the open list. A parameter built by the
 * fixture counts its callbacks into a struct owned by the test, so each alert can be followed on
 * its own. Frames are stepped by hand, which lets a test look at the state between a press and the
 * end of the close animation. A closed alert is kept and handed out again, so a later opening may
 * return a view that an earlier one used.
 */
#include <gtest/gtest.h>

#include "framework/ui/dialogs/NullReferenceError.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tests/support/DialogTestSupport.h"

namespace DialogTest {
namespace {

class AlertViewTest : public DialogFixture {
 protected:
  // The callbacks write here through a reference, so a Calls object has to outlive the last press
  // on its alert. closingAtCallback holds what the latest callback saw.
  struct Calls {
    int confirm = 0;
    int cancel = 0;
    bool closingAtCallback = false;
  };
  // An alert whose callbacks count into `calls`.
  std::shared_ptr<AlertViewParam> Param(Calls& calls) {
    auto p = std::make_shared<AlertViewParam>();
    p->title = "提示";
    p->content = "确定要离开吗？";
    p->btnConfirmCallback = [this, &calls] {
      ++calls.confirm;
      auto open = OpenViews<AlertView>();
      // Sampled inside the callback, because after the press it could no longer be told whether
      // the close was requested before or after the callback ran.
      calls.closingAtCallback = !open.empty() && open.back()->IsClosing();
    };
    p->btnCancelCallback = [this, &calls] {
      ++calls.cancel;
      auto open = OpenViews<AlertView>();
      calls.closingAtCallback = !open.empty() && open.back()->IsClosing();
    };
    return p;
  }
  // Runs the opening to its end, then takes the last entry of the open list, which is the newest
  // alert when several are stacked. Null if none is open.
  std::shared_ptr<AlertView> Show(std::shared_ptr<AlertViewParam> p) {
    RunTask(UIManagerExtension::ShowAlert(ui, std::move(p)));
    auto open = OpenViews<AlertView>();
    return open.empty() ? nullptr : open.back();
  }
  static AlertViewController* C(const AlertView& v) { return v.ControllerAs<AlertViewController>(); }
};

enum class Press { Confirm, ConfirmTwice, Cancel, Close, Mask };

// The four flags are copied to the parameter; `closes` and the two counts are the expected
// outcome. The "don't close on confirm" row, for instance, presses confirm twice and expects two
// calls and an alert that is still open.
struct AlertCase {
  const char* name;
  bool onlyOneButton;
  bool dontCloseOnConfirm;
  bool showCloseButton;
  bool maskInteractable;
  Press press;
  bool closes;
  int confirmCalls;
  int cancelCalls;
};

TEST_F(AlertViewTest, ButtonsMasksAndCallbacks) {
  const AlertCase cases[] = {
      {"two buttons, confirm", false, false, false, false, Press::Confirm, true, 1, 0},
      {"two buttons, cancel", false, false, false, false, Press::Cancel, true, 0, 1},
      {"one button, confirm", true, false, false, false, Press::Confirm, true, 1, 0},
      {"don't close on confirm", false, true, false, false, Press::ConfirmTwice, false, 2, 0},
      {"close button", false, false, true, false, Press::Close, true, 0, 0},
      {"interactable mask", false, false, false, true, Press::Mask, true, 0, 0},
      {"mask that swallows taps", false, false, false, false, Press::Mask, false, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Calls calls;
    auto p = Param(calls);
    p->onlyOneButton = k.onlyOneButton;
    p->dontCloseOnConfirm = k.dontCloseOnConfirm;
    p->showCloseButton = k.showCloseButton;
    p->maskInteractable = k.maskInteractable;
    auto alert = Show(p);
    ASSERT_NE(alert, nullptr);
    AlertViewController* c = C(*alert);
    // With one button it is the cancel button that goes; its scene object is switched off as a
    // whole.
    EXPECT_EQ(c->btnCancel->sceneObject()->activeSelf(), !k.onlyOneButton);
    EXPECT_EQ(c->btnClose->sceneObject()->activeSelf(), k.showCloseButton);

    switch (k.press) {
      case Press::Confirm: EXPECT_TRUE(TapIn(*alert, "Panel/Buttons/BtnConfirm").wasClicked()); break;
      case Press::ConfirmTwice:
        EXPECT_TRUE(TapIn(*alert, "Panel/Buttons/BtnConfirm").wasClicked());
        // A close started by the first tap would be over after these steps, so the second click
        // can only land if the alert really stayed open.
        Step(20);
        EXPECT_TRUE(TapIn(*alert, "Panel/Buttons/BtnConfirm").wasClicked());
        break;
      case Press::Cancel: EXPECT_TRUE(TapIn(*alert, "Panel/Buttons/BtnCancel").wasClicked()); break;
      case Press::Close: EXPECT_TRUE(TapIn(*alert, "Panel/BtnClose").wasClicked()); break;
      case Press::Mask: {
        auto tap = TapCorner();
        // Both mask rows must hit the mask. maskInteractable decides whether the tap closes the
        // alert, not whether it falls through to what lies below.
        EXPECT_NE(tap.hitPath.find("AlertView/UIMask"), std::string::npos) << tap.hitPath;
        break;
      }
    }
    // The callbacks run at the press, the close request before them.
    EXPECT_EQ(calls.confirm, k.confirmCalls);
    EXPECT_EQ(calls.cancel, k.cancelCalls);
    // The close button and the mask run no callback, and the row that stays open has no close to
    // observe, so the flag means something only when both conditions hold.
    if (k.closes && calls.confirm + calls.cancel > 0) {
      EXPECT_TRUE(calls.closingAtCallback);
    }

    Step(20);  // past the close animation
    EXPECT_EQ(OpenViews<AlertView>().empty(), k.closes);
    // Counted a second time after the animation: a callback repeated or delayed until the close
    // has finished would change the numbers.
    EXPECT_EQ(calls.confirm, k.confirmCalls);
    EXPECT_EQ(calls.cancel, k.cancelCalls);
    // Two rows leave their alert open. Closing it here lets the next row start with none, and no
    // open alert still refers to this row's `calls`.
    ui->CloseView<AlertView>();
    Step(20);
  }
}

TEST_F(AlertViewTest, SecondTapDuringTheCloseAnimationDoesNothing) {
  Calls calls;
  auto alert = Show(Param(calls));
  TapIn(*alert, "Panel/Buttons/BtnConfirm");
  EXPECT_TRUE(alert->IsClosing());
  // No step lies between the taps, so this one arrives while the view is still closing. Its own
  // result is not checked, only that the count stays at 1.
  TapIn(*alert, "Panel/Buttons/BtnConfirm");
  Step(20);
  EXPECT_EQ(calls.confirm, 1);
}

TEST_F(AlertViewTest, TextsLabelsAndIcons) {
  Calls calls;
  auto p = Param(calls);
  p->title = "  ";
  auto alert = Show(p);
  AlertViewController* c = C(*alert);
  EXPECT_FALSE(c->txtTitle->sceneObject()->parent()->activeSelf());  // a blank title hides its row
  EXPECT_EQ(c->txtContent->text(), "确定要离开吗？");
  // Param sets no button labels, so these two are the defaults.
  EXPECT_EQ(c->btnConfirmText->text(), "确定");
  EXPECT_EQ(c->btnCancelText->text(), "取消");
  // The label's box follows its text. The same check after the reopening shows that the width is
  // computed again for a longer label.
  EXPECT_FLOAT_EQ(c->btnConfirmText->rectTransform()->sizeDelta().x, c->btnConfirmText->preferredWidth());
  EXPECT_FALSE(c->btnConfirmIcon->sceneObject()->activeSelf());
  ui->CloseView<AlertView>();
  Step(20);

  // The closed alert is reused with the new texts, labels and icon.
  auto q = Param(calls);
  q->btnConfirmText = "前往商城";
  q->btnConfirmIcon = std::make_shared<Sprite>("icon_gold", nullptr, Rect(0, 0, 64, 48));
  auto again = Show(q);
  // The same view object comes back, so `c`, taken at the first opening, still reaches the right
  // controller below.
  EXPECT_EQ(again, alert);
  EXPECT_TRUE(c->txtTitle->sceneObject()->parent()->activeSelf());
  EXPECT_EQ(c->btnConfirmText->text(), "前往商城");
  EXPECT_FLOAT_EQ(c->btnConfirmText->rectTransform()->sizeDelta().x, c->btnConfirmText->preferredWidth());
  EXPECT_TRUE(c->btnConfirmIcon->sceneObject()->activeSelf());
  EXPECT_EQ(c->btnConfirmIcon->sprite(), q->btnConfirmIcon);
  // The icon takes its size from the sprite's rectangle, 64 by 48.
  EXPECT_EQ(c->btnConfirmIcon->rectTransform()->sizeDelta(), (Vector2{64, 48}));
}

TEST_F(AlertViewTest, TwoAlertsStackAndAnswerSeparately) {
  Calls first, second;
  auto a = Show(Param(first));
  auto b = Show(Param(second));
  ASSERT_NE(a, b);
  ASSERT_EQ(OpenViews<AlertView>().size(), 2u);
  EXPECT_EQ(ui->GetTopView(), b);
  EXPECT_GT(b->SortingOrder(), a->SortingOrder());

  // The newer alert is drawn above: a tap at the place of the older one's
  // confirm button reaches the newer one's.
  auto tap = TapIn(*a, "Panel/Buttons/BtnConfirm");
  EXPECT_EQ(tap.clicked.Lock().get(), C(*b)->btnConfirm->sceneObject());
  Step(20);
  EXPECT_EQ(second.confirm, 1);
  EXPECT_EQ(first.confirm, 0);
  EXPECT_EQ(ui->GetTopView(), a);

  // The closed alert comes back for the next one, with only the new callbacks.
  Calls third;
  auto c = Show(Param(third));
  EXPECT_EQ(c, b);
  TapIn(*c, "Panel/Buttons/BtnCancel");
  Step(20);
  EXPECT_EQ(third.cancel, 1);
  // `b` has now been shown with two parameters. A count here would mean that the callbacks of its
  // earlier showing were still attached.
  EXPECT_EQ(second.cancel, 0);
  EXPECT_EQ(OpenViews<AlertView>().size(), 1u);
}

TEST_F(AlertViewTest, AnAlertWithoutItsParameterFails) {
  LogCapture log;
  auto task = ui->OpenView<AlertView>(nullptr);
  for (int i = 0; i < 50 && !task.IsCompleted(); ++i) Step();
  ASSERT_TRUE(task.IsCompleted());
  try {
    // Result() rethrows the error that the opening ended with. If it returned normally, FAIL()
    // would end the test.
    task.Result();
    FAIL() << "no error";
  } catch (const NullReferenceError& e) {
    EXPECT_STREQ(e.what(), "AlertViewParam not found");
  }
}

}  // namespace
}  // namespace DialogTest
