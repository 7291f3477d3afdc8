/*
 * Drives a loading bar, a figure moving along it and a tip line from two sources. Callers report
 * progress through SetFill, which goes on to ShowFill; UpdateLoadingTime moves the same bar and
 * figure by game time instead. The routine checks at its start whether progress was reported,
 * through a flag and a counter that the reporting methods set.
 */
#include "framework/ui/widgets/UILoadingComponent.h"

#include <algorithm>

#include "platform/core/FrameDriver.h"
#include "platform/core/Transform.h"

namespace App::Runtime::View {

namespace {

void Show(Engine::SceneObject* o) {
  if (!Engine::IsNull(o)) o->SetActive(true);
}

}  // namespace

void UILoadingComponent::Awake() {
  if (!Engine::IsNull(AgeBtn)) AgeBtn->onClick().AddListener(Engine::Action(this, &UILoadingComponent::onClickAgeBtn));
  if (!Engine::IsNull(AgeCloseBtn)) {
    AgeCloseBtn->onClick().AddListener(Engine::Action(this, &UILoadingComponent::onClickAgeCloseBtn));
  }
  // A larger speedFactor slows the animation: 1 gives 0.3 and 2 gives 0.15. It must not be 0.
  if (!Engine::IsNull(animPersonBar)) animPersonBar->SetSpeed(0.3f / speedFactor);
  SetFillScale(0.0f);
  SetTextTips(_loadingTips);
  _totalSeconds = 2.0f;
}

void UILoadingComponent::VisitReferences(Engine::ReferenceVisitor& v) {
  v(siderFg);
  v(transBarPersonRoot);
  v(animPersonBar);
  v(textTipsDown);
  v(AgeBtn);
  v(AgeFitter);
  v(AgeCloseBtn);
}

void UILoadingComponent::SetFillScale(float value) {
  if (!Engine::IsNull(siderFg)) siderFg->transform()->SetLocalScale(Engine::Vector3(value, 1.0f, 1.0f));
}

void UILoadingComponent::SetPersonX(float progress) {
  if (Engine::IsNull(transBarPersonRoot)) return;
  const float c = std::clamp(progress, 0.0f, 1.0f);
  const float y = transBarPersonRoot->localPosition().y;
  // With the default ends, a progress of 0.5 gives -512 + 0.5 * 992 = -16. The local y is kept and
  // z is set to 0.
  transBarPersonRoot->SetLocalPosition(
      Engine::Vector3(minBarPersonPos + c * (maxBarPersonPos - minBarPersonPos), y, 0.0f));
}

void UILoadingComponent::SetFill(float value, const std::string& info) {
  _isFirstRequest = true;
  ShowFill(value, info);
}

void UILoadingComponent::ShowFill(float value, const std::string& info) {
  SetFillScale(value);
  SetPersonX(value);
  SetTextTips("资源加载中：" + info);
  // The threshold lies below 1, so 0.995 already counts as complete; this tip then replaces the
  // one written just above.
  if (value >= 0.99f) {
    if (!Engine::IsNull(animPersonBar)) animPersonBar->sceneObject()->SetActive(false);
    SetTextTips("资源加载完成");
  }
  // A direct call to ShowFill leaves the first-request flag alone, but this count also keeps the
  // timed fill from starting.
  _callSetFill += 1;
}

void UILoadingComponent::SetTextTips(const std::string& msg) {
  if (!Engine::IsNull(textTipsDown)) textTipsDown->SetText(msg);
}

void UILoadingComponent::ShowUI() {
  if (!Engine::IsNull(textTipsDown)) Show(textTipsDown->sceneObject());
  if (!Engine::IsNull(siderFg)) Show(siderFg->sceneObject());
  if (!Engine::IsNull(transBarPersonRoot)) Show(transBarPersonRoot->sceneObject());
  for (const char* name : {"SliderBg", "TextTipsUp"}) {
    // Found by name under this object; a child that is missing is skipped.
    if (Engine::Transform* child = transform()->Find(name)) Show(child->sceneObject());
  }
}

Engine::Routine UILoadingComponent::UpdateLoadingTime() {
  if (_isFirstRequest || _callSetFill != 0) {
    co_yield nullptr;
    co_return;
  }
  // The elapsed time is a member and is not reset here, so a later run goes on from where the last
  // one stopped, and does nothing once the total is reached.
  while (_curWaitSeconds < _totalSeconds) {
    _curWaitSeconds += Engine::Time::deltaTime();
    const float r = _curWaitSeconds / _totalSeconds;
    SetFillScale(r);
    co_yield nullptr;
    // Runs when the routine resumes, so the figure follows one step behind the bar.
    SetPersonX(r);
  }
}

void UILoadingComponent::onClickAgeBtn() { Show(AgeFitter.Get()); }

void UILoadingComponent::onClickAgeCloseBtn() {
  if (!Engine::IsNull(AgeFitter)) AgeFitter->SetActive(false);
}

}  // namespace App::Runtime::View
