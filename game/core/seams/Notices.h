#pragma once
// The notices of the game core and the systems: toasts, alerts, the
// two-button question and closing the waiting spinner. Every notice goes
// through here, so a headless double (Notices::Set) sees them all; unset,
// they go to the view manager (a warning when there is none).
//
//   Notices::Toast("背包已满");
//   Notices::ToastAt("灵玉不足", 0.5f, 0.3f);
//   Notices::Alert(Notices::Notice("已解锁", false));
//   Notices::AlertWhenReady(param);        // the first frame the UI can take it
//   Notices::Ask("请先绑定账号", "稍后", [] { ... });
//
// Main thread only. FrameDriver::Reset forgets the implementation (tests).
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIToastParam.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "game/core/seams/Seam.h"

namespace App::Runtime::Seams {

class INotices {
 public:
  virtual ~INotices() = default;
  virtual void ShowToast(const ZEL::Core::UI::UIToastParam& param) = 0;
  virtual void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) = 0;
  // The screens can take an alert (the game's UI is up).
  virtual bool IsUiReady() = 0;
  // The confirm question (TipsSelectView): its text, the cancel button's
  // text and what confirming does (cancelling only closes it).
  virtual void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) = 0;
  // Closes the waiting spinner when it is open.
  virtual void CloseWaiting() = 0;
};

// The question dialog the view manager's notices open (the systems' views
// set it at start-up; unset, a question is only logged).
class IQuestionDialog {
 public:
  virtual ~IQuestionDialog() = default;
  virtual void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) = 0;
};

template <>
struct SeamDefault<INotices> {
  // The view manager's toasts, alerts, question and spinner.
  static INotices* Get();
};

using QuestionDialog = Seam<IQuestionDialog>;

class Notices : public Seam<INotices> {
 public:
  // A toast with the default look at the centre of the screen.
  static void Toast(const std::string& text);
  // A toast at a point given as fractions of the screen's width and height.
  static void ToastAt(const std::string& text, float widthFraction, float heightFraction);
  static void Toast(const ZEL::Core::UI::UIToastParam& param) { Get()->ShowToast(param); }
  // An alert now.
  static void Alert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) { Get()->ShowAlert(std::move(param)); }
  // An alert once the UI is up: at once when it is, else at the first frame
  // in which it is (checked from the next frame on).
  static void AlertWhenReady(std::shared_ptr<ZEL::App::Views::AlertViewParam> param);
  static void Ask(const std::string& content, const std::string& cancelText, std::function<void()> sure) {
    Get()->AskSelect(content, cancelText, std::move(sure));
  }
  static void CloseSpinner() { Get()->CloseWaiting(); }
  // "提示" with one button "确定" and the given text.
  static std::shared_ptr<ZEL::App::Views::AlertViewParam> Notice(std::string content, bool maskInteractable);
};

}  // namespace App::Runtime::Seams
