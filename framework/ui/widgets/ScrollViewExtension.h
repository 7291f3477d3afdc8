#pragma once
// Scrolls a scroll view so that one child of its content comes into place,
// with a tween of `duration` seconds (default easing, game time). During the
// move the view is clamped; its movement type comes back after `duration`
// (whole milliseconds of game time). Neither call waits for the move.
//
// ScrollToByPosition: the child's pivot ends at the viewport's pivot, moving
// the content's world x (horizontal views; horizontal wins when both axes
// scroll), world y (vertical only), or its whole world position (neither).
// ScrollToByAnchoredPosition: the child's pivot ends at the viewport's
// centre, moving the content's anchored position on the same axes; the
// child's place is taken through the view manager's UI camera.
//
// An index outside the content's children, or a view without content, is
// a caller's error: std::out_of_range / std::invalid_argument, thrown before
// anything changes.
namespace Engine {
class ScrollRect;
}

class ScrollViewExtension {
 public:
  ScrollViewExtension() = delete;

  static void ScrollToByPosition(Engine::ScrollRect* view, int index, float duration);
  static void ScrollToByAnchoredPosition(Engine::ScrollRect* view, int index, float duration);
};
