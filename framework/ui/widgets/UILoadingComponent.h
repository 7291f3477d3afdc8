#pragma once
// A loading screen: a bar whose fill grows along its local x scale, a small
// walking figure that moves from minBarPersonPos to maxBarPersonPos with the
// progress, a tip line, and an age-rating notice opened and closed by two
// buttons. A caller reports progress with SetFill; when nobody does, the
// UpdateLoadingTime routine fills the bar over two seconds of game time.
//
//   loading->SetFill(0.5f, "12/30");   // fill half, tip 资源加载中：12/30
#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/render/Renderers.h"
#include "platform/tasks/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

class UILoadingComponent : public Engine::ComponentOf<UILoadingComponent> {
 public:
  UILoadingComponent() = default;
  UILoadingComponent(const UILoadingComponent&) = default;

  // Set on the template.
  Engine::Ref<Engine::Image> siderFg;
  Engine::Ref<Engine::Transform> transBarPersonRoot;
  Engine::Ref<Engine::Animator> animPersonBar;
  Engine::Ref<Engine::Text> textTipsDown;
  Engine::Ref<Engine::Button> AgeBtn;
  Engine::Ref<Engine::SceneObject> AgeFitter;
  Engine::Ref<Engine::Button> AgeCloseBtn;
  float minBarPersonPos = -512.0f;
  float maxBarPersonPos = 480.0f;
  float speedFactor = 1.0f;

  // A caller's progress report: from now on the fallback fill stays off.
  void SetFill(float value, const std::string& info);
  // Fill scale = value (not limited); the figure follows the value limited
  // to 0..1; at 0.99 and above the figure's animation hides and the tip
  // reads 资源加载完成.
  void ShowFill(float value, const std::string& info);
  void SetTextTips(const std::string& msg);
  // Shows the tip line, the fill, the figure and the children "SliderBg"
  // and "TextTipsUp".
  void ShowUI();
  // The fallback fill over two seconds of game time; ends at once when
  // progress has been reported.
  Engine::Routine UpdateLoadingTime();

  void onClickAgeBtn();
  void onClickAgeCloseBtn();

  int callSetFill() const { return _callSetFill; }
  bool isFirstRequest() const { return _isFirstRequest; }

  void VisitReferences(Engine::ReferenceVisitor& v) override;

 protected:
  void Awake() override;

 private:
  void SetFillScale(float value);
  void SetPersonX(float progress);

  std::string _loadingTips = "正在聚集灵气…";
  int _callSetFill = 0;
  bool _isFirstRequest = false;
  float _totalSeconds = 2.0f;
  float _curWaitSeconds = 0.0f;
};

}  // namespace App::Runtime::View
