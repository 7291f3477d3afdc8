/*
 * Turns pointer positions into events on scene objects and keeps track of the selected object. The
 * static calls such as PointerDown, PointerMove and PointerUp find the current event system,
 * raycast through the enabled raycasters, sort the hits and hand the topmost one to the Process
 * methods, which send the press, hover, drag, click and drop events. State between calls lives in
 * one PointerEventData per pointer id, which is created on first use and removed by PointerUp.
 * Text, keys, submit and cancel skip the raycast and go to the selected object. Tap and TapPath
 * simulate a full press and release and report what was reached.
 */
#include "platform/ui/controls/EventSystem.h"

#include <algorithm>
#include <functional>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/core/FindByPath.h"
#include "platform/core/FrameDriver.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/Scene.h"

namespace Engine {

// ---------------------------------------------------------------------------
// Results and event data

SceneObject* RaycastResult::sceneObject() const { return _object.Get(); }
BaseRaycaster* RaycastResult::module() const { return _module.Get(); }
Graphic* RaycastResult::graphic() const { return _graphic.Get(); }

void RaycastResult::Set(SceneObject* object, BaseRaycaster* module, Graphic* graphic) {
  _object = object;
  _module = module;
  _graphic = graphic;
}

SceneObject* BaseEventData::selectedObject() const {
  return _eventSystem != nullptr ? _eventSystem->currentSelectedSceneObject() : nullptr;
}

void BaseEventData::SetSelectedObject(SceneObject* o) {
  if (_eventSystem != nullptr) _eventSystem->SetSelectedSceneObject(o, *this);
}

void PointerEventData::SetPointerPress(SceneObject* o) {
  if (pointerPress() == o) return;
  // The old press is remembered only on a real change. Setting the same object twice would
  // otherwise make it its own predecessor.
  _lastPress = _pointerPress;
  _pointerPress = o;
}

std::vector<SceneObject*> PointerEventData::hovered() const {
  std::vector<SceneObject*> out;
  // Objects that no longer exist are left out, so callers get usable pointers.
  for (const auto& w : _hovered)
    if (auto* o = w.Get()) out.push_back(o);
  return out;
}

void PointerEventData::AddHovered(SceneObject* o) {
  if (o != nullptr) _hovered.push_back(o);
}

void PointerEventData::RemoveHovered(SceneObject* o) {
  for (auto it = _hovered.begin(); it != _hovered.end(); ++it) {
    // Removes one entry per call, the first that matches.
    if (*it == Ref<SceneObject>(o)) {
      _hovered.erase(it);
      return;
    }
  }
}

Camera* PointerEventData::enterEventCamera() const {
  const BaseRaycaster* m = _currentRaycast.module();
  return m != nullptr ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  const BaseRaycaster* m = _pressRaycast.module();
  return m != nullptr ? m->eventCamera() : nullptr;
}

void ExecuteEvents::detail::LogHandlerFailure(const std::exception* e, const Object* context) {
  if (e != nullptr) {
    Debug::LogException(*e, context);
  } else {
    Debug::LogError("unknown exception in an event handler", context);
  }
}

// ---------------------------------------------------------------------------
// Raycasters

namespace {
std::vector<BaseRaycaster*>& Raycasters() {
  // Created on first use, so registration does not depend on the order in which static objects are
  // initialised.
  static std::vector<BaseRaycaster*> list;
  return list;
}
std::vector<EventSystem*>& EventSystems() {
  static std::vector<EventSystem*> list;
  return list;
}
}  // namespace

// Returns a copy, so a raycaster enabled or disabled during a loop over it does not disturb that
// loop.
std::vector<BaseRaycaster*> BaseRaycaster::All() { return Raycasters(); }

void BaseRaycaster::OnEnable() { Raycasters().push_back(this); }

void BaseRaycaster::OnDisable() { std::erase(Raycasters(), this); }

Canvas* GraphicRaycaster::canvas() const {
  SceneObject* o = sceneObject();
  return o != nullptr ? o->GetComponent<Canvas>() : nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
  const Canvas* c = canvas();
  return c != nullptr ? c->eventCamera() : nullptr;
}

const Object* GraphicRaycaster::rootTarget() const {
  const Canvas* c = canvas();
  // Tells the sorting which hits share one depth numbering. A raycaster without a canvas stands
  // for itself.
  return c != nullptr ? c->rootCanvas() : static_cast<const Object*>(this);
}

namespace {

// Walks a root canvas's tree in drawing order and collects the raycast
// targets that belong to one raycaster, with their drawing depth.
struct GraphicWalk {
  const GraphicRaycaster* self = nullptr;
  // Counts each active graphic, raycast target or not, so raycasters below the same root canvas
  // give a graphic the same depth. With a panel, a label that is no target and a button, the
  // button has depth 2 whoever asks.
  int counter = 0;
  std::vector<std::pair<Graphic*, int>> found;

