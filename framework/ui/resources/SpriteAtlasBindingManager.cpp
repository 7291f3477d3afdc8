/*
 * Passes requests for a sprite atlas, named by a tag, on to ResManager. Request hands the tag and
 * callback to the listeners in one shared list; the manager component is in that list while
 * enabled and answers by loading the atlas with the tag as its key. OnInitialized creates the
 * component, and without a listener a request is turned down.
 */
#include "framework/ui/resources/SpriteAtlasBindingManager.h"

#include "framework/manager/PersistentManager.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Manager {

using namespace Engine;

DelegateList<const std::string&, const SpriteAtlasRequests::Callback&>& SpriteAtlasRequests::AtlasRequested() {
  static DelegateList<const std::string&, const Callback&> list;
  return list;
}

bool SpriteAtlasRequests::Request(const std::string& tag, const Callback& callback) {
  auto& list = AtlasRequested();
  // False means the callback will not be called; true says only that the request was passed on.
  if (list.Count() == 0) return false;
  list.Invoke(tag, callback);
  return true;
}

Engine::Ref<SpriteAtlasBindingManager> SpriteAtlasBindingManager::_instance;

SpriteAtlasBindingManager* SpriteAtlasBindingManager::Instance() { return _instance.Get(); }

void SpriteAtlasBindingManager::OnInitialized() {
  // Static, so repeated calls register one hook.
  static const Engine::ResetHook reset([] {
    _instance.Reset();
    SpriteAtlasRequests::AtlasRequested().Clear();
  });
  // Keeps a second call from adding a second listener.
  if (Instance() != nullptr) return;
  if (PersistentManager::Instance() == nullptr) PersistentManager::Init();
  auto object = SceneObject::Create("SpriteAtlasBindingManager");
  _instance = object->AddComponent<SpriteAtlasBindingManager>();
  object->transform()->SetParent(PersistentManager::Instance()->transform());
}

void SpriteAtlasBindingManager::RequestAtlas(const std::string& atlasName, const SpriteAtlasRequests::Callback& callback) {
  ResManager::LoadAssetAsync<SpriteAtlas>(atlasName, callback);
}

void SpriteAtlasBindingManager::OnEnable() {
  SpriteAtlasRequests::AtlasRequested().Add({this, &SpriteAtlasBindingManager::RequestAtlas});
}

void SpriteAtlasBindingManager::OnDisable() {
  SpriteAtlasRequests::AtlasRequested().Remove({this, &SpriteAtlasBindingManager::RequestAtlas});
}

}  // namespace ZEL::Manager
