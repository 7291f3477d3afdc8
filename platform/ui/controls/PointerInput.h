#pragma once
// Brings the pointer changes of Input (the window's mouse and touches, or
// what tests inject) to the event system, through the same calls that Tap
// uses: press, move and release per pointer (the mouse is pointer -1, a touch
// its finger id), and the wheel as scroll events on the object under the
// pointer. One wheel step scrolls kScrollPixelsPerStep pixels.
//
// Install adds a frame-start hook once; each frame it applies the queued
// input and hands this frame's pointer changes to the current event system.
namespace Engine {

class PointerInput {
 public:
  PointerInput() = delete;
  static constexpr float kScrollPixelsPerStep = 40.0f;

  static void Install();
  static bool installed();
  // Hands this frame's pointer changes to the event system now.
  static void Process();
};

}  // namespace Engine
