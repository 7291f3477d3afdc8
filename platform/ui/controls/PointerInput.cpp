#include "platform/ui/controls/PointerInput.h"

#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/ui/controls/EventSystem.h"

namespace Engine {

namespace {
bool& Installed() {
  static bool installed = false;
  return installed;
}
// How far this frame's changes were handed on (Process may run more than
// once in a frame).
struct Progress {
  int frame = -1;
  std::size_t done = 0;
};
Progress& Handed() {
  static Progress progress;
  return progress;
}
}  // namespace

void PointerInput::Install() {
  if (Installed()) return;
  Installed() = true;
  FrameDriver::AddHook(FramePhase::FrameStart, [] { Process(); });
}

bool PointerInput::installed() { return Installed(); }

void PointerInput::Process() {
  Input::Update();
  Progress& progress = Handed();
  if (progress.frame != Time::frameCount()) progress = {Time::frameCount(), 0};
  const auto& all = Input::pointerEvents();
  if (progress.done >= all.size()) return;
  // A handler may inject more input: work on a copy of what is new.
  const std::vector<PointerChange> changes(all.begin() + static_cast<std::ptrdiff_t>(progress.done), all.end());
  progress.done = all.size();
  if (EventSystem::current() == nullptr) return;
  for (const PointerChange& c : changes) {
    switch (c.kind) {
      case PointerChange::Kind::Down:
        EventSystem::PointerDown(c.pointerId, c.position);
        break;
      case PointerChange::Kind::Move:
        EventSystem::PointerMove(c.pointerId, c.position);
        break;
      case PointerChange::Kind::Up:
        EventSystem::PointerUp(c.pointerId, c.position);
        break;
      case PointerChange::Kind::Scroll:
        EventSystem::Scroll(c.position, c.scrollDelta * kScrollPixelsPerStep);
        break;
    }
  }
}

}  // namespace Engine