  void Visit(SceneObject* o, const GraphicRaycaster* owner) {
    if (!o->activeInHierarchy()) return;
    if (auto* canvas = o->GetComponent<Canvas>()) {
      if (!canvas->enabled()) return;  // a disabled canvas draws nothing below it
      auto* raycaster = o->GetComponent<GraphicRaycaster>();
      // The nearest enabled raycaster owns everything below it until a nested canvas brings its
      // own. The owner is passed by value, so siblings are not affected.
      if (raycaster != nullptr && raycaster->isActiveAndEnabled()) owner = raycaster;
    }
    for (Graphic* g : o->GetComponents<Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      const int depth = counter++;
      // The walk covers the whole root, but only graphics owned by the asking raycaster are kept,
      // so no graphic is reported by two raycasters.
      if (owner == self && g->raycastTarget()) found.emplace_back(g, depth);
    }
    const auto children = o->children();
    for (const auto& child : children) Visit(child.get(), owner);
  }
};

bool PassesRaycastFilters(const Graphic* g, Vector2 point, const Camera* camera) {
  // Climbs from the graphic towards the root, and one enabled filter that refuses the point is
  // enough to reject the hit.
  for (SceneObject* o = g->sceneObject(); o != nullptr; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      // A canvas with its own sorting ends the climb, but only after the rest of this object's
      // components have been asked.
      if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas != nullptr && canvas->overrideSorting()) stop = true;
      const auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c.get());
      if (filter != nullptr && c->isActiveAndEnabled() && !filter->IsRaycastLocationValid(point, camera)) return false;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* own = canvas();
  if (own == nullptr || !own->isActiveAndEnabled()) return;
  // One inactive or disabled canvas further up is enough to take this one out of the raycast.
  for (const Canvas* p = own->parentCanvas(); p != nullptr; p = p->parentCanvas())
    if (!p->isActiveAndEnabled()) return;
  Canvas* root = own->rootCanvas();
  const Camera* camera = eventCamera();
  const Vector2 point = eventData.position();
  if (camera != nullptr && !camera->pixelRect().Contains(point)) return;

  GraphicWalk walk;
  walk.self = this;
  // Starts at the root canvas even for a nested raycaster, because the depth numbers must run
  // through the whole tree to be comparable.
  walk.Visit(root->sceneObject(), nullptr);

