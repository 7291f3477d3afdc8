#pragma once
// The elixir panel of the player level screen: a virtualised grid of the
// level elixirs held (ElixirData rows), one ElixirHolder per visible cell.
// Each cell's use button (ElixirButtonHelper) spends one elixir on a tap and,
// while held past the long press, one at most every btnSoulInterval of real
// time; the item store is saved when a hold ends.
//
// Template: {"type": "VitalElixirScrollView", "list": "<object with the
// ListView>"}; the ListView's cell template carries an ElixirHolder, an
// ElixirButtonHelper and a ButtonLongPressUpSound on its root, and the
// children ElixirName, ElixirBG, ElixirBG/Elixir, ElixirBG/ElixirNum and
// ExpValue.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "game/views/common/HoldRepeat.h"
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

class ElixirButtonHelper : public Engine::ComponentOf<ElixirButtonHelper> {
 public:
  static constexpr float btnSoulInterval = 0.05f;

  ElixirButtonHelper() = default;
  ElixirButtonHelper(const ElixirButtonHelper& other) : ComponentOf(other) {}

  std::int32_t itemID = 0;
  std::int32_t itemCount = 0;
  Engine::Ref<Engine::Text> ItemCountText;
  Engine::Ref<ZEL::Core::UI::Widgets::ButtonLongPressUpSound> longPress;
  // The screen that registered it (for its destruction).
  std::weak_ptr<VitalSpiritView> screen;

  // Binds the tap (the long press's own click: a hold's release gives none).
  void Bind();
  // Uses one elixir on the open player level screen.
  void OnUseItemClick();
  // Once a frame while registered with the screen.
  void UpdatePress();
  // Ends a hold in progress with its save.
  void StopHold();
  bool Holding() const { return _repeat.Repeating(); }

  void VisitReferences(Engine::ReferenceVisitor& v) override {
    v(longPress);
  }

 protected:
  void OnDestroy() override;

 private:
  HoldRepeat _repeat{btnSoulInterval};
  bool _bound = false;
};

class ElixirHolder : public Engine::ComponentOf<ElixirHolder> {
 public:
  ElixirHolder() = default;
  ElixirHolder(const ElixirHolder& other) : ComponentOf(other) {}

  Engine::Ref<Engine::Text> elixirName;
  Engine::Ref<Engine::Image> elixirBG;
  Engine::Ref<Engine::Image> elixirIcon;
  Engine::Ref<Engine::Text> elixirNum;
  Engine::Ref<Engine::Text> elixirExp;
  Engine::Ref<ElixirButtonHelper> buttonHelper;

  void Bind();
  void Fill(const ElixirData& row);

  void VisitReferences(Engine::ReferenceVisitor& v) override {
    v(elixirName);
    v(elixirBG);
    v(elixirIcon);
    v(elixirNum);
    v(elixirExp);
    v(buttonHelper);
  }
};

class VitalElixirScrollView : public Engine::ComponentOf<VitalElixirScrollView> {
 public:
  VitalElixirScrollView() = default;
  VitalElixirScrollView(const VitalElixirScrollView& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;
  // Called with each cell as it is filled (the screen registers its button).
  std::function<void(ElixirHolder&)> onFilled;

  void SetItems(std::vector<ElixirData> rows);
  // Shows no cell.
  void Clear();
  const std::vector<ElixirData>& Data() const { return _data; }
  // The cells showing a row, in row order.
  std::vector<ElixirHolder*> Shown() const;

  static void Register();

 private:
  void Hook();
  std::vector<ElixirData> _data;
  bool _hooked = false;
};

}  // namespace App::Runtime::View
