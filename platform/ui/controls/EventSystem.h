#pragma once
// The event system: pointer input turned into events on UI objects.
//
// A pointer (a finger, or the simulated pointers of tests and the UI tester)
// is raycast through every enabled raycaster; the hits are ordered topmost
// first and the first one is the object under the pointer. Then, as the
// engine's standard input handling does:
//   press    the object under the pointer loses or keeps the selection; enter
//            events reach it and its ancestors; pointer down goes to the
//            nearest handler up the hierarchy (or, when there is none, the
//            nearest click handler becomes the pressed object); the nearest
//            drag handler becomes the drag target and is told a drag may begin.
//   move     exit and enter events follow the object under the pointer; once
//            the pointer has moved pixelDragThreshold pixels from the press,
//            the drag target gets begin drag and then drag on every move; a
//            drag that starts on another object than the pressed one sends
//            pointer up to the pressed object and cancels the click.
//   release  pointer up goes to the pressed object; the click goes to it only
//            when it is also the nearest click handler of the object under the
//            pointer now and no drag took the press (so a press that leaves
//            the button and is released elsewhere is no click); a drag ends
//            with drop on the object under the pointer and end drag; exit
//            events reach everything still hovered.
// Handlers run on every enabled component of the receiving object that
// implements the handler interface; one that throws is logged.
//
// Raycast order, topmost first: canvases without an event camera (overlay)
// above camera canvases; cameras of higher depth above; then the higher
// sorting-layer value, the higher sorting order (of the canvas each graphic
// draws with), then, within one root canvas, the graphic later in
// depth-first hierarchy order (children above their parent, later siblings
// above earlier ones), then the nearer. Only raycast targets count; a
// graphic under a canvas group that blocks no raycasts, under an inactive
// object or a disabled canvas, outside a raycast filter (a mask), or facing
// away is not hit. A non-interactable control is still hit: it swallows the
// tap without reacting.
//
// Simulation (tests and the UI tester): the static PointerDown, PointerMove,
// PointerUp, Scroll, Tap and TapPath act on the current event system at once
// (no frame needs to pass). TapPath taps the centre of an object's rect
// through the raycast, so a covered object is not reached, and reports what
// was hit and clicked.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasRaycastFilter.h"

namespace Engine {

class BaseRaycaster;
class Camera;
class Canvas;
class EventSystem;
class Graphic;

// One hit of a raycast.
class RaycastResult {
 public:
  SceneObject* sceneObject() const;
  BaseRaycaster* module() const;
  Graphic* graphic() const;
  bool isValid() const { return module() != nullptr && sceneObject() != nullptr; }
  void Set(SceneObject* object, BaseRaycaster* module, Graphic* graphic);
  void Clear() { *this = RaycastResult(); }

  float distance = 0.0f;
  int index = 0;          // place in the raycaster's own list
  int depth = 0;          // drawing order within the root canvas (higher above)
  int sortingLayer = 0;   // sorting-layer id the graphic draws with
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;

 private:
  Ref<SceneObject> _object;
  Ref<BaseRaycaster> _module;
  Ref<Graphic> _graphic;
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem) : _eventSystem(eventSystem) {}
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem() const { return _eventSystem; }
  bool used() const { return _used; }
  void Use() { _used = true; }
  void Reset() { _used = false; }
  SceneObject* selectedObject() const;
  void SetSelectedObject(SceneObject* o);

 private:
  EventSystem* _eventSystem;
  bool _used = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  explicit PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

  int pointerId() const { return _pointerId; }
  void SetPointerId(int v) { _pointerId = v; }
  Vector2 position() const { return _position; }
  void SetPosition(Vector2 v) { _position = v; }
  Vector2 delta() const { return _delta; }
  void SetDelta(Vector2 v) { _delta = v; }
  Vector2 pressPosition() const { return _pressPosition; }
  void SetPressPosition(Vector2 v) { _pressPosition = v; }
  Vector2 scrollDelta() const { return _scrollDelta; }
  void SetScrollDelta(Vector2 v) { _scrollDelta = v; }
  float clickTime() const { return _clickTime; }
  void SetClickTime(float v) { _clickTime = v; }
  int clickCount() const { return _clickCount; }
  void SetClickCount(int v) { _clickCount = v; }
  InputButton button() const { return _button; }
  void SetButton(InputButton v) { _button = v; }
  bool eligibleForClick() const { return _eligibleForClick; }
  void SetEligibleForClick(bool v) { _eligibleForClick = v; }
  bool useDragThreshold() const { return _useDragThreshold; }
  void SetUseDragThreshold(bool v) { _useDragThreshold = v; }
  bool dragging() const { return _dragging; }
  void SetDragging(bool v) { _dragging = v; }

