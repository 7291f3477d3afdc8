#pragma once
// One cell of the rewards grid: the item's frame and icon by quality, its
// name in the quality colour, its count, the piece tag of souls, and a tip
// button that opens the item tooltip. It finds its elements by the child
// names of the cell template when it wakes: "Title", "BG", "Icon" (with the
// tip button), "Num" and "XTag".
#include <cstdint>
#include <memory>

#include "game/systems/views/gains/ItemGainsData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemGainsHolder : public Engine::ComponentOf<ItemGainsHolder> {
 public:
  ItemGainsHolder() = default;
  // A copy finds its own elements when it wakes.
  ItemGainsHolder(const ItemGainsHolder& other) : ComponentOf(other) {}

  // Where the tooltip of a cell opens.
  static constexpr float kTipY = 150.0f;

  // Binds the elements from the child names (done when it wakes).
  void CollectViews();
  // Fills the cell with the row; the frame, icon and piece tag load
  // afterwards (the piece tag first, for souls).
  void UpdateViews(const ItemGainsData& data);

  // The row shown last, and the fill in progress or done last.
  const ItemGainsData& Data() const { return _data; }
  const Engine::Task<void>& FillTask() const { return _fill; }

  Engine::Ref<Engine::Text> itemTitle;
  Engine::Ref<Engine::Image> itemBG;
  Engine::Ref<Engine::Image> itemIcon;
  Engine::Ref<Engine::Text> itemNum;
  Engine::Ref<Engine::Button> TipBtn;
  Engine::Ref<Engine::Image> tagImage;

  static void Register();

 protected:
  void Awake() override { CollectViews(); }

 private:
  static Engine::Task<void> Fill(Engine::Ref<ItemGainsHolder> self, std::uint64_t version, ItemGainsData data);
  static Engine::Task<void> SetFrame(Engine::Ref<ItemGainsHolder> self, std::uint64_t version, int quality);

  ItemGainsData _data;
  std::uint64_t _version = 0;
  Engine::Task<void> _fill;
};

}  // namespace App::Runtime::View
