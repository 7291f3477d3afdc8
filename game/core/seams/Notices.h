#pragma once
// The notices of the game core and the systems: toasts, alerts, the
// two-button question and closing the waiting spinner, and what the save
// store tells the player. Every notice goes through here, so a headless
// double (Notices::Set) sees them all; unset, they go to the view manager
// (a warning when there is none).
//
//   Notices::Toast("背包已满");
//   Notices::ToastAt("灵玉不足", 0.5f, 0.3f);
//   Notices::Alert(Notices::Notice("已解锁", false));
//   Notices::AlertWhenReady(param);        // the first frame the UI can take it
//   Notices::Ask("请先绑定账号", "稍后", [] { ... });
//   StorageNotices::Get()->ShowSaveFailedAlert();   // the save store's
//
// The save store's notices have their own slot (StorageNotices): their
// default (DialogStorageNotices, game/core/storage/StorageNotices.h) words
// each one and shows it through Notices.
//
// Main thread only. FrameDriver::Reset forgets the implementations (tests).
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// What the save store tells the player (StorageManager).
class IStorageNotices {
 public:
  virtual ~IStorageNotices() = default;
  // The archive belongs to another account: a blocking alert whose only
  // button quits the game.
  virtual void ShowCheatAlert() = 0;
  // Writes of the archive keep failing (a full disk, say); the store keeps
  // trying.
  virtual void ShowSaveFailedAlert() = 0;
  // Archive files that could not be read were kept aside under these names
  // (nothing of them was replaced); `restored` when another copy of the
  // archive was whole and is used, else the game starts afresh.
  virtual void ShowArchiveKeptAside(const std::vector<std::string>& keptAs, bool restored) = 0;
  // The archive is there and cannot be used (the password opens none of its
  // files, or a damaged file cannot be kept aside): a blocking alert whose
  // only button quits the game; the files stay as they are.
  virtual void ShowArchiveUnusable(const std::string& detail) = 0;
  // An archive file is there and cannot be read (its permissions, an I/O
  // error): a blocking alert naming the file and the error, whose only
  // button quits the game; the file stays where it is, as it is.
  virtual void ShowArchiveUnreadable(const std::string& path, const std::string& error) = 0;
  // The progress counter is at its largest: nothing more can be saved.
  virtual void ShowProgressLimit() = 0;
};

template <>
struct SeamDefault<INotices> {
  // The view manager's toasts, alerts, question and spinner.
  static INotices* Get();
};

template <>
struct SeamDefault<IStorageNotices> {
  // The view manager's alerts (DialogStorageNotices), quitting the
  // application where an alert's button quits the game.
  static IStorageNotices* Get();
};

using QuestionDialog = Seam<IQuestionDialog>;
using StorageNotices = Seam<IStorageNotices>;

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