  Ray ray;
  if (camera != nullptr) ray = camera->ScreenPointToRay(Vector3{point.x, point.y, 0.0f});
  for (const auto& [g, depth] : walk.found) {
    const RectTransform* rt = g->rectTransform();
    if (rt == nullptr) continue;
    if (!g->Raycast(point, camera)) continue;
    if (!PassesRaycastFilters(g, point, camera)) continue;
    const Vector3 forward = rt->forward();
    if (_ignoreReversedGraphics) {
      bool facing = true;
      if (camera == nullptr) {
        // Without a camera the view runs along positive z, so a graphic turned half around its y
        // axis has a forward z of -1 and is skipped.
        facing = Vector3::Dot(Vector3::forward, forward) > 0.0f;
      } else {
        const Transform* ct = camera->transform();
        const Vector3 cameraForward = ct->forward() * camera->nearClipPlane();
        // With a camera, the direction from the near plane to the graphic must not oppose the
        // graphic's forward axis.
        facing = Vector3::Dot(rt->position() - ct->position() - cameraForward, forward) >= 0.0f;
      }
      if (!facing) continue;
    }
    float distance = 0.0f;
    Vector3 hitPoint{point.x, point.y, rt->position().z};
    if (camera != nullptr) {
      // Intersects the ray with the graphic's plane. A value near zero means the ray runs along
      // the plane, where the division below would give a meaningless distance.
      const float denominator = Vector3::Dot(forward, ray.direction);
      if (Mathf::Abs(denominator) < 1e-6f) continue;
      // For a plane facing the camera 100 units ahead, this is 100 / 1 = 100. A negative result
      // lies behind the ray's origin and is dropped.
      distance = Vector3::Dot(forward, rt->position() - ray.origin) / denominator;
      if (distance < 0.0f) continue;
      hitPoint = ray.GetPoint(distance);
    }
    const Canvas* drawnWith = g->canvas();
    RaycastResult r;
    r.Set(g->sceneObject(), this, g);
    r.distance = distance;
    // The list is shared by the raycasters of one query, so this is the position among all hits
    // before sorting.
    r.index = static_cast<int>(results.size());
    r.depth = depth;
    // The sorting comes from the canvas the graphic is drawn with, which can be nested below the
    // raycaster's own.
    r.sortingLayer = drawnWith != nullptr ? drawnWith->renderedSortingLayerID() : 0;
    r.sortingOrder = drawnWith != nullptr ? drawnWith->renderedSortingOrder() : 0;
    r.worldPosition = hitPoint;
    r.worldNormal = forward * -1.0f;
    r.screenPosition = point;
    results.push_back(r);
  }
}

// ---------------------------------------------------------------------------
// Event system

EventSystem::EventSystem(const EventSystem& other)
    : ComponentOf<EventSystem>(other),
      _pixelDragThreshold(other._pixelDragThreshold),
      _sendNavigationEvents(other._sendNavigationEvents),
      _firstSelected(other._firstSelected) {}

EventSystem* EventSystem::current() {
  auto& list = EventSystems();
  // The front of the list is the current system. New ones are added at the back, so the one
  // enabled first stays current until SetCurrent moves another forward.
  return list.empty() ? nullptr : list.front();
}

void EventSystem::SetCurrent(EventSystem* eventSystem) {
  auto& list = EventSystems();
  auto it = std::find(list.begin(), list.end(), eventSystem);
  // A system that is not enabled is not in the list and cannot be made current.
  if (it == list.end()) return;
  list.erase(it);
  list.insert(list.begin(), eventSystem);
}

void EventSystem::OnEnable() {
  EventSystems().push_back(this);
  // The first selection applies only when nothing is selected yet, so enabling again keeps an
  // existing selection.
  if (SceneObject* first = firstSelectedSceneObject(); first != nullptr && currentSelectedSceneObject() == nullptr)
    SetSelectedSceneObject(first);
}

void EventSystem::OnDisable() {
  std::erase(EventSystems(), this);
  _pointers.clear();
}

SceneObject* EventSystem::currentSelectedSceneObject() const { return _selected.Get(); }
SceneObject* EventSystem::firstSelectedSceneObject() const { return _firstSelected.Get(); }

void EventSystem::SetSelectedSceneObject(SceneObject* selected) {
  BaseEventData data(this);
  SetSelectedSceneObject(selected, data);
}

void EventSystem::SetSelectedSceneObject(SceneObject* selected, BaseEventData& eventData) {
  // Select and deselect handlers run inside this method. A selection made by one of them is
  // refused, as it would change the state halfway through.
  if (_selecting) {
    Debug::LogError("Attempting to select " + (selected != nullptr ? selected->name() : std::string("nothing")) +
                        " while already selecting an object.",
                    this);
    return;
  }
  SceneObject* old = currentSelectedSceneObject();
  if (selected == old) return;
  _selecting = true;
  // Sent before the field changes, so the deselect handler still finds the old object as the
  // selected one, while the select handler finds the new one.
  ExecuteEvents::Execute(old, eventData, ExecuteEvents::deselectHandler);
  _selected = selected;
  ExecuteEvents::Execute(selected, eventData, ExecuteEvents::selectHandler);
  _selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  for (BaseRaycaster* r : BaseRaycaster::All()) {
    if (IsNull(r) || !r->isActiveAndEnabled()) continue;
    r->Raycast(eventData, results);
  }
  // Puts the topmost hit first, comparing from the coarsest criterion to the finest: camera,
  // sorting layer, sorting order, depth, distance. A dropdown row at order 30000 thus comes before
  // its blocker at 29999, whatever their depths. The sort is stable, so complete ties keep the
  // order in which they were found.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module();
    const BaseRaycaster* mb = b.module();
    if (ma != mb && ma != nullptr && mb != nullptr) {
      const Camera* ca = ma->eventCamera();
      const Camera* cb = mb->eventCamera();
      if ((ca == nullptr) != (cb == nullptr)) return ca == nullptr;  // overlay canvases draw above
      // The camera with the higher depth comes first.
      if (ca != nullptr && cb != nullptr && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
    }
    const int la = SortingLayer::GetLayerValueFromID(a.sortingLayer);
    const int lb = SortingLayer::GetLayerValueFromID(b.sortingLayer);
    if (la != lb) return la > lb;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth numbers start again at 0 for each root canvas, so they are compared only between hits
    // below the same one.
    const bool sameRoot = ma != nullptr && mb != nullptr && ma->rootTarget() == mb->rootTarget();
    if (sameRoot && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return false;
  });
}

bool EventSystem::IsPointerOverSceneObject(int pointerId) const {
  // An id of -1 asks about any pointer.
  for (const auto& [id, data] : _pointers)
    if ((pointerId == -1 || id == pointerId) && data->pointerEnter() != nullptr) return true;
  return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::GetOrCreatePointer(int pointerId) {
  auto& slot = _pointers[pointerId];
  // A new id gets an empty slot from the map, which is filled here. The data then stays until
  // PointerUp removes it or the system is disabled.
  if (!slot) {
    slot = std::make_unique<PointerEventData>(this);
    slot->SetPointerId(pointerId);
  }
  return *slot;
}

void EventSystem::RaycastPointer(PointerEventData& data) {
  std::vector<RaycastResult> results;
  RaycastAll(data, results);
  if (results.empty()) {
    // With no hit an empty result replaces the previous one, so the pointer does not appear to be
    // over its old object.
    data.SetPointerCurrentRaycast(RaycastResult());
  } else {
    data.SetPointerCurrentRaycast(results.front());
  }
}

void EventSystem::DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& data) {
  SceneObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  // Only clears the selection, and keeps it when the press lands on the selected object or on
  // something inside it. Choosing a new selection is left to the event handlers.
  if (handler != currentSelectedSceneObject()) SetSelectedSceneObject(nullptr, data);
}

namespace {
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  // Finds the nearest shared ancestor, which can be one of the two objects. For Panel/A/Text and
  // Panel/B it is Panel.
  for (SceneObject* t1 = a; t1 != nullptr; t1 = t1->parent())
    for (SceneObject* t2 = b; t2 != nullptr; t2 = t2->parent())
      if (t1 == t2) return t1;
  return nullptr;
}
}  // namespace

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
  if (newEnter == nullptr || data.pointerEnter() == nullptr) {
    // Without a new object, or without a previous one to compare against, everything still
    // recorded as hovered gets its exit first. The loop runs over a copy, so handlers may change
    // the record.
    for (SceneObject* h : data.hovered()) ExecuteEvents::Execute(h, data, ExecuteEvents::pointerExitHandler);
    data.ClearHovered();
    if (newEnter == nullptr) {
      data.SetPointerEnter(nullptr);
      return;
    }
  }
  if (data.pointerEnter() == newEnter) return;
  SceneObject* common = FindCommonRoot(data.pointerEnter(), newEnter);
  if (SceneObject* old = data.pointerEnter()) {
    // Exits go from the old object upwards and stop below the common ancestor. Moving from
    // Panel/A/Text to Panel/B sends exit to Text and A and enter to B, while Panel hears nothing.
    for (SceneObject* t = old; t != nullptr; t = t->parent()) {
      if (t == common) break;
      ExecuteEvents::Execute(t, data, ExecuteEvents::pointerExitHandler);
      data.RemoveHovered(t);
    }
  }
  data.SetPointerEnter(newEnter);
  for (SceneObject* t = newEnter; t != nullptr && t != common; t = t->parent()) {
    ExecuteEvents::Execute(t, data, ExecuteEvents::pointerEnterHandler);
    data.AddHovered(t);
  }
}

