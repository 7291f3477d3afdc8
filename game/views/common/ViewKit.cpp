#include "game/views/common/ViewKit.h"

#include <typeindex>

#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "platform/core/Log.h"

namespace App::Runtime::View::ViewKit {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewRegistry;

bool OpenByName(std::string_view viewName, std::shared_ptr<ZEL::Core::UI::UIViewParam> param) {
  const auto* info = UIViewRegistry::FindByName(viewName);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) {
    Toast(kNotOpenYet);
    return false;
  }
  ui->OpenView(info->type, std::move(param)).Forget();
  return true;
}

bool CloseByName(std::string_view viewName) {
  const auto* info = UIViewRegistry::FindByName(viewName);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) return false;
  return ui->CloseView(info->type);
}

bool IsOpenByName(std::string_view viewName) {
  const auto* info = UIViewRegistry::FindByName(viewName);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) return false;
  const auto* views = ui->GetViews(info->type);
  return views != nullptr && !views->empty();
}

void PlaySound(std::string path) {
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  if (audio == nullptr) return;
  audio->PlayOneShot(std::move(path), nullptr, ZEL::Core::Audio::AudioLoadType::AA).Forget();
}

void PlayButtonSound() { PlaySound(kSound2); }

void Toast(const std::string& text) { Seams::Notices::Toast(text); }

}  // namespace App::Runtime::View::ViewKit
