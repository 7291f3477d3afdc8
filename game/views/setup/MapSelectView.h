#pragma once
// The choice among three maps, straight into the play screen. No rule of
// the game opens a map: the three are locked for good, drawn in the lock
// colour with their lock shown, and a tap toasts the text of the Lock row
// of the life's difficulty. An open map would reset the life's plots and
// open the play screen. Opened by its type; no screen of the game opens it.
#include <array>
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// What a map would seed the life with (not used while maps stay locked).
class ItemMapTemp : public Engine::ComponentOf<ItemMapTemp> {
 public:
  ItemMapTemp() = default;
  ItemMapTemp(const ItemMapTemp&) = default;
  std::int32_t Year = 200;
  std::int32_t RolePlace = 2001;
  std::int32_t PlotIndex = 1;
};

class MapSelectViewController : public Engine::ComponentOf<MapSelectViewController, ZEL::Core::UI::UIController> {
 public:
  MapSelectViewController() = default;
  MapSelectViewController(const MapSelectViewController&) = default;

  Engine::Ref<Engine::Button> button1, button2, button3;
  Engine::Ref<Engine::Image> Image1, Image2, Image3;
  Engine::Ref<Engine::Image> Lock1, Lock2, Lock3;

  static void Register();
};

class MapSelectView : public ZEL::Core::UI::ViewOf<MapSelectViewController> {
 public:
  static constexpr Engine::Color kColorLock{0.0f, 0.0f, 0.0f, 210.0f / 255.0f};

  // A tap on map n (1 to 3).
  void OnMapClick(int map);
  bool IsMapOpen(int map) const;

 protected:
  void OnCreate() override;

 private:
  void SelectMap(bool isOpen, const Engine::Ref<Engine::Button>& button);

  std::int32_t _map1LockID = 201, _map2LockID = 202, _map3LockID = 203;
  bool _isMap1Open = false, _isMap2Open = false, _isMap3Open = false;
};

}  // namespace App::Runtime::View
