#pragma once
// The view manager over the project's templates (content/ui) for the tests
// of the systems' dialogs, with the sprites they load: the quality frames of
// "CommonAtlas", an icon atlas and the large pictures "Da_<id>".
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
  // (Frame driver and world are the fixture's.)
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
  Engine::Screen::SetResolution(1080, 2160);
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  nlohmann::json frames = nlohmann::json::array();
  for (const char* prefix : {"ItemFrame_1_", "ItemFrame_2_", "Ty_Frame_1_", "Piece_1_"})
    for (int q = 1; q <= 4; ++q) frames.push_back({{"name", prefix + std::to_string(q)}, {"width", 8}, {"height", 8}});
  // The sample template's panel and button (stand-in views are built from it).
  for (const char* name : {"Panel_Popup", "Btn_Common"}) frames.push_back({{"name", name}, {"width", 8}, {"height", 8}});
  Engine::ContentLoader::AddEntry({"CommonAtlas", "atlas", "", "content", {}, {{"sprites", frames}}});
  Engine::ContentLoader::AddEntry(
      {"ItemAtlas", "atlas", "", "content", {}, {{"sprites", {{{"name", "gui_xinniang"}, {"width", 8}, {"height", 8}}}}}});
  for (int id : largePictures)
    Engine::ContentLoader::AddEntry(
        {"Da_" + std::to_string(id), "sprite", "", "content", {}, {{"width", 64}, {"height", 64}}});
}

inline void DisableSystemsUi() {
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
}

inline std::string SpriteName(const std::shared_ptr<Engine::Image>& image) {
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
