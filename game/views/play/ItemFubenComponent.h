#pragma once
// One dungeon button of the play screen: it follows the status of its
// dungeon kind (locked, enterable, inside, all passed) through the status
// callback of the plot engine, and sets its enter button, lock mark,
// animation and icon from it. Inside a dungeon of a chapter life the play
// screen's background takes the dungeon's layers.
//
//   GFFuben->Init(FubenType::GF);   // at each showing of the play screen
//   GFFuben->Clear();               // when the screen closes
#include <functional>
#include <string>

#include "App/Config/Gen/Types.h"
#include "game/core/dungeon/FuBenCtrl.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemFubenComponent : public Engine::ComponentOf<ItemFubenComponent> {
 public:
  ItemFubenComponent() = default;
  ItemFubenComponent(const ItemFubenComponent& other);

  // Sprite keys "Atlas/Name": the icon while not every dungeon of the kind
  // is passed, and after.
  std::string SPFuBenNor;
  std::string SPFuBenPass;
  Engine::Ref<Engine::Button> BtnFuben;
  Engine::Ref<Engine::Button> BtnFuben2;
  Engine::Ref<Engine::SceneObject> kSkeletonFuben;
  Engine::Ref<Engine::SceneObject> ObjFunBenLock;
  Engine::Ref<Engine::Image> imgIcon;
  // The background layers while inside: a texture key and a sprite key.
  std::string SPBGFar;
  std::string SPBGNear;
  Engine::Ref<Engine::SceneObject> kSceneFuben;

  // Binds the button to a dungeon kind and shows its current status.
  void Init(::cfg::FubenType type);
  void UpdateState(FuBenStatus status);
  // Stops following the status.
  void Clear();

  ::cfg::FubenType BindFubenType() const { return _bindFubenType; }
  // The status shown last.
  FuBenStatus ShownStatus() const { return _shown; }
  // Called when the status turns ING in a chapter life: the dungeon's
  // background layers (the play screen sets it).
  std::function<void(const std::string& far, const std::string& near)> OnEnterBackground;
  static void Register();

 protected:
  void OnDestroy() override { Clear(); }

 private:
  void SetIcon(const std::string& key);

  ::cfg::FubenType _bindFubenType{};
  bool _registered = false;
  FuBenStatus _shown = FuBenStatus::UNKNOW;
};

}  // namespace App::Runtime::View
