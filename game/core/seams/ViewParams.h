#pragma once
// The opening arguments of the screens the game core opens. The screens are
// built above the game core (game/views, game/systems) and take these as
// their parameters; the game core reaches them through ScreenSeams.h.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/ui/core/UIViewParam.h"

namespace App::Runtime {
class Item;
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
  bool IsDeadNatual = false;  // the life ran out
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

// The rewards dialog: lists items (ids without an Item row are skipped),
// adds them to the inventory when IsAddItems, sorts them by quality
// (highest first) when IsSort, and calls CallBack once when it closes.
class GainsDialogViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // Item id and count, in the order given.
  std::vector<std::pair<std::int32_t, std::int32_t>> items;
  std::function<void()> CallBack;
  bool IsAddItems = true;
  std::vector<std::pair<std::int32_t, std::int32_t>> RewardList;
  bool IsSort = true;
};

}  // namespace App::Runtime::View
