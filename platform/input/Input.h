#pragma once
// Input: the mouse, the keyboard and touches, as the game reads them each
// frame. The window backend feeds it; tests inject the same way (the
// Inject... calls), so code that reads input runs headless.
//
// Frames: injected input is queued and applied at the start of the next
// frame (FrameStart), in the order it came. "Down" and "up" hold for the one
// frame in which the change was applied; held state lasts until released.
// Every applied pointer change is also kept, in order, in pointerEvents() for
// that frame, so a press and release that fall into one frame both count
// (the UI's pointer bridge reads them).
//
// Coordinates: screen pixels, origin at the bottom-left (as Screen and the
// event system use them).
//
// Axes (GetAxis / GetAxisRaw):
//   "Mouse X", "Mouse Y"     the mouse's movement this frame x 0.1 per pixel
//   "Mouse ScrollWheel"      the wheel's vertical steps this frame x 0.1
//   "Horizontal"             left/A -1, right/D +1
//   "Vertical"               down/S -1, up/W +1
// GetAxis smooths the two keyboard axes (towards the pressed direction at 3
// units a second, back to 0 at 3 a second, snapping through 0 on reversal);
// GetAxisRaw gives -1, 0 or 1. An unknown axis name is an error
// (std::invalid_argument "Input Axis NAME is not setup.").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

enum class KeyCode : std::uint16_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
  Mouse0 = 323, Mouse1, Mouse2,
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// One pointer change of a frame, in the order it happened. The mouse is
// pointer -1 (its left button), touches are their finger ids (0 and up).
struct PointerChange {
  enum class Kind : std::uint8_t { Down, Move, Up, Scroll };
  Kind kind = Kind::Move;
  int pointerId = -1;
  Vector2 position;
  Vector2 scrollDelta;  // Scroll only: steps of the wheel (+y away from the user)
};

class Input {
 public:
  Input() = delete;

  // ---- mouse
  static Vector2 mousePosition();
  static bool mousePresent();
  // Buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel steps this frame.
  static Vector2 mouseScrollDelta();

  // ---- keyboard
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();

  // ---- touches (active this frame, in the order they began)
  static int touchCount();
  // std::out_of_range for an index outside 0..touchCount()-1.
  static Touch GetTouch(int index);
  static bool touchSupported();

  // ---- axes
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);

  // The pointer changes applied this frame.
  static const std::vector<PointerChange>& pointerEvents();

  // ---- feeding (window backend and tests); applied at the next frame start
  static void InjectMouseMove(Vector2 position);
  static void InjectMouseButton(int button, bool down, Vector2 position);
  static void InjectScroll(Vector2 steps, Vector2 position);
  static void InjectKey(KeyCode key, bool down);
  static void InjectText(std::string_view utf8);
  // A touch starts (Began), moves, or ends (Ended / Canceled).
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void SetTouchSupported(bool value);

  // Applies the queued input: the first call of a frame also ends the last
  // frame's down/up flags and deltas. Runs by itself at each frame start;
  // backends call it after queueing what they read, within the frame.
  static void Update();
  // Forgets all state and queued input (also done by FrameDriver::Reset).
  static void Reset();
};

}  // namespace Engine
