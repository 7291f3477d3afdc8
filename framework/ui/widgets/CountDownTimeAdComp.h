#pragma once
// A reward button with a cooldown (a rewarded-ad button, typically). Every
// second of game time it asks checkFunc how many seconds are left: while
// some are, the face is greyed, the ready content "Active" is hidden and
// "TextTime" shows the time left (01h02m05s, 00m59s); once none are, the
// ready content shows and a click runs the reward. A click during the
// cooldown shows the toast "请等待倒计时结束再试".
//
//   comp->Initilize([this] { WatchAd(); }, [this] { return SecondsLeft(); }, "免费领取", "观看广告");
//
// Its object carries a button and an image (the face), and the children
// "Active" (with texts "Active/Text" and "Active/Desc") and "TextTime". Parts
// a template lacks are skipped with a warning. Before Initilize the button
// does nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/math/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI::Widgets {

class CountDownTimeAdComp : public Engine::ComponentOf<CountDownTimeAdComp> {
 public:
  // What a click during the cooldown shows.
  static constexpr const char* kWaitToast = "请等待倒计时结束再试";

  CountDownTimeAdComp() = default;
  // A copy keeps the face colour; the parts are found again on its object.
  CountDownTimeAdComp(const CountDownTimeAdComp& other);

  void Initilize(std::function<void()> kAction, std::function<int()> kCheckFunc, const std::string& content,
                 const std::string& desc);
  // Both texts, when the template has both.
  void SetShowText(const std::string& content, const std::string& desc);
  // Greys the face and shows the time while cooling down; shows the ready
  // content otherwise.
  void UpdateStatus();
  // The time text, while it is enabled.
  void ShowTime(int totalTime);
  // "01h02m05s"; the hours only when there are some (all of them: 100 hours
  // show as "100h00m00s").
  static std::string formatTime(int totalTime);
  void OnButtonClick();
  // Runs the reward and re-evaluates.
  void GetReward();

  // The face colour during the cooldown; default (1, 1, 1, 0.5).
  Engine::Color disableColor() const { return _disableColor; }
  void SetDisableColor(const Engine::Color& value) { _disableColor = value; }

  // The parts found on the object (none when absent).
  Engine::Button* button() const { return _button.Get(); }
  Engine::Image* img() const { return _img.Get(); }
  Engine::SceneObject* objActive() const { return _objActive.Get(); }
  Engine::Text* textContent() const { return _textContent.Get(); }
  Engine::Text* textDesc() const { return _textDesc.Get(); }
  Engine::Text* textTime() const { return _textTime.Get(); }

  static void RegisterComponentType();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Ref<Engine::Button> _button;
  Engine::Ref<Engine::Image> _img;
  Engine::Ref<Engine::SceneObject> _objActive;
  Engine::Ref<Engine::Text> _textContent;
  Engine::Ref<Engine::Text> _textDesc;
  Engine::Ref<Engine::Text> _textTime;
  std::function<void()> _callBack;
  std::function<int()> _checkFunc;
  Engine::Color _disableColor{1.0f, 1.0f, 1.0f, 0.5f};
};

}  // namespace ZEL::Core::UI::Widgets
