// The message popup and drawer, and the shell's and tutorial's screens.
#include <gtest/gtest.h>

#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/UIText.h"
#include "tests/support/DialogTestSupport.h"

namespace DialogTest {
namespace {

class ScreensTest : public DialogFixture {};

// Both buttons lead to the same close, and the second round opens the popup anew. The title is a
// single space, which counts as blank and hides the title row.
TEST_F(ScreensTest, MessagePopupClosesByEitherButtonWithoutCallback) {
  for (const char* button : {"Panel/BtnClose", "Panel/BtnConfirm"}) {
    SCOPED_TRACE(button);
    RunTask(UIManagerExtension::ShowMessagePopup(ui, std::make_shared<MessagePopupViewParam>(" ", "很长的公告")));
    auto popup = OpenViews<MessagePopupView>().back();
    auto* c = popup->ControllerAs<MessagePopupViewController>();
    EXPECT_FALSE(c->txtTitle->sceneObject()->parent()->activeSelf());
    EXPECT_EQ(c->txtContent->text(), "很长的公告");
    EXPECT_TRUE(TapIn(*popup, button).wasClicked());
    Step(20);
    EXPECT_TRUE(OpenViews<MessagePopupView>().empty());
  }
}

// With a blank title the drawer leaves its title row active, where the message popup hides it.
TEST_F(ScreensTest, MessageDrawerKeepsItsTitleRowScrollsToTopAndClosesByItsMask) {
  RunTask(UIManagerExtension::ShowMessageDrawer(ui, std::make_shared<MessageDrawerViewParam>("  ", "规则")));
  auto drawer = OpenViews<MessageDrawerView>().back();
  auto* c = drawer->ControllerAs<MessageDrawerViewController>();
  EXPECT_TRUE(c->txtTitle->sceneObject()->parent()->activeSelf());
  // Moves the text away from its top so that the reopening has something to reset; otherwise the
  // check for (0, 0) would pass even if the position were kept.
  c->scrollRect->content()->SetAnchoredPosition(Vector2{0, 300});
  EXPECT_NE(TapCorner().hitPath.find("MessageDrawerView/UIMask"), std::string::npos);
  Step(40);
  EXPECT_TRUE(OpenViews<MessageDrawerView>().empty());

  // Reused from the cache: the text shows from its top again.
  RunTask(UIManagerExtension::ShowMessageDrawer(ui, std::make_shared<MessageDrawerViewParam>("说明", "规则二")));
  // Fatal if another view came back, because `c` belongs to the first one and is used again below.
  ASSERT_EQ(OpenViews<MessageDrawerView>().back(), drawer);
  EXPECT_EQ(c->scrollRect->content()->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_EQ(c->txtTitle->text(), "说明");
}

TEST_F(ScreensTest, AgreementClosesThenRunsItsCallback) {
  int confirmed = 0, cancelled = 0;
  bool closedFirst = false;
  // Makes a new parameter for each screen, but all of them share the same counters, so `confirmed`
  // and `cancelled` are totals over both screens.
  auto param = [&] {
    auto p = std::make_shared<AgreementViewParam>();
    p->btnConfirmCallback = [&] {
      ++confirmed;
      // Two screens are open before the tap, so a size of 1 means that the pressed one had already
      // left the list when its callback ran. An alert, by contrast, is still listed and closing at
      // that moment.
      closedFirst = OpenViews<AgreementView>().size() == 1;
    };
    p->btnCancelCallback = [&] { ++cancelled; };
    return p;
  };
  RunTask(UIManagerExtension::ShowAgreement(ui, param()));
  RunTask(UIManagerExtension::ShowAgreement(ui, param()));
  auto open = OpenViews<AgreementView>();
  ASSERT_EQ(open.size(), 2u);  // each call opens its own screen
  TapIn(*open[1], "Panel/Buttons/BtnConfirm");
  EXPECT_EQ(confirmed, 1);
  EXPECT_TRUE(closedFirst);
  TapIn(*open[0], "Panel/Buttons/BtnCancel");
  EXPECT_EQ(cancelled, 1);
  // No frames are stepped after the taps: this screen is gone as soon as its button is pressed.
  EXPECT_TRUE(OpenViews<AgreementView>().empty());
}

TEST_F(ScreensTest, ShellAndTutorialScreensOpenAndClose) {
  // Opening, closing and lookup are kept as functions because each row deals with a different view
  // class. `name` is expected twice, as the view's name and as the last part of its object path.
  struct ScreenCase {
    const char* name;
    std::function<Task<void>()> show;
    std::function<bool()> close;
    std::function<std::shared_ptr<UIView>()> get;
  };
  const ScreenCase screens[] = {
      {"EntryView", [&] { return UIManagerExtension::ShowEntry(ui); }, [&] { return UIManagerExtension::CloseEntry(ui); },
       [&] { return ui->GetSingletonView<EntryView>(); }},
      {"SettingView", [&] { return UIManagerExtension::ShowSetting(ui); },
       [&] { return UIManagerExtension::CloseSetting(ui); }, [&] { return ui->GetSingletonView<SettingView>(); }},
      {"GuideView", [&] { return UIManagerExtension::ShowGuide(ui, std::make_shared<GuideViewParam>(3)); },
       [&] { return UIManagerExtension::CloseGuide(ui); }, [&] { return ui->GetSingletonView<GuideView>(); }},
      {"LoginView", [&] { return UIManagerExtension::ShowLogin(ui); },
       [&] { return ui->CloseView<LoginView>(); }, [&] { return ui->GetSingletonView<LoginView>(); }},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    RunTask(s.show());
    RunTask(s.show());  // a singleton: the same screen again
    auto view = s.get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Name(), s.name);
    // typeid of the dereferenced pointer gives the concrete screen class, not UIView. A size of 1
    // shows that the second show added no view.
    EXPECT_EQ(ui->GetViews(typeid(*view))->size(), 1u);
    EXPECT_EQ(view->ViewObject()->GetPath(), std::string("UIManager/UIRoot/SafeArea/") + s.name);
    EXPECT_TRUE(s.close());
    Step(20);
    EXPECT_EQ(s.get(), nullptr);
  }
  // Opened directly by type this time; the group 7 must come back, not the 3 that the loop passed
  // to ShowGuide.
  auto guide = RunTask(ui->OpenView<GuideView>(std::make_shared<GuideViewParam>(7)));
  EXPECT_EQ(guide->ParamAs<GuideViewParam>()->groupId, 7);
}

}  // namespace
}  // namespace DialogTest