void EventSystem::ProcessPress(PointerEventData& data) {
  SceneObject* currentOverGo = data.pointerCurrentRaycast().sceneObject();
  data.SetEligibleForClick(true);
  data.SetDelta(Vector2::zero);
  data.SetDragging(false);
  data.SetUseDragThreshold(true);
  data.SetPressPosition(data.position());
  data.SetPointerPressRaycast(data.pointerCurrentRaycast());
  data.SetPressed(true);

  // Done before the down event, so that a selection made by a down handler is not cleared again.
  DeselectIfSelectionChanged(currentOverGo, data);
  if (data.pointerEnter() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);

  SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, data, ExecuteEvents::pointerDownHandler);
  // An object that handles clicks but not presses still becomes the pressed object, otherwise it
  // could not be clicked.
  if (newPressed == nullptr) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

  const float time = Time::unscaledTime();
  if (newPressed != nullptr && newPressed == data.lastPress()) {
    data.SetClickCount(time - data.clickTime() < 0.3f ? data.clickCount() + 1 : 1);
  } else {
    data.SetClickCount(1);
  }
  data.SetClickTime(time);
  data.SetPointerPress(newPressed);
  data.SetRawPointerPress(currentOverGo);

  // The drag target is fixed at the press and does not change when the pointer moves over other
  // objects.
  data.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
  if (SceneObject* drag = data.pointerDrag())
    ExecuteEvents::Execute(drag, data, ExecuteEvents::initializePotentialDrag);
}

