#pragma once
// The goods list of the end-of-life screens: one row (GoodsItemHolder, a
// copy of the row template) per SVec2 (item id, count) under `content`.
// A row shows the item's icon on its quality frame, the count, the piece
// marker for soul pieces, and its icon opens the item tip.
//
// Template: {"type": "FinishGoodsScrollView", "content": "Viewport/Content",
//            "cellTemplate": "Viewport/Content/Cell"} with the row template
// inactive and carrying a GoodsItemHolder.
#include <vector>

#include "framework/ui/widgets/SVec2.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::SVec2;

class GoodsItemHolder : public Engine::ComponentOf<GoodsItemHolder> {
 public:
  GoodsItemHolder() = default;
  // A copy carries the elements (remapped to its own), not the row shown.
  GoodsItemHolder(const GoodsItemHolder& other)
      : ComponentOf(other),
        imgIcon(other.imgIcon),
        imgBG(other.imgBG),
        textNum(other.textNum),
        tipBtn(other.tipBtn),
        suiPianImage(other.suiPianImage) {}

  Engine::Ref<Engine::Image> imgIcon;
  Engine::Ref<Engine::Image> imgBG;
  Engine::Ref<Engine::Text> textNum;
  Engine::Ref<Engine::Button> tipBtn;
  Engine::Ref<Engine::Image> suiPianImage;

  void ShowUI(const SVec2& row);
  const SVec2& Row() const { return _row; }

 private:
  static Engine::Task<void> LoadAsync(Engine::Ref<GoodsItemHolder> self, SVec2 row);
  SVec2 _row;
};

class FinishGoodsScrollView : public Engine::ComponentOf<FinishGoodsScrollView> {
 public:
  FinishGoodsScrollView() = default;
  FinishGoodsScrollView(const FinishGoodsScrollView& other)
      : ComponentOf(other), content(other.content), cellTemplate(other.cellTemplate) {}

  Engine::Ref<Engine::RectTransform> content;
  Engine::Ref<GoodsItemHolder> cellTemplate;

  void SetItems(std::vector<SVec2> rows);
  const std::vector<SVec2>& Data() const { return _data; }
  std::vector<GoodsItemHolder*> Cells() const;

  static void Register();

 private:
  std::vector<SVec2> _data;
  std::vector<Engine::Ref<GoodsItemHolder>> _cells;
};

}  // namespace App::Runtime::View
