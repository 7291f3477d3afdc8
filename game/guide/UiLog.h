#pragma once
// The --ui-log lines of a whole run: each time a view becomes the top view
// and has stayed so for `settleFrames` frames, its DescribeTopScreen lines
// are said, once for that stay on top. Installed at the program's start,
// it covers every screen from the agreement to the last, windowed or
// headless, with or without the tester.
//
//   auto log = std::make_shared<UiLog>([](const std::string& line) { std::puts(line.c_str()); });
//   log->Install();            // one check after every frame's update
//   if (log->Caught()) tap();  // the top screen's buttons were said
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FrameDriver.h"

namespace App::Runtime {

class UiLog : public std::enable_shared_from_this<UiLog> {
 public:
  explicit UiLog(std::function<void(const std::string&)> say, int settleFrames = 20);
  ~UiLog();
  UiLog(const UiLog&) = delete;
  UiLog& operator=(const UiLog&) = delete;

  // Checks the top view after the update of every frame from now on (held
  // weakly: the hook does nothing once the log is gone).
  void Install();
  // One look at the top view (Install calls it each frame).
  void Frame();
  // The top view now is the one whose lines were said last, or no view is
  // open: a player who waits for it acts on a screen already described.
  bool Caught() const;
  // The view whose lines were said last ("" before any).
  const std::string& Said() const { return _said; }

 private:
  std::function<void(const std::string&)> _say;
  int _settleFrames;
  // The top view (its object's name, and the view itself: a new alert over
  // an old one is a new screen).
  std::string _top;
  const void* _topView = nullptr;
  int _frames = 0;
  std::string _said;
  bool _saidThisStay = false;
  Engine::FrameDriver::HookId _hook = 0;
};

}  // namespace App::Runtime