void EventSystem::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast().sceneObject());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || data.pointerDrag() == nullptr) return;
  if (!data.dragging()) {
    const float threshold = static_cast<float>(_pixelDragThreshold);
    // Squared lengths are compared, which avoids a square root. With a threshold of 10, a move of
    // (6, 8) gives 100 >= 100 and starts the drag.
    const bool start = !data.useDragThreshold() ||
                       (data.pressPosition() - data.position()).sqrMagnitude() >= threshold * threshold;
    if (start) {
      ExecuteEvents::Execute(data.pointerDrag(), data, ExecuteEvents::beginDragHandler);
      data.SetDragging(true);
    }
  }
  if (data.dragging()) {
    // When the drag belongs to another object, such as a list around a pressed button, the pressed
    // object gets its up event now and the click is given up. If both are the same object, the
    // click stays possible.
    if (data.pointerPress() != data.pointerDrag()) {
      ExecuteEvents::Execute(data.pointerPress(), data, ExecuteEvents::pointerUpHandler);
      data.SetEligibleForClick(false);
      data.SetPointerPress(nullptr);
      data.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute(data.pointerDrag(), data, ExecuteEvents::dragHandler);
  }
}

void EventSystem::ProcessRelease(PointerEventData& data) {
  SceneObject* currentOverGo = data.pointerCurrentRaycast().sceneObject();
  ExecuteEvents::Execute(data.pointerPress(), data, ExecuteEvents::pointerUpHandler);
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
  SceneObject* pressed = data.pointerPress();
  // A click needs the release to resolve to the same handler as the press. Otherwise a running
  // drag is offered as a drop to whatever lies under the pointer.
  if (pressed != nullptr && pressed == clickHandler && data.eligibleForClick()) {
    data.SetPointerClick(pressed);
    ExecuteEvents::Execute(pressed, data, ExecuteEvents::pointerClickHandler);
  } else if (data.pointerDrag() != nullptr && data.dragging()) {
    ExecuteEvents::ExecuteHierarchy(currentOverGo, data, ExecuteEvents::dropHandler);
  }
  data.SetEligibleForClick(false);
  data.SetPointerPress(nullptr);
  data.SetRawPointerPress(nullptr);
  // The end of the drag comes after the drop, so the drag object hears last, and the drag fields
  // are cleared only once it has been told.
  if (data.pointerDrag() != nullptr && data.dragging())
    ExecuteEvents::Execute(data.pointerDrag(), data, ExecuteEvents::endDragHandler);
  data.SetDragging(false);
  data.SetPointerDrag(nullptr);
  // A lifted finger leaves whatever it was over.
  HandlePointerExitAndEnter(data, nullptr);
  data.SetPressed(false);
}

