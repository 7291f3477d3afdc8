#pragma once
// The elixir panel of the player level screen: a held-item grid
// (common/HeldItemGrid.h) of the level elixirs held (ElixirData rows), one
// ElixirHolder per visible cell. Each cell's use button (ElixirButtonHelper)
// spends one elixir on a tap and, while held past the long press, one at
// most every btnSoulInterval of real time; the item store is saved when a
// hold ends.
//
// Template: {"type": "VitalElixirScrollView", "list": "<object with the
// ListView>"}; the ListView's cell template carries an ElixirHolder (its
// elements ElixirName, ElixirBG, ElixirBG/Elixir, ElixirBG/ElixirNum and
// ExpValue declared), an ElixirButtonHelper and a ButtonLongPressUpSound on
// its root.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "game/views/common/HeldItemGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

class VitalSpiritView;

struct ElixirData {
  std::int32_t elixirID = 0;
  ::cfg::TypeQuality quality{};
  std::int32_t elixirCount = 0;
};

class ElixirButtonHelper : public Engine::ComponentOf<ElixirButtonHelper, HeldItemButton> {
 public:
  static constexpr float btnSoulInterval = 0.05f;

  ElixirButtonHelper() : ComponentOf(btnSoulInterval, true) {}

  // The screen that registered it.
  std::weak_ptr<VitalSpiritView> screen;

 protected:
  // Uses one elixir on the open player level screen.
  void Use() override;
  // The panel is built again without the elixir.
  void RunOut() override;
};

class ElixirHolder : public Engine::ComponentOf<ElixirHolder, HeldItemCell<ElixirButtonHelper>> {
 public:
  void Fill(const ElixirData& row);
};

class VitalElixirScrollView : public Engine::ComponentOf<VitalElixirScrollView, HeldItemGrid<ElixirData, ElixirHolder>> {
 public:
  static void Register();
};

}  // namespace App::Runtime::View
