#pragma once
// The view manager over the project's templates (content/ui) and atlases
// for the tests of the systems' dialogs, with the large pictures
// "Da_<id>" they ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/core/UIToast.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "platform/content/Content.h"
#include "platform/device/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"

namespace SystemsTest {

inline void EnableSystemsUi(const std::vector<int>& largePictures = {}) {
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
  Engine::Screen::SetResolution(1080, 2160);
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  for (int id : largePictures)
    Engine::ContentLoader::AddEntry(
        {"Da_" + std::to_string(id), "sprite", "", "content", {}, {{"width", 64}, {"height", 64}}});
}

inline void DisableSystemsUi() {
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
}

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

}  // namespace SystemsTest