void EventSystem::Update() {
  // Other enabled systems stay idle until they become current.
  if (current() != this) return;
  // Ids are collected first and looked up again in the second loop, since handlers may add or
  // remove pointers while it runs.
  std::vector<int> ids;
  for (const auto& [id, data] : _pointers)
    if (data->pressed()) ids.push_back(id);
  for (int id : ids) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) continue;
    PointerEventData& data = *it->second;
    // Raycasts held pointers again at their old position, so hover follows when the content moves
    // below a finger that keeps still.
    data.Reset();
    data.SetDelta(Vector2::zero);
    RaycastPointer(data);
    ProcessMove(data);
  }
  if (SceneObject* selected = currentSelectedSceneObject()) {
    BaseEventData data(this);
    ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
  }
}

int EventSystem::FreePointerId() const {
  int id = 0;
  while (true) {
    auto it = _pointers.find(id);
    // Takes the lowest id that is not held down: with 0 and 1 pressed the result is 2. An id that
    // only hovers may be reused.
    if (it == _pointers.end() || !it->second->pressed()) return id;
    ++id;
  }
}

// ---------------------------------------------------------------------------
// Simulation

namespace {

EventSystem* RequireCurrent() {
  EventSystem* es = EventSystem::current();
  if (es == nullptr) Debug::LogWarning("there is no event system to take the pointer input");
  return es;
}

std::string PathOf(const SceneObject* o) { return o != nullptr ? o->GetPath() : std::string(); }

// The first active object at the path, also when the path starts below a
// root ("UIRoot/SafeArea/..." under the view manager's object).
SceneObject* FindActiveAt(std::string_view path) {
  if (SceneObject* o = SceneObject::Find(path)) return o;
  // Splits off the first name: "A/B/C" becomes "A" and "B/C". A path without a slash has nothing
  // to search below and ends here.
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return nullptr;
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = path.substr(slash + 1);
  if (rest.empty()) return nullptr;
  std::function<SceneObject*(SceneObject*)> search = [&](SceneObject* o) -> SceneObject* {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name() == head) {
      // A matching name whose remaining path leads nowhere does not end the search, which goes on
      // into the children.
      SceneObject* hit = FindByPath(o, rest);
      if (hit != nullptr && hit->activeInHierarchy()) return hit;
    }
    for (const auto& child : o->children())
      if (auto* hit = search(child.get())) return hit;
    return nullptr;
  };
  for (Scene* s : SceneManager::LoadedScenes())
    for (const auto& root : s->GetRootObjects())
      if (auto* hit = search(root.get())) return hit;
  return nullptr;
}

}  // namespace

