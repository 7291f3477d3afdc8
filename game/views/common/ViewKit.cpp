/*
 * Gives screens one guarded way to open, close and query views by type, and to play sounds and
 * load item art. The view calls first ask for the registration and the UI manager, and answer
 * false when either is absent. Slow work runs as tasks: Open and the image loader forget theirs,
 * while OpenAsync lets its caller wait.
 */
#include "game/views/common/ViewKit.h"

#include <typeindex>

#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime::View::ViewKit {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewRegistry;

bool Open(std::type_index view, std::shared_ptr<ZEL::Core::UI::UIViewParam> param) {
  // Tested here as well as in OpenAsync because the toast belongs to this path; a missing manager
  // gives the same toast as an unregistered view.
  if (UIViewRegistry::Find(view) == nullptr || UIManager::Instance() == nullptr) {
    Toast(kNotOpenYet);
    return false;
  }
  // True means that the open was started, not that it succeeded: a later failure is logged in
  // OpenAsync and does not reach this caller.
  OpenAsync(view, std::move(param)).Forget();
  return true;
}

Engine::Task<bool> OpenAsync(std::type_index view, std::shared_ptr<ZEL::Core::UI::UIViewParam> param) {
  const auto* info = UIViewRegistry::Find(view);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) co_return false;
  try {
    auto opened = co_await ui->OpenView(info->type, std::move(param));
    co_return opened != nullptr;
  } catch (const std::exception& e) {
    Engine::Debug::LogError("screens: " + info->attribute.Name() + " did not open: " + e.what());
  }
  co_return false;
}

bool Close(std::type_index view) {
  UIManager* ui = UIManager::Instance();
  if (UIViewRegistry::Find(view) == nullptr || ui == nullptr) return false;
  return ui->CloseView(view);
}

bool IsOpen(std::type_index view) {
  UIManager* ui = UIManager::Instance();
  if (UIViewRegistry::Find(view) == nullptr || ui == nullptr) return false;
  const auto* views = ui->GetViews(view);
  // No list and an empty list both count as not open.
  return views != nullptr && !views->empty();
}

void PlaySound(std::string path) {
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  if (audio == nullptr) return;
  audio->PlayOneShot(std::move(path), nullptr, ZEL::Core::Audio::AudioLoadType::AA).Forget();
}

void PlayButtonSound() { PlaySound(kSound2); }

void LoadItemFrameAndIcon(Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality,
                          std::string atlas, std::string sprite) {
  using ZEL::Core::UI::Widgets::LoadSpriteHelper;
  // The lambda captures nothing and takes its data by value. Parameters are kept in the
  // coroutine's frame, while captures would be gone with the temporary lambda once the task first
  // suspends.
  [](Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality, std::string atlas,
     std::string sprite) -> Engine::Task<void> {
    auto bg = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
    if (Engine::Image* f = frame.Get()) LoadSpriteHelper::LoadSpriteByRes(f, bg);
    // The icon is looked up after the await, since the cell may have been destroyed meanwhile. An
    // empty sprite name leaves the icon untouched, with the frame already handled.
    if (icon.Get() == nullptr || sprite.empty()) co_return;
    auto loaded = co_await ZEL::Manager::ResManager::LoadSpriteAsync(atlas, sprite);
    if (Engine::Image* i = icon.Get()) LoadSpriteHelper::LoadSpriteByRes(i, loaded);
  }(std::move(frame), std::move(icon), quality, std::move(atlas), std::move(sprite))
      .Forget();
}

void Toast(const std::string& text) { Seams::Notices::Toast(text); }

GlobalUserData* Life() {
  UserDataManager* m = UserDataManager::Instance();
  // The raw pointer does not keep the life's data alive.
  return m != nullptr ? m->globalUserData.get() : nullptr;
}

}  // namespace App::Runtime::View::ViewKit
