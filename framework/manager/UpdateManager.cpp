/*
 * Forwards listener calls to the UpdateManager instance, which holds a separate list for each kind
 * of update. A callback must be removed through the function that matches the one that added it.
 */
#include "framework/manager/UpdateManager.h"

namespace ZEL::Manager {

void MonoUpdateProviderExtension::AddUpdateListener(const void*, Engine::Action callback) {
  // Instance can be null while the application quits, so the result is tested before use.
  if (auto* m = UpdateManager::Instance()) m->AddUpdateListener(std::move(callback));
}
void MonoUpdateProviderExtension::RemoveUpdateListener(const void*, const Engine::Action& callback) {
  // Removal goes by equality, so a new delegate naming the same object and method will do.
  if (auto* m = UpdateManager::Instance()) m->RemoveUpdateListener(callback);
}
void MonoUpdateProviderExtension::AddLateUpdateListener(const void*, Engine::Action callback) {
  if (auto* m = UpdateManager::Instance()) m->AddLateUpdateListener(std::move(callback));
}
void MonoUpdateProviderExtension::RemoveLateUpdateListener(const void*, const Engine::Action& callback) {
  if (auto* m = UpdateManager::Instance()) m->RemoveLateUpdateListener(callback);
}
void MonoUpdateProviderExtension::AddFixedUpdateListener(const void*, Engine::Action callback) {
  if (auto* m = UpdateManager::Instance()) m->AddFixedUpdateListener(std::move(callback));
}
void MonoUpdateProviderExtension::RemoveFixedUpdateListener(const void*, const Engine::Action& callback) {
  if (auto* m = UpdateManager::Instance()) m->RemoveFixedUpdateListener(callback);
}

}  // namespace ZEL::Manager