  // The object under the pointer (the first object that got enter).
  SceneObject* pointerEnter() const { return _pointerEnter.Get(); }
  void SetPointerEnter(SceneObject* o) { _pointerEnter = o; }
  // The object that received pointer down (or the click handler pressed).
  SceneObject* pointerPress() const { return _pointerPress.Get(); }
  void SetPointerPress(SceneObject* o);
  // The object hit at the press, handler or not.
  SceneObject* rawPointerPress() const { return _rawPointerPress.Get(); }
  void SetRawPointerPress(SceneObject* o) { _rawPointerPress = o; }
  // The previous pressed object.
  SceneObject* lastPress() const { return _lastPress.Get(); }
  // The object being dragged.
  SceneObject* pointerDrag() const { return _pointerDrag.Get(); }
  void SetPointerDrag(SceneObject* o) { _pointerDrag = o; }
  // The object that received the last click.
  SceneObject* pointerClick() const { return _pointerClick.Get(); }
  void SetPointerClick(SceneObject* o) { _pointerClick = o; }

  const RaycastResult& pointerCurrentRaycast() const { return _currentRaycast; }
  void SetPointerCurrentRaycast(const RaycastResult& r) { _currentRaycast = r; }
  const RaycastResult& pointerPressRaycast() const { return _pressRaycast; }
  void SetPointerPressRaycast(const RaycastResult& r) { _pressRaycast = r; }

  // Objects that received enter and not yet exit.
  std::vector<SceneObject*> hovered() const;
  void AddHovered(SceneObject* o);
  void RemoveHovered(SceneObject* o);
  void ClearHovered() { _hovered.clear(); }

  // The camera of the raycaster that hit the object under the pointer, and
  // of the one that hit at the press; none for overlay canvases.
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;

  bool IsPointerMoving() const { return _delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return _scrollDelta.sqrMagnitude() > 0.0f; }

  bool pressed() const { return _pressed; }
  void SetPressed(bool v) { _pressed = v; }

 private:
  int _pointerId = 0;
  Vector2 _position;
  Vector2 _delta;
  Vector2 _pressPosition;
  Vector2 _scrollDelta;
  float _clickTime = 0.0f;
  int _clickCount = 0;
  InputButton _button = InputButton::Left;
  bool _eligibleForClick = false;
  bool _useDragThreshold = true;
  bool _dragging = false;
  bool _pressed = false;
  Ref<SceneObject> _pointerEnter, _pointerPress, _rawPointerPress, _lastPress, _pointerDrag, _pointerClick;
  RaycastResult _currentRaycast;
  RaycastResult _pressRaycast;
  std::vector<Ref<SceneObject>> _hovered;
};

// Text typed into the selected object (an input field): either a piece of
// text or one editing key. Copy, Cut and Paste go through the clipboard
// (Clipboard); SelectAll selects the whole text.
class TextInputEventData : public BaseEventData {
 public:
  enum class Key { None, Backspace, Delete, Left, Right, Home, End, Return, KeypadEnter, Escape, Tab, Copy, Cut, Paste, SelectAll };
  TextInputEventData(EventSystem* eventSystem, std::string text, Key key)
      : BaseEventData(eventSystem), _text(std::move(text)), _key(key) {}
  const std::string& text() const { return _text; }
  Key key() const { return _key; }

 private:
  std::string _text;
  Key _key;
};

// ---------------------------------------------------------------------------
// Handler interfaces

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnCancel(BaseEventData& eventData) = 0;
};
class ITextInputHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnTextInput(TextInputEventData& eventData) = 0;
};

// ---------------------------------------------------------------------------
// Sending events

namespace ExecuteEvents {

template <class H>
using EventFunction = void (*)(H& handler, BaseEventData& eventData);

namespace detail {
inline PointerEventData& Pointer(BaseEventData& d) { return static_cast<PointerEventData&>(d); }
inline void Enter(IPointerEnterHandler& h, BaseEventData& d) { h.OnPointerEnter(Pointer(d)); }
inline void Exit(IPointerExitHandler& h, BaseEventData& d) { h.OnPointerExit(Pointer(d)); }
inline void Down(IPointerDownHandler& h, BaseEventData& d) { h.OnPointerDown(Pointer(d)); }
inline void Up(IPointerUpHandler& h, BaseEventData& d) { h.OnPointerUp(Pointer(d)); }
inline void Click(IPointerClickHandler& h, BaseEventData& d) { h.OnPointerClick(Pointer(d)); }
inline void InitDrag(IInitializePotentialDragHandler& h, BaseEventData& d) { h.OnInitializePotentialDrag(Pointer(d)); }
inline void BeginDrag(IBeginDragHandler& h, BaseEventData& d) { h.OnBeginDrag(Pointer(d)); }
inline void Drag(IDragHandler& h, BaseEventData& d) { h.OnDrag(Pointer(d)); }
inline void EndDrag(IEndDragHandler& h, BaseEventData& d) { h.OnEndDrag(Pointer(d)); }
inline void Drop(IDropHandler& h, BaseEventData& d) { h.OnDrop(Pointer(d)); }
inline void Scroll(IScrollHandler& h, BaseEventData& d) { h.OnScroll(Pointer(d)); }
inline void Select(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
inline void Deselect(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }
inline void UpdateSelected(IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); }
inline void Submit(ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); }
inline void Cancel(ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); }
inline void TextInput(ITextInputHandler& h, BaseEventData& d) { h.OnTextInput(static_cast<TextInputEventData&>(d)); }
void LogHandlerFailure(const std::exception* e, const Object* context);
}  // namespace detail

