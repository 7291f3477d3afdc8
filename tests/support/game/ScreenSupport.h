#pragma once
// The screens' test support of the game: the view manager over the
// project's templates (content/ui, the framework's dialogs and the systems'
// views) and atlases, with the large pictures "Da_<id>" the item tips ask
// for; the toasts shown; and ZelTest's frames, open views and taps by path
// (ViewTaps.h). The game fixture (GameFixture.h) gives the headless seams.
//
//   EnableScreens({100101});                    // in SetUp, after the fixture's
//   auto view = Await(UIManager::Instance()->OpenView<IconTipsView>(param));
//   ZelTest::TapIn(*view, "CloseBtn");
//   ZelTest::StepUntil([&] { return !view->ViewObject()->activeSelf(); }, 20);
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIToast.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "platform/content/Content.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tests/support/ViewTaps.h"

namespace GameTest {

inline void EnableScreens(const std::vector<int>& largePictures = {}) {
  ZelTest::UseProjectViews();
  App::Runtime::View::RegisterSystemViews();
  for (int id : largePictures)
    Engine::ContentLoader::AddEntry(
        {"Da_" + std::to_string(id), "sprite", "", "content", {}, {{"width", 64}, {"height", 64}}});
}

inline void DisableScreens() { ZelTest::ResetViewContent(); }

inline std::string SpriteName(const Engine::Ref<Engine::Image>& image) {
  return image && image->sprite() ? image->sprite()->name() : "<none>";
}

// The texts of the toasts shown so far (their objects are pooled: a toast
// shown twice appears once per object).
inline std::vector<std::string> ToastTexts() {
  std::vector<std::string> out;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr || ui->UIToastRoot() == nullptr) return out;
  for (const auto& c : ui->UIToastRoot()->children())
    if (auto* t = c->GetComponentInChildren<Engine::Text>()) out.push_back(t->text());
  return out;
}

}  // namespace GameTest
