#pragma once
// Late binding of sprite atlases: when something shows a sprite of an atlas
// that is not loaded yet, it asks for the atlas by name, and the binding
// loads it through the resource manager's shared tables and hands it back.
//
// The engine layer has no such notification of its own, so
// SpriteAtlasRequests stands in for it: whoever needs an atlas raises
// Request(tag, callback), and the listeners (the binding) answer through the
// callback, at once when the atlas is loaded, otherwise when its load ends.
#include <functional>
#include <memory>
#include <string>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ZEL::Manager {

class SpriteAtlasRequests {
 public:
  using Callback = std::function<void(std::shared_ptr<Engine::SpriteAtlas>)>;
  static Engine::DelegateList<const std::string&, const Callback&>& AtlasRequested();
  // Asks the listeners for the atlas tagged `tag`; false when nobody listens
  // (the callback is then not called).
  static bool Request(const std::string& tag, const Callback& callback);
};

class SpriteAtlasBindingManager : public Engine::ComponentOf<SpriteAtlasBindingManager> {
 public:
  // Start-up hook, run once before the first scene loads: creates the
  // persistent root when needed and the "SpriteAtlasBindingManager" object
  // under it. Later calls do nothing while that object lives.
  static void OnInitialized();
  // The live binding, or none.
  static SpriteAtlasBindingManager* Instance();

  // Loads the atlas under its name and calls back with it (none on failure).
  void RequestAtlas(const std::string& atlasName, const SpriteAtlasRequests::Callback& callback);

  void OnEnable() override;
  void OnDisable() override;

 private:
  static Engine::Ref<SpriteAtlasBindingManager> _instance;
};

}  // namespace ZEL::Manager