bool EventSystem::PointerDown(int pointerId, Vector2 screenPoint) {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  // A second press of a held id first releases the old one at its last position, so its up and
  // drag end events are not lost.
  if (const auto* existing = es->GetPointerData(pointerId); existing != nullptr && existing->pressed())
    PointerUp(pointerId, existing->position());
  PointerEventData& data = es->GetOrCreatePointer(pointerId);
  data.Reset();
  data.SetButton(PointerEventData::InputButton::Left);
  data.SetScrollDelta(Vector2::zero);
  data.SetPosition(screenPoint);
  data.SetDelta(Vector2::zero);
  es->RaycastPointer(data);
  es->ProcessPress(data);
  es->ProcessMove(data);
  return true;
}

bool EventSystem::PointerMove(int pointerId, Vector2 screenPoint) {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  // A pointer seen for the first time has no earlier position, so its delta must be zero rather
  // than the distance from the default one.
  const bool fresh = es->GetPointerData(pointerId) == nullptr;
  PointerEventData& data = es->GetOrCreatePointer(pointerId);
  data.Reset();
  data.SetScrollDelta(Vector2::zero);
  // Must come before SetPosition, as it needs the previous position.
  data.SetDelta(fresh ? Vector2::zero : screenPoint - data.position());
  data.SetPosition(screenPoint);
  es->RaycastPointer(data);
  es->ProcessMove(data);
  if (data.pressed()) es->ProcessDrag(data);
  return true;
}

bool EventSystem::PointerUp(int pointerId, Vector2 screenPoint) {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  const auto* existing = es->GetPointerData(pointerId);
  if (existing == nullptr || !existing->pressed()) return false;
  // Moves to the release point first, so a drag receives its last step and hover is up to date
  // before the up event.
  if (!(existing->position() == screenPoint)) PointerMove(pointerId, screenPoint);
  // Looked up again because handlers of that move may have removed the pointer.
  auto it = es->_pointers.find(pointerId);
  if (it == es->_pointers.end()) return false;
  // Taken out of the map before the events are sent. The data then stays valid even if a handler
  // disables the event system, which clears the map, and the id is free for a new press.
  std::unique_ptr<PointerEventData> data = std::move(it->second);
  es->_pointers.erase(it);
  data->Reset();
  data->SetDelta(Vector2::zero);
  data->SetPosition(screenPoint);
  es->RaycastPointer(*data);
  es->ProcessRelease(*data);
  // Kept for Tap, which cannot read it from the pointer data once that is gone.
  es->_lastClick = data->pointerClick();
  return true;
}

bool EventSystem::Scroll(Vector2 screenPoint, Vector2 scrollDelta) {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  // A temporary pointer outside the map, so scrolling leaves hover and presses untouched.
  PointerEventData data(es);
  data.SetPointerId(-1);
  data.SetPosition(screenPoint);
  data.SetScrollDelta(scrollDelta);
  es->RaycastPointer(data);
  SceneObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast().sceneObject());
  ExecuteEvents::ExecuteHierarchy(target, data, ExecuteEvents::scrollHandler);
  return true;
}

TapResult EventSystem::Tap(Vector2 screenPoint) {
  TapResult result;
  result.screenPoint = screenPoint;
  EventSystem* es = RequireCurrent();
  if (es == nullptr) {
    result.error = "there is no event system";
    return result;
  }
  // Uses a free id so that a simulated tap does not break into a press that is under way.
  const int id = es->FreePointerId();
  PointerDown(id, screenPoint);
  // The hit has to be read between down and up, because PointerUp removes the data.
  if (const auto* data = es->GetPointerData(id)) {
    SceneObject* hit = data->pointerCurrentRaycast().sceneObject();
    result.hit = hit;
    result.hitPath = PathOf(hit);
  }
  // Cleared so that an earlier click is not reported if the release below stops early.
  es->_lastClick.Reset();
  PointerUp(id, screenPoint);
  SceneObject* clicked = es->_lastClick.Get();
  es->_lastClick.Reset();
  if (clicked != nullptr) {
    result.clicked = clicked;
    result.clickedPath = PathOf(clicked);
  }
  // Says that the tap was sent, not that it hit something. The hit and clicked fields tell that.
  result.ok = true;
  return result;
}

