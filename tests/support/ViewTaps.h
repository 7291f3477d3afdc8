#pragma once
// Driving views in tests: the view manager over the project's own templates
// (content/ui, found through the catalogue), frames, the open views of a
// class, objects and taps by path.
//
//   ZelTest::UseProjectViews();                         // in SetUp
//   auto view = ZelTest::RunTask(ui->OpenView<AlertView>(param));
//   ZelTest::TapIn(*view, "Panel/BtnConfirm");          // through the raycast
//   ZelTest::StepUntil([&] { return ZelTest::OpenViews<AlertView>().empty(); }, 50);
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "platform/device/Screen.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/Frames.h"

namespace ZelTest {

// Forgets the loaded content and resources and sets the test screen
// (1080 x 2160).
inline void ResetViewContent() {
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
  Engine::Screen::SetResolution(1080, 2160);
}

// The framework's UI components and its dialogs over the project's content.
inline void UseProjectViews() {
  ResetViewContent();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
}

inline void Step(int frames = 1, float dt = 0.02f) {
  for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(dt);
}

// The open views of a class, newest last (empty when none).
template <class V>
std::vector<std::shared_ptr<V>> OpenViews() {
  std::vector<std::shared_ptr<V>> out;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) return out;
  if (const auto* list = ui->GetViews<V>())
    for (const auto& v : *list) out.push_back(std::dynamic_pointer_cast<V>(v));
  return out;
}

// The object at a "/" path of child names below the view's object, or none.
inline Engine::SceneObject* Child(const ZEL::Core::UI::UIView& view, const std::string& path) {
  Engine::SceneObject* root = view.ViewObject();
  Engine::Transform* t = root != nullptr ? root->transform()->Find(path) : nullptr;
  return t != nullptr ? t->sceneObject() : nullptr;
}

// Taps the centre of an object of the view through the raycast, so what
// lies above it gets the tap.
inline Engine::TapResult TapIn(const ZEL::Core::UI::UIView& view, const std::string& path) {
  Engine::Vector2 point;
  Engine::SceneObject* o = Child(view, path);
  if (o == nullptr || !Engine::EventSystem::ScreenCentreOf(o, point)) {
    ADD_FAILURE() << "no " << path;
    return {};
  }
  return Engine::EventSystem::Tap(point);
}

// A pointer going down on (and up from) a press handler, without a tap:
// the way to hold a long-press button for some frames.
template <class B>
void PressDown(B* b) {
  Engine::PointerEventData e(Engine::EventSystem::current());
  b->OnPointerDown(e);
}
template <class B>
void PressUp(B* b) {
  Engine::PointerEventData e(Engine::EventSystem::current());
  b->OnPointerUp(e);
}

// A tap near the screen's top corner: only a full-screen mask is there.
inline Engine::TapResult TapCorner() { return Engine::EventSystem::Tap(Engine::Vector2{30, 2130}); }

}  // namespace ZelTest
