#pragma once
// One line of the story on the play screen: the age, the text, and below
// them the effect text and the author when the plot has them. The line's
// height follows its text. A tap on the line is a tap on the story area of
// the open play screen.
//
//   line->plotDefine = plot;
//   line->ShowUI(PlotManager::Instance()->ParaStr);
#include <string>
#include <string_view>

#include "game/core/play/PlotShowing.h"
#include "game/core/plot/Plot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemMainPlot : public Engine::ComponentOf<ItemMainPlot> {
 public:
  ItemMainPlot() = default;
  ItemMainPlot(const ItemMainPlot&) = default;

  // Space under the story text: the margin and the attribute part.
  static constexpr float itemPosY = 60.0f;
  static constexpr float kTextMargin = 50.0f;

  // Fills the line from plotDefine, "{0}" of its text replaced by `param`.
  void ShowUI(std::string_view param);
  // The same from a line the game core described.
  void ShowLine(const ShownPlotLine& line);

  Engine::Ref<Engine::Button> buttonItem;
  const PlotDefine* plotDefine = nullptr;
  Engine::Ref<Engine::Text> textAge;
  Engine::Ref<Engine::Text> textContent;
  Engine::Ref<Engine::RectTransform> rectTextContent;
  Engine::Ref<Engine::SceneObject> goAttrRoot;
  Engine::Ref<Engine::RectTransform> rectAttrRoot;
  Engine::Ref<Engine::RectTransform> rectItem;
  Engine::Ref<Engine::Text> textAttr;
  Engine::Ref<Engine::Text> textAuthor;
  Engine::Vector2 itemSize{1030.0f, 216.0f};
  static void Register();

 protected:
  void Awake() override;
};

// Hops in place for as long as it lives (one hop a second by default).
class ItemJump : public Engine::ComponentOf<ItemJump> {
 public:
  ItemJump() = default;
  ItemJump(const ItemJump&) = default;
  float jumpPower = 20.0f;
  int numJumps = 10000;
  float duration = 10000.0f;
  static void Register();

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Bobs by `dest` and back, every `lastTime` seconds, for as long as it lives.
class ItemMove : public Engine::ComponentOf<ItemMove> {
 public:
  ItemMove() = default;
  ItemMove(const ItemMove&) = default;
  Engine::Vector3 dest{0.0f, 50.0f, 0.0f};
  float lastTime = 2.0f;
  static void Register();

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace App::Runtime::View
