/*
 * Watches which view is on top after each frame's update and has it described once it has held
 * still long enough. Frame keeps the view, its name and a frame count; a change of view or name
 * starts a new stay, and Caught compares the live top view with that same state.
 */
#include "game/guide/UiLog.h"

#include <utility>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIView.h"
#include "game/guide/AutoTest.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime {

namespace {

// The top view and its object's name (none and "" when no view is open).
std::pair<const void*, std::string> TopView() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto top = ui != nullptr ? ui->GetTopView() : nullptr;
  const Engine::SceneObject* o = top != nullptr ? top->ViewObject() : nullptr;
  if (o == nullptr) return {nullptr, std::string()};
  return {top.get(), o->name()};
}

}  // namespace

UiLog::UiLog(std::function<void(const std::string&)> say, int settleFrames)
    : _say(std::move(say)), _settleFrames(settleFrames < 1 ? 1 : settleFrames) {}

UiLog::~UiLog() {
  if (_hook != 0) Engine::FrameDriver::RemoveHook(_hook);
}

void UiLog::Install() {
  if (_hook != 0) return;
  // A log that no shared_ptr owns gives an empty weak pointer here, so its hook would do nothing.
  std::weak_ptr<UiLog> weak = weak_from_this();
  _hook = Engine::FrameDriver::AddHook(Engine::FramePhase::AfterUpdate, [weak] {
    if (auto log = weak.lock()) log->Frame();
  });
}

void UiLog::Frame() {
  const auto [view, name] = TopView();
  if (view != _topView || name != _top) {
    _topView = view;
    _top = name;
    _frames = 0;
    _saidThisStay = false;
    return;
  }
  // The frame that notices a change leaves the count at 0, so with settleFrames 20 the lines come
  // on the 20th frame after it.
  if (name.empty() || _saidThisStay || ++_frames < _settleFrames) return;
  _saidThisStay = true;
  _said = name;
  if (_say)
    for (const auto& line : DescribeTopScreen()) _say(line);
}

bool UiLog::Caught() const {
  const auto [view, name] = TopView();
  return name.empty() || (view == _topView && name == _top && _saidThisStay);
}

}  // namespace App::Runtime
