#pragma once
// Shared set-up of the UI control tests: an event system, an overlay root
// canvas with a raycaster (one world unit is one screen pixel, the root's
// centre at the screen's centre), a plain drawn box and an event recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/Engine.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/device/Screen.h"

namespace UITest {

using namespace Engine;

// A drawn rectangle (the plainest graphic).
class Box : public ComponentOf<Box, Graphic> {
 public:
  Box() = default;
  Box(const Box&) = default;
};

// Writes every pointer event it receives into a shared log as "name:event".
class Recorder : public ComponentOf<Recorder>,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = default;
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }

 private:
  void Note(const char* what) {
    if (log != nullptr) log->push_back(name() + ":" + what);
  }
};

class UIFixture : public ::testing::Test {
 public:
  void SetUp() override {
    FrameDriver::Reset();
    RegisterEngineComponents();
    Screen::SetResolution(1080, 2160);
    auto es = SceneObject::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    auto root = SceneObject::Create("UIRoot");
    rootCanvas = root->AddComponent<Canvas>();
    rootCanvas->SetSortingLayerID(101);
    root->AddComponent<GraphicRaycaster>();
  }
  void TearDown() override { FrameDriver::Reset(); }

  SceneObject* Root() const { return rootCanvas->sceneObject(); }
  // A rect under `parent`, centred `pos` from the parent's centre.
  RectTransform* AddRect(const std::string& name, SceneObject* parent, Vector2 pos = {}, Vector2 size = {100, 100}) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent, false);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }
  Box* AddBox(const std::string& name, SceneObject* parent, Vector2 pos = {}, Vector2 size = {100, 100}) {
    return AddRect(name, parent, pos, size)->sceneObject()->AddComponent<Box>();
  }
  // A nested canvas with its own sorting.
  Canvas* AddCanvas(const std::string& name, SceneObject* parent, int layer, int order) {
    RectTransform* rt = AddRect(name, parent, {}, {1080, 2160});
    auto* c = rt->sceneObject()->AddComponent<Canvas>();
    c->SetOverrideSorting(true);
    c->SetSortingLayerID(layer);
    c->SetSortingOrder(order);
    return c;
  }
  Recorder* Record(SceneObject* o) {
    auto* r = o->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // The screen point of a point given from the screen's centre.
  static Vector2 At(Vector2 fromCentre) { return Vector2{540, 1080} + fromCentre; }
  static std::string TopAt(Vector2 fromCentre) {
    auto hits = EventSystem::RaycastAt(At(fromCentre));
    return hits.empty() ? std::string("-") : hits.front().sceneObject()->name();
  }

  EventSystem* events = nullptr;
  Canvas* rootCanvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace UITest
