#include <gtest/gtest.h>

#include "tests/support/DialogTestSupport.h"

namespace DialogTest {
namespace {

class WaitingViewTest : public DialogFixture {
 protected:
  WaitingToken Wait(float duration, float delay) { return RunTask(UIManagerExtension::ShowWaiting(ui, duration, delay)); }
  std::shared_ptr<WaitingView> Spinner() const { return ui->GetSingletonView<WaitingView>(); }
  // A tap on the screen is swallowed by the spinner's mask.
  static bool InputBlocked() { return TapCorner().hitPath.find("WaitingView/UIMask") != std::string::npos; }
  static float ImageAlpha(const WaitingView& v) {
    return v.ControllerAs<WaitingViewController>()->image->canvasRendererColor().a;
  }
};

TEST_F(WaitingViewTest, StaysUntilEveryWaitIsReleased) {
  const WaitingToken a = Wait(0, 0);
  const WaitingToken b = Wait(0, 0);
  ASSERT_NE(a, b);
  auto spinner = Spinner();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 2);
  EXPECT_TRUE(InputBlocked());

  EXPECT_TRUE(UIManagerExtension::CloseWaiting(ui, a));
  Step(5);
  EXPECT_EQ(Spinner(), spinner);  // the other wait is still in flight
  EXPECT_TRUE(InputBlocked());
  // Releasing the same wait again, or no wait, does not release the other.
  EXPECT_FALSE(UIManagerExtension::CloseWaiting(ui, a));
  EXPECT_FALSE(UIManagerExtension::CloseWaiting(ui, WaitingToken{}));
  Step(5);
  EXPECT_NE(Spinner(), nullptr);

  EXPECT_TRUE(UIManagerExtension::CloseWaiting(ui, b));
  EXPECT_EQ(Spinner(), nullptr);
  EXPECT_FALSE(InputBlocked());
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 0);

  // The next wait brings the same spinner back.
  const WaitingToken c = Wait(0, 0);
  EXPECT_EQ(Spinner(), spinner);
  UIManagerExtension::CloseWaiting(ui, c);
}

TEST_F(WaitingViewTest, AReleaseBeforeTheSpinnerShowsIsKept) {
  auto task = UIManagerExtension::ShowWaiting(ui, 0, 0);
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 1);  // counted at the call
  UIManagerExtension::CloseAllWaiting(ui);
  const WaitingToken token = RunTask(std::move(task));
  EXPECT_FALSE(UIManagerExtension::CloseWaiting(ui, token));
  Step(2);  // the spinner's first step finds nobody waiting
  EXPECT_EQ(Spinner(), nullptr);
  EXPECT_FALSE(InputBlocked());
}

TEST_F(WaitingViewTest, DurationIsAnUpperBoundThatLogs) {
  LogCapture log;
  const WaitingToken bounded = Wait(7, 0);
  const WaitingToken open = Wait(1, 0);
  Time::SetTimeScale(0.0f);  // the bound is unscaled time
  Step(45, 0.1f);            // ~4.5 s
  EXPECT_EQ(UIManagerExtension::WaitingCount(), 1);  // the 1 s wait was released
  EXPECT_TRUE(log.Contains(LogType::Warning, "was not closed within 1 s"));
  EXPECT_NE(Spinner(), nullptr);

  EXPECT_TRUE(UIManagerExtension::CloseWaiting(ui, bounded));
  EXPECT_EQ(Spinner(), nullptr);
  EXPECT_FALSE(UIManagerExtension::CloseWaiting(ui, open));  // already released by its bound

  // Alone, a 7 s wait closes the spinner once 7 s have passed.
  const WaitingToken late = Wait(7, 0);
  Step(60, 0.1f);
  EXPECT_NE(Spinner(), nullptr);
  Step(15, 0.1f);
  EXPECT_EQ(Spinner(), nullptr);
  EXPECT_FALSE(UIManagerExtension::CloseWaiting(ui, late));
  EXPECT_TRUE(log.Contains(LogType::Warning, "was not closed within 7 s"));

  // No bound: it never closes by itself.
  const WaitingToken endless = Wait(0, 0);
  Step(100, 0.5f);
  EXPECT_NE(Spinner(), nullptr);
  UIManagerExtension::CloseWaiting(ui, endless);
}

TEST_F(WaitingViewTest, ImageShowsAfterTheDelayAndTurnsOncePerStep) {
  const WaitingToken token = Wait(0, 1);
  auto spinner = Spinner();
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(InputBlocked());  // blocked during the delay too
  EXPECT_FALSE(spinner->IsImageShown());
  EXPECT_FLOAT_EQ(ImageAlpha(*spinner), 0.0f);
  Step(40, 0.02f);
  EXPECT_FALSE(spinner->IsImageShown());
  Step(15, 0.02f);
  EXPECT_TRUE(spinner->IsImageShown());
  EXPECT_FLOAT_EQ(ImageAlpha(*spinner), 1.0f);

  // A step of 0.1 s turns the target once (-30 degrees), not twice.
  Transform* target = spinner->ControllerAs<WaitingViewController>()->target.Get();
  const float before = target->localEulerAngles().z;
  Step(1, 0.1f);
  const float after = target->localEulerAngles().z;
  EXPECT_NEAR(Mathf::DeltaAngle(before, after), -30.0f, 0.01f);

  // A second wait with a delay keeps the image that is showing.
  const WaitingToken other = Wait(0, 5);
  EXPECT_TRUE(spinner->IsImageShown());
  UIManagerExtension::CloseWaiting(ui, token);
  UIManagerExtension::CloseWaiting(ui, other);
  EXPECT_FLOAT_EQ(ImageAlpha(*spinner), 0.0f);
}

}  // namespace
}  // namespace DialogTest
