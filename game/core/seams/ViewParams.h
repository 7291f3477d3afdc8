#pragma once
// The opening arguments of the screens the game core opens. The screens are
// built above the game core (game/views, game/systems) and take these as
// their parameters; the game core reaches them through ScreenSeams.h.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIViewParam.h"

namespace App::Runtime {
class Item;
}

namespace cfg::Plot {
class PlotDefine;
}

namespace App::Runtime::View {

// The play screen.
class MainViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  MainViewParam() = default;
  explicit MainViewParam(bool isCache) : IsCache(isCache) {}
  // A resumed life (its state came from the per-run save).
  bool IsCache = false;
};

// The end-of-life screen.
class FinishViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  bool IsSucc = false;        // the story ended in success
  bool IsDeadNatual = false;  // (sic) the life ran out
  bool IsShowTips = false;
};

// The question whether to spend an item (the skip-ad card): its texts, the
// item and count held, confirm and close. Either button then closes it.
class UseItemViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string Title;
  std::string Content;
  // The item held when the question opened (valid within that frame).
  ::App::Runtime::Item* item = nullptr;
  std::function<void()> ActionSure;
  std::function<void()> ActionCancel;
};

// One row of the rewards dialog: an item, its count and its quality (0
// where a caller leaves it unset, which sorts below every quality).
struct ItemGainsData {
  std::int32_t itemID = 0;
  std::int32_t itemCount = 0;
  ::cfg::TypeQuality quality{};

  friend bool operator==(const ItemGainsData&, const ItemGainsData&) = default;
};

// The rewards dialog: lists items (ids without an Item row are skipped),
// adds them to the inventory when IsAddItems, sorts them by quality
// (highest first) when IsSort, and calls CallBack once when it closes.
class GainsDialogViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // Item id and count, in the order given.
  std::vector<std::pair<std::int32_t, std::int32_t>> items;
  std::function<void()> CallBack;
  bool IsAddItems = true;
  // Rows given ready-made, shown before those of `items`.
  std::vector<ItemGainsData> RewardList;
  bool IsSort = true;
};

// The choice popup of a plot event: one option per entry of ListEvent (the
// next plot), with the text at the same position of ListEventContent.
class SelectEventViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // The plot whose choice this is (a configuration row).
  const ::cfg::Plot::PlotDefine* plotDefine = nullptr;
  std::vector<std::int32_t> ListEvent;
  std::vector<std::string> ListEventContent;
};

// The draw-card shop of a plot event.
class BuyItemViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string title;
  // [0] the plot after a purchase, [1] the plot when the player leaves.
  std::vector<std::int32_t> plots;
  // An offer given by the opener; empty: the shop draws its own.
  std::vector<std::int32_t> itemsID;
  // "Soul", "Consumable" or "Treasure".
  std::string itemType;
  std::string giveupDialogInfo;
};

// The death-by-plot screen.
class TimeLapseViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // The plot that kills the hero (a configuration row).
  const ::cfg::Plot::PlotDefine* PlotDefine = nullptr;
};

// The immortal path's offer screen: the talent on offer and the stage
// offered.
class ImmortalSelectTalentViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t talentID = 0;
  const ::cfg::Immortal::ImmortalCfg* immortalCfg = nullptr;
};

}  // namespace App::Runtime::View
