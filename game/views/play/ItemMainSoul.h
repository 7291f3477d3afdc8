#pragma once
// The soul places of the play screen: 14 places (ItemMainSoulPlace), each
// locked until the hero reaches the period of its EquipUnLock row, and the
// soul widget shown in an unlocked place (ItemMainSoul: icon, quality
// frame, persistent level, the stars of the life).
//
//   place->idPlace = 3;
//   place->ShowPlaceUI();            // locked or unlocked from the period now
//   soul->Data = row; soul->ShowUI();
//
// A tap on a locked place toasts "到<period>解锁"; a tap on a soul opens its
// detail screen (SoulDetailedView, iType 2). Main thread only.
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemMainSoul : public Engine::ComponentOf<ItemMainSoul> {
 public:
  ItemMainSoul() = default;
  ItemMainSoul(const ItemMainSoul&) = default;

  const ::cfg::GeneralSoul::SoulBaseCfg* Data = nullptr;
  Engine::Ref<Engine::Button> buttonTreasue;  // (sic)
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> Num;
  Engine::Ref<Engine::Image> imageFrame;
  std::vector<Engine::Ref<Engine::SceneObject>> listStar;

  // Binds the tap (once the widget is made).
  void Bind();
  // Redraws icon, frame, level and stars (the sprites load later).
  void ShowUI();
  void OnButtonTreasureClick();
  // The star marks shown.
  int ShownStars() const;
  static void Register();

 private:
  static Engine::Task<void> LoadSprites(Engine::Ref<ItemMainSoul> self);
};

class ItemMainSoulPlace : public Engine::ComponentOf<ItemMainSoulPlace> {
 public:
  ItemMainSoulPlace() = default;
  ItemMainSoulPlace(const ItemMainSoulPlace&) = default;

  std::int32_t idPlace = 0;
  Engine::Ref<ItemMainSoul> itemMainTreasure;
  bool isUnLock = false;
  bool isOccupy = false;
  Engine::Ref<Engine::SceneObject> goRootLock;
  Engine::Ref<Engine::SceneObject> goRootUnLock;
  Engine::Ref<Engine::SceneObject> Iamge;  // (sic)
  Engine::Ref<Engine::Button> buttonLock;
  const ::cfg::UnLock::TreasureUnLock* unlockDefine = nullptr;

  void Bind();
  void ShowPlaceUI();
  void OnButtonLockClick();

  static void Register();
};

}  // namespace App::Runtime::View