inline constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = &detail::Enter;
inline constexpr EventFunction<IPointerExitHandler> pointerExitHandler = &detail::Exit;
inline constexpr EventFunction<IPointerDownHandler> pointerDownHandler = &detail::Down;
inline constexpr EventFunction<IPointerUpHandler> pointerUpHandler = &detail::Up;
inline constexpr EventFunction<IPointerClickHandler> pointerClickHandler = &detail::Click;
inline constexpr EventFunction<IInitializePotentialDragHandler> initializePotentialDrag = &detail::InitDrag;
inline constexpr EventFunction<IBeginDragHandler> beginDragHandler = &detail::BeginDrag;
inline constexpr EventFunction<IDragHandler> dragHandler = &detail::Drag;
inline constexpr EventFunction<IEndDragHandler> endDragHandler = &detail::EndDrag;
inline constexpr EventFunction<IDropHandler> dropHandler = &detail::Drop;
inline constexpr EventFunction<IScrollHandler> scrollHandler = &detail::Scroll;
inline constexpr EventFunction<ISelectHandler> selectHandler = &detail::Select;
inline constexpr EventFunction<IDeselectHandler> deselectHandler = &detail::Deselect;
inline constexpr EventFunction<IUpdateSelectedHandler> updateSelectedHandler = &detail::UpdateSelected;
inline constexpr EventFunction<ISubmitHandler> submitHandler = &detail::Submit;
inline constexpr EventFunction<ICancelHandler> cancelHandler = &detail::Cancel;
inline constexpr EventFunction<ITextInputHandler> textInputHandler = &detail::TextInput;

// True when an enabled component of the object handles H.
template <class H>
bool CanHandleEvent(const SceneObject* o) {
  if (IsNull(o)) return false;
  for (const auto& c : o->components())
    if (dynamic_cast<H*>(c.get()) != nullptr && c->isActiveAndEnabled()) return true;
  return false;
}

// Runs fn on every enabled handler on the target; true when there was one.
template <class H>
bool Execute(SceneObject* target, BaseEventData& eventData, EventFunction<H> fn) {
  if (IsNull(target)) return false;
  const auto components = target->components();  // a handler may add or remove components
  bool any = false;
  for (const auto& c : components) {
    auto* h = dynamic_cast<H*>(c.get());
    if (h == nullptr || IsNull(c.get()) || !c->isActiveAndEnabled()) continue;
    any = true;
    try {
      fn(*h, eventData);
    } catch (const std::exception& e) {
      detail::LogHandlerFailure(&e, c.get());
    } catch (...) {
      detail::LogHandlerFailure(nullptr, c.get());
    }
  }
  return any;
}

// The object itself or its nearest ancestor that handles H; none.
template <class H>
SceneObject* GetEventHandler(SceneObject* root) {
  for (SceneObject* o = root; o != nullptr; o = o->parent())
    if (CanHandleEvent<H>(o)) return o;
  return nullptr;
}

// Sends the event to the nearest handler up the hierarchy; returns that
// object, or none.
template <class H>
SceneObject* ExecuteHierarchy(SceneObject* root, BaseEventData& eventData, EventFunction<H> fn) {
  SceneObject* handler = GetEventHandler<H>(root);
  if (handler == nullptr) return nullptr;
  Execute(handler, eventData, fn);
  return handler;
}

}  // namespace ExecuteEvents

// ---------------------------------------------------------------------------
// Raycasters

class BaseRaycaster : public Component {
 public:
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  virtual Camera* eventCamera() const = 0;
  // The root canvas the raycaster's hits belong to (depth is compared only
  // within one root).
  virtual const Object* rootTarget() const = 0;

  // Enabled raycasters on active objects, in the order they were enabled.
  static std::vector<BaseRaycaster*> All();

 protected:
  BaseRaycaster() = default;
  BaseRaycaster(const BaseRaycaster& other) : Component(other) {}
  void OnEnable() override;
  void OnDisable() override;
};