bool EventSystem::ScreenCentreOf(const SceneObject* o, Vector2& screenPoint) {
  screenPoint = Vector2::zero;
  if (IsNull(o)) return false;
  const auto* rt = dynamic_cast<const RectTransform*>(o->transform());
  if (rt == nullptr) return false;
  // The rect's centre, not the object's position, which is at the pivot: a 200 by 40 rect with its
  // pivot at the bottom left has its centre at (100, 20).
  const Vector2 centre = rt->rect().center();
  const Vector3 world = rt->TransformPoint(Vector3{centre.x, centre.y, 0.0f});
  const Canvas* canvas = o->GetComponentInParent<Canvas>(true);
  screenPoint = RectTransformUtility::WorldToScreenPoint(canvas != nullptr ? canvas->eventCamera() : nullptr, world);
  return true;
}

TapResult EventSystem::TapPath(std::string_view path) {
  TapResult result;
  SceneObject* target = FindActiveAt(path);
  if (target == nullptr) {
    result.error = "no active object at '" + std::string(path) + "'";
    Debug::LogWarning("TapPath: " + result.error);
    return result;
  }
  Vector2 point;
  if (!ScreenCentreOf(target, point)) {
    result.error = "'" + std::string(path) + "' has no rect transform";
    Debug::LogWarning("TapPath: " + result.error);
    return result;
  }
  result = Tap(point);
  SceneObject* hit = result.hit.Get();
  // False when something else covers the target's centre, even though the tap itself went through
  // and ok is true.
  result.reachedTarget = hit != nullptr && hit->transform()->IsChildOf(target->transform());
  return result;
}

std::vector<RaycastResult> EventSystem::RaycastAt(Vector2 screenPoint) {
  std::vector<RaycastResult> results;
  EventSystem* es = current();
  if (es == nullptr) return results;
  // Like Scroll, this uses a temporary pointer and changes no state. The results come back with
  // the topmost first.
  PointerEventData data(es);
  data.SetPosition(screenPoint);
  es->RaycastAll(data, results);
  return results;
}

namespace {
bool SendTextInput(std::string text, TextInputEventData::Key key) {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  // Input goes to the selected object alone, and without one the call returns false.
  SceneObject* selected = es->currentSelectedSceneObject();
  if (selected == nullptr) return false;
  TextInputEventData data(es, std::move(text), key);
  return ExecuteEvents::Execute(selected, data, ExecuteEvents::textInputHandler);
}
}  // namespace

bool EventSystem::SendText(std::string_view text) { return SendTextInput(std::string(text), TextInputEventData::Key::None); }

bool EventSystem::SendKey(TextInputEventData::Key key) { return SendTextInput(std::string(), key); }

bool EventSystem::Submit() {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  BaseEventData data(es);
  // A selected button is pressed by this, and a selected dropdown opens its list.
  return ExecuteEvents::Execute(es->currentSelectedSceneObject(), data, ExecuteEvents::submitHandler);
}

bool EventSystem::Cancel() {
  EventSystem* es = RequireCurrent();
  if (es == nullptr) return false;
  BaseEventData data(es);
  // While a dropdown is open, the dropdown itself or a hovered row may be selected, and both
  // answer this by closing the list.
  return ExecuteEvents::Execute(es->currentSelectedSceneObject(), data, ExecuteEvents::cancelHandler);
}

}  // namespace Engine
