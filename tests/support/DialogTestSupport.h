#pragma once
// Shared set-up of the dialog tests: the view manager over the project's own
// content (the dialog templates of content/ui), frame stepping and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/device/Screen.h"
#include "tests/support/Frames.h"

namespace DialogTest {

using namespace Engine;
using namespace ZEL::App::Views;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Time::SetTimeScale(1.0f);
    Screen::SetResolution(1080, 2160);
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    RegisterDialogViews();
    ASSERT_NE(ContentLoader::FindEntry("AlertView"), nullptr) << "the tests read the project's content/";
    ASSERT_NE(ContentLoader::FindEntry("UIMask"), nullptr);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Time::SetTimeScale(1.0f);
  }

  static void Step(int frames = 1, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  // Steps frames until the task completes (at most `limit`), then its result.
  template <class T>
  static T Run(Task<T> task, int limit = 200) {
    return ZelTest::RunTask(std::move(task), limit);
  }

  // The open views of a class, newest last (empty when none).
  template <class V>
  std::vector<std::shared_ptr<V>> Open() const {
    std::vector<std::shared_ptr<V>> out;
    if (const auto* list = ui->GetViews<V>())
      for (const auto& v : *list) out.push_back(std::dynamic_pointer_cast<V>(v));
    return out;
  }
  // The object at a path of child names below the view's object.
  static SceneObject* Child(const UIView& view, const std::string& path) {
    SceneObject* o = view.ViewObject();
    std::size_t start = 0;
    while (o != nullptr && start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      const std::string name = path.substr(start, end - start);
      SceneObject* next = nullptr;
      for (const auto& c : o->children())
        if (c->name() == name) next = c.get();
      o = next;
      start = end + 1;
    }
    return o;
  }
  // Taps the centre of an object of the view (through the raycast, so what
  // lies above it gets the tap).
  static TapResult TapIn(const UIView& view, const std::string& path) {
    Vector2 point;
    SceneObject* o = Child(view, path);
    if (o == nullptr || !EventSystem::ScreenCentreOf(o, point)) {
      ADD_FAILURE() << "no " << path;
      return {};
    }
    return EventSystem::Tap(point);
  }
  // A tap near the screen's top corner: only a full-screen mask is there.
  static TapResult TapCorner() { return EventSystem::Tap(Vector2{30, 2130}); }

  UIManager* ui = nullptr;
};

}  // namespace DialogTest
