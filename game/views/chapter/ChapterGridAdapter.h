#pragma once
// The chapter grid on a virtualised list: the cells (MyGridItemViewsHolder
// on each copy of the list's cell template) exist only for the chapters in
// view and are filled through UpdateViews as they scroll in. SetItems
// replaces the items; SmoothScrollTo brings a chapter to the viewport's
// start.
//
// Template: {"type": "ChapterGridAdapter", "list": "Scroll"} where "Scroll"
// holds the ScrollRect and a ListView whose (inactive) cell template
// carries a MyGridItemViewsHolder. A shown cell is named "Cell<item>".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/chapter/ChapterManagerSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

// One cell of the chapter grid: the elements found by their paths when the
// cell is built, filled from a ChapterGridInfo.
class MyGridItemViewsHolder : public Engine::ComponentOf<MyGridItemViewsHolder> {
 public:
  static constexpr const char* kSkipsUsedUp = "扫荡次数已用尽";
  static constexpr const char* kSkipAd = "广告点10";


  Engine::Ref<Engine::Image> ChapterTitleImage;
  Engine::Ref<Engine::Text> ChapterBrief;
  Engine::Ref<Engine::Button> SkipButton;
  Engine::Ref<Engine::Text> SkipCountText;
  Engine::Ref<Engine::Transform> SkipLock;
  Engine::Ref<Engine::Transform> AdIcon;
  Engine::Ref<Engine::Button> EntryButton;
  Engine::Ref<Engine::Transform> LockMask;
  Engine::Ref<Engine::Text> HintText;
  Engine::Ref<Engine::Image> MaterialContainer;

  void UpdateViews(const ChapterGridInfo& model);
  // The chapter shown (0 before the first fill).
  std::int32_t ChapterId() const { return _chapterId; }

  static void OnEntryButtonClick(std::int32_t chapterId, std::int32_t difficulty);
  static void OnSkipButtonClick(std::int32_t chapterId, std::int32_t difficulty);
  static void OnSkipLockButtonClick(std::int32_t chapterId);

 private:
  std::int32_t _chapterId = 0;
  std::uint64_t _fills = 0;
};

class ChapterGridAdapter : public Engine::ComponentOf<ChapterGridAdapter> {
 public:
  ChapterGridAdapter() = default;
  ChapterGridAdapter(const ChapterGridAdapter& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  void SetItems(std::vector<ChapterGridInfo> items);
  const std::vector<ChapterGridInfo>& Items() const { return _items; }
  // The shown cell of an item, or none.
  MyGridItemViewsHolder* ShownCell(int item) const;
  // The shown cells in item order (those scrolled out are not there).
  std::vector<MyGridItemViewsHolder*> Cells() const;
  // Scrolls so that the item's cell starts at the viewport's start, over
  // `duration` seconds; does nothing while a scroll runs.
  void SmoothScrollTo(int item, float duration);
  // The item the last scroll went to (-1 before any).
  int ScrollTarget() const { return _scrollTarget; }

  static void Register();

 private:
  void Hook();
  std::vector<ChapterGridInfo> _items;
  bool _hooked = false;
  int _scrollTarget = -1;
};

}  // namespace App::Runtime::View
