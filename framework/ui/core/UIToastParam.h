#pragma once
// The request of one toast: which template, what text, where it starts, its
// colours, timing and sorting. A new object per toast; the defaults make the
// standard 2-second toast at the centre of the screen.
//
//   UIToastParam p("背包已满");
//   p.color = Engine::Color(1, 0.3f, 0.3f, 1);
//   UIManager::Instance()->ShowToast(p);
#include <memory>
#include <string>

#include "framework/ui/core/UILayer.h"
#include "platform/content/Assets.h"
#include "platform/math/Math.h"

namespace ZEL::Core::UI {

class UIToastParam {
 public:
  // screenPoint is the centre of the screen at the time the object is made.
  UIToastParam();
  explicit UIToastParam(std::string content);

  // Content key of the toast template; also the key of its pool.
  std::string assetName = "UIToast";
  std::string content;
  // Screen pixels.
  Engine::Vector2 screenPoint;
  Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Seconds of the rise-and-appear step, and the height it gains (UI units).
  float fadeinDuration = 0.5f;
  float fadeinOffset = 90.0f;
  // Seconds of the rise-and-vanish step, and the height above the start it ends at.
  float fadeoutDuration = 0.5f;
  float fadeoutOffset = 180.0f;
  // Seconds between the two steps.
  float stay = 1.0f;
  bool bgShow = true;
  // None keeps the template's backdrop sprite.
  std::shared_ptr<Engine::Sprite> bgSprite;
  Engine::Color bgColor{0.0f, 0.0f, 0.0f, 200.0f / 255.0f};
  UILayer sortingLayer = UILayer::UITips;
  int sortingOrder = 0;
};

}  // namespace ZEL::Core::UI
