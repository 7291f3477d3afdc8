/*
 * Turns queued input records into per-frame state that the getters read. The Inject calls only
 * append to the queue; Update clears the one-frame flags when the frame number has changed, then
 * passes the queued records to Apply in order. Apply updates held state, raises down and up flags
 * on real changes, and appends pointer events. The single InputState is shared by everything here,
 * and its first access registers the frame and reset hooks.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>

#include "platform/core/FrameDriver.h"

namespace Engine {

namespace {

constexpr std::size_t kKeySlots = 512;
constexpr float kMouseAxisSensitivity = 0.1f;
constexpr float kKeyAxisSpeed = 3.0f;  // units a second, towards and back

// One record type serves the six kinds; a kind fills just the fields it needs and the rest keep
// their defaults.
struct Queued {
  enum class Kind : std::uint8_t { MouseMove, MouseButton, Scroll, Key, Text, Touch };
  explicit Queued(Kind k) : kind(k) {}
  Kind kind;
  Vector2 position;
  Vector2 steps;
  int code = 0;  // button, key or finger
  bool down = false;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
};

struct InputState {
  Vector2 mouse;
  bool mousePresent = false;
  Vector2 mouseDelta;
  Vector2 scroll;
  bool buttons[3] = {}, buttonsDown[3] = {}, buttonsUp[3] = {};
  std::bitset<kKeySlots> keys, keysDown, keysUp;
  std::string text;
  std::vector<Touch> touches;
  bool touchSupported = false;
  float horizontal = 0.0f, vertical = 0.0f;
  std::vector<PointerChange> events;
  std::vector<Queued> queue;
  int frame = -1;  // the frame whose flags are current
};

InputState& State() {
  static InputState state;
  // A static initialiser runs once, so repeated State calls do not register the hooks again.
  static const bool hooked = [] {
    FrameDriver::AddHook(FramePhase::FrameStart, [] { Input::Update(); });
    FrameDriver::AddResetListener([] { Input::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

// Codes past the table share the last slot, 511, so an unexpected code cannot index outside the
// bitsets.
std::size_t Slot(KeyCode key) { return std::min<std::size_t>(static_cast<std::size_t>(key), kKeySlots - 1); }

bool ValidButton(int button) { return button >= 0 && button < 3; }

// Either key of a pair counts once, and opposite directions cancel: A and LeftArrow give -1, A and
// D give 0.
float RawKeyAxis(const InputState& s, KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
  const bool neg = s.keys[Slot(negA)] || s.keys[Slot(negB)];
  const bool pos = s.keys[Slot(posA)] || s.keys[Slot(posB)];
  return static_cast<float>(pos) - static_cast<float>(neg);
}

// Moves value towards target by at most one step without passing it. With dt 0.1 the step is 0.3,
// so a held key goes 0.3, 0.6, 0.9, 1. From 0.6 with target -1 the value drops to 0 first and ends
// the call at -0.3.
float Smooth(float value, float target, float dt) {
  const float step = kKeyAxisSpeed * dt;
  if (target == 0.0f) return value > 0.0f ? std::max(0.0f, value - step) : std::min(0.0f, value + step);
  if ((target > 0.0f && value < 0.0f) || (target < 0.0f && value > 0.0f)) value = 0.0f;  // snap on reversal
  return target > 0.0f ? std::min(target, value + step) : std::max(target, value - step);
}

void NewFrame(InputState& s) {
  s.frame = Time::frameCount();
  std::fill(std::begin(s.buttonsDown), std::end(s.buttonsDown), false);
  std::fill(std::begin(s.buttonsUp), std::end(s.buttonsUp), false);
  s.keysDown.reset();
  s.keysUp.reset();
  s.text.clear();
  s.mouseDelta = Vector2::zero;
  s.scroll = Vector2::zero;
  s.events.clear();
  // A finished touch stays listed through the frame in which it ended, so the game can see its
  // last phase; it is dropped here, one frame later.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero;
  }
  // The axes are smoothed before this frame's queue is applied, so a key pressed now starts to
  // move them on the next frame. GetAxisRaw reads the keys directly and shows it at once.
  const float dt = Time::unscaledDeltaTime();
  const float h = RawKeyAxis(s, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  const float v = RawKeyAxis(s, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  s.horizontal = Smooth(s.horizontal, h, dt);
  s.vertical = Smooth(s.vertical, v, dt);
}

void MoveMouse(InputState& s, Vector2 position) {
  // The first known position has nothing to be measured from, so it adds no delta. Later moves
  // within one frame add up.
  if (s.mousePresent) s.mouseDelta = s.mouseDelta + (position - s.mouse);
  s.mouse = position;
  s.mousePresent = true;
}

void Apply(InputState& s, const Queued& q) {
  switch (q.kind) {
    case Queued::Kind::MouseMove:
      // A repeated position produces no event, except the very first one, which makes the mouse
      // present.
      if (s.mousePresent && q.position == s.mouse) return;
      MoveMouse(s, q.position);
      s.events.push_back({PointerChange::Kind::Move, -1, q.position, {}});
      return;
    case Queued::Kind::MouseButton: {
      // A press at a new place is preceded by a Move event, so readers of the events see the
      // pointer arrive before it goes down.
      if (!(q.position == s.mouse) || !s.mousePresent) {
        MoveMouse(s, q.position);
        s.events.push_back({PointerChange::Kind::Move, -1, q.position, {}});
      }
      const int b = q.code;
      // Repeats of the current state raise no flag. A press and release in one frame leave the
      // button up with both flags set.
      if (s.buttons[b] == q.down) return;
      s.buttons[b] = q.down;
      (q.down ? s.buttonsDown : s.buttonsUp)[b] = true;
      // Buttons are mirrored as keys: button 1 sets key 324, Mouse1. This is why anyKey and
      // anyKeyDown also react to the mouse.
      const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
      s.keys[Slot(key)] = q.down;
      (q.down ? s.keysDown : s.keysUp)[Slot(key)] = true;
      if (b == 0) s.events.push_back({q.down ? PointerChange::Kind::Down : PointerChange::Kind::Up, -1, q.position, {}});
      return;
    }
    case Queued::Kind::Scroll:
      s.scroll = s.scroll + q.steps;
      s.events.push_back({PointerChange::Kind::Scroll, -1, q.position, q.steps});
      return;
    case Queued::Kind::Key: {
      // InjectKey has already mapped the code through Slot, so it is a valid index.
      const std::size_t k = static_cast<std::size_t>(q.code);
      if (s.keys[k] == q.down) return;
      s.keys[k] = q.down;
      (q.down ? s.keysDown : s.keysUp)[k] = true;
      return;
    }
    case Queued::Kind::Text:
      s.text += q.text;
      return;
    case Queued::Kind::Touch: {
      auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == q.code; });
      // An ended touch may still be in the list this frame; it counts as gone for further moves
      // and ends.
      const bool live = it != s.touches.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled;
      if (q.phase == TouchPhase::Began) {
        if (live) return;  // already down
        // The finger came back in the frame it ended. The new touch replaces the old record,
        // keeping one entry per finger, while the event list still holds the earlier Up.
        if (it != s.touches.end()) s.touches.erase(it);
        s.touches.push_back({q.code, q.position, Vector2::zero, TouchPhase::Began, 1});
        s.events.push_back({PointerChange::Kind::Down, q.code, q.position, {}});
        return;
      }
      if (!live) return;
      it->deltaPosition = it->deltaPosition + (q.position - it->position);
      it->position = q.position;
      if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Canceled) {
        it->phase = q.phase;
        s.events.push_back({PointerChange::Kind::Up, q.code, q.position, {}});
      } else {
        // Began is kept for the whole first frame even if the finger also moves, otherwise the
        // game could miss the start.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        s.events.push_back({PointerChange::Kind::Move, q.code, q.position, {}});
      }
      return;
    }
  }
}

}  // namespace

Vector2 Input::mousePosition() { return State().mouse; }
bool Input::mousePresent() { return State().mousePresent; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && State().buttons[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && State().buttonsDown[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && State().buttonsUp[button]; }
Vector2 Input::mouseScrollDelta() { return State().scroll; }

bool Input::GetKey(KeyCode key) { return State().keys[Slot(key)]; }
bool Input::GetKeyDown(KeyCode key) { return State().keysDown[Slot(key)]; }
bool Input::GetKeyUp(KeyCode key) { return State().keysUp[Slot(key)]; }
bool Input::anyKey() { return State().keys.any(); }
bool Input::anyKeyDown() { return State().keysDown.any(); }
const std::string& Input::inputString() { return State().text; }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) throw std::out_of_range("Index out of bounds.");
  return touches[static_cast<std::size_t>(index)];
}
bool Input::touchSupported() { return State().touchSupported; }
void Input::SetTouchSupported(bool value) { State().touchSupported = value; }

float Input::GetAxisRaw(std::string_view axisName) {
  // Mouse axes scale the summed delta: 25 pixels to the right give 2.5.
  auto& s = State();
  if (axisName == "Mouse X") return s.mouseDelta.x * kMouseAxisSensitivity;
  if (axisName == "Mouse Y") return s.mouseDelta.y * kMouseAxisSensitivity;
  if (axisName == "Mouse ScrollWheel") return s.scroll.y * kMouseAxisSensitivity;
  if (axisName == "Horizontal") return RawKeyAxis(s, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  if (axisName == "Vertical") return RawKeyAxis(s, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  throw std::invalid_argument("Input Axis " + std::string(axisName) + " is not setup.");
}

float Input::GetAxis(std::string_view axisName) {
  auto& s = State();
  if (axisName == "Horizontal") return s.horizontal;
  if (axisName == "Vertical") return s.vertical;
  // The mouse axes are not smoothed, and an unknown name throws from there.
  return GetAxisRaw(axisName);
}

const std::vector<PointerChange>& Input::pointerEvents() { return State().events; }

void Input::InjectMouseMove(Vector2 position) {
  Queued q(Queued::Kind::MouseMove);
  q.position = position;
  State().queue.push_back(std::move(q));
}

void Input::InjectMouseButton(int button, bool down, Vector2 position) {
  if (!ValidButton(button)) return;
  Queued q(Queued::Kind::MouseButton);
  q.code = button;
  q.down = down;
  q.position = position;
  State().queue.push_back(std::move(q));
}

void Input::InjectScroll(Vector2 steps, Vector2 position) {
  Queued q(Queued::Kind::Scroll);
  q.steps = steps;
  q.position = position;
  State().queue.push_back(std::move(q));
}

void Input::InjectKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  Queued q(Queued::Kind::Key);
  q.code = static_cast<int>(Slot(key));
  q.down = down;
  State().queue.push_back(std::move(q));
}

void Input::InjectText(std::string_view utf8) {
  if (utf8.empty()) return;
  Queued q(Queued::Kind::Text);
  q.text = std::string(utf8);
  State().queue.push_back(std::move(q));
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
  // Stationary is not an input: NewFrame assigns it to touches that have no change yet.
  if (fingerId < 0 || phase == TouchPhase::Stationary) return;
  Queued q(Queued::Kind::Touch);
  q.code = fingerId;
  q.phase = phase;
  q.position = position;
  State().queue.push_back(std::move(q));
}

void Input::Update() {
  auto& s = State();
  // Later calls in the same frame skip this, so they add to the flags already raised instead of
  // wiping them.
  if (s.frame != Time::frameCount()) NewFrame(s);
  if (s.queue.empty()) return;
  // The queue is taken out first, so the loop walks a list that nothing else can change.
  auto queue = std::move(s.queue);
  s.queue.clear();
  for (const Queued& q : queue) Apply(s, q);
}

void Input::Reset() {
  auto& s = State();
  // Touch support describes the device, so it outlives the reset. Held keys and touches simply
  // vanish, without up flags or Up events.
  const bool supported = s.touchSupported;
  s = InputState{};
  s.touchSupported = supported;
}

}  // namespace Engine