// Raycasts the graphics of its object's canvas, and of the canvases nested
// in it that have no raycaster of their own.
class GraphicRaycaster : public ComponentOf<GraphicRaycaster, BaseRaycaster> {
 public:
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster& other) = default;

  // Skip graphics that face away from the camera; default true.
  bool ignoreReversedGraphics() const { return _ignoreReversedGraphics; }
  void SetIgnoreReversedGraphics(bool v) { _ignoreReversedGraphics = v; }

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;
  const Object* rootTarget() const override;
  Canvas* canvas() const;

 private:
  bool _ignoreReversedGraphics = true;
};

// ---------------------------------------------------------------------------
// The event system

// What a simulated tap did.
struct TapResult {
  bool ok = false;     // the tap was made
  std::string error;   // why not
  Vector2 screenPoint;
  Ref<SceneObject> hit;      // the topmost raycast hit
  Ref<SceneObject> clicked;  // the object that received the click
  std::string hitPath;       // paths at the time of the tap ("" for none)
  std::string clickedPath;
  // TapPath only: the hit was the target object or inside it.
  bool reachedTarget = false;
  bool wasClicked() const { return !clickedPath.empty(); }
};

class EventSystem : public ComponentOf<EventSystem> {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other);

  // The event system that processes input: the first enabled one.
  static EventSystem* current();
  static void SetCurrent(EventSystem* eventSystem);

  // Pixels a pointer must move from its press before a drag starts; default 10.
  int pixelDragThreshold() const { return _pixelDragThreshold; }
  void SetPixelDragThreshold(int v) { _pixelDragThreshold = v; }
  bool sendNavigationEvents() const { return _sendNavigationEvents; }
  void SetSendNavigationEvents(bool v) { _sendNavigationEvents = v; }

  SceneObject* currentSelectedSceneObject() const;
  SceneObject* firstSelectedSceneObject() const;
  void SetFirstSelectedSceneObject(SceneObject* o) { _firstSelected = o; }
  bool alreadySelecting() const { return _selecting; }
  // Deselects the old object and selects the new one (none deselects).
  void SetSelectedSceneObject(SceneObject* selected);
  void SetSelectedSceneObject(SceneObject* selected, BaseEventData& eventData);

  // Every hit at the pointer's position, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // True when the pointer is over an object (any pointer for -1).
  bool IsPointerOverSceneObject(int pointerId = -1) const;
  // The state of a pointer that is down or hovering; none otherwise.
  const PointerEventData* GetPointerData(int pointerId) const;

  void VisitReferences(ReferenceVisitor& v) override { v(_firstSelected); }

  // ---- simulation, on the current event system; false when there is none
  static bool PointerDown(int pointerId, Vector2 screenPoint);
  static bool PointerMove(int pointerId, Vector2 screenPoint);
  static bool PointerUp(int pointerId, Vector2 screenPoint);
  static bool Scroll(Vector2 screenPoint, Vector2 scrollDelta);
  // Down and up at one point, with a free pointer id.
  static TapResult Tap(Vector2 screenPoint);
  // Taps the centre of the rect of the first active object at the path
  // (SceneObject::Find), through the raycast.
  static TapResult TapPath(std::string_view path);
  // The screen point at the centre of an object's rect; false when it has no
  // rect transform.
  static bool ScreenCentreOf(const SceneObject* o, Vector2& screenPoint);
  // The hits at a point, topmost first.
  static std::vector<RaycastResult> RaycastAt(Vector2 screenPoint);
  // Text and editing keys for the selected object; submit and cancel.
  static bool SendText(std::string_view text);
  static bool SendKey(TextInputEventData::Key key);
  static bool Submit();
  static bool Cancel();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  PointerEventData& GetOrCreatePointer(int pointerId);
  void RaycastPointer(PointerEventData& data);
  void ProcessPress(PointerEventData& data);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void ProcessRelease(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnterTarget);
  void DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& data);
  int FreePointerId() const;

  int _pixelDragThreshold = 10;
  bool _sendNavigationEvents = true;
  Ref<SceneObject> _selected;
  Ref<SceneObject> _firstSelected;
  bool _selecting = false;
  std::map<int, std::unique_ptr<PointerEventData>> _pointers;
  Ref<SceneObject> _lastClick;  // the object clicked by the last release
};

// The engine's standard input module. Pointer processing lives in the event
// system itself (headless input arrives through the simulation calls); the
// module is kept so that set-ups which add one beside the event system work.
class StandaloneInputModule : public ComponentOf<StandaloneInputModule> {
 public:
  StandaloneInputModule() = default;
  StandaloneInputModule(const StandaloneInputModule&) = default;
};

}  // namespace Engine
