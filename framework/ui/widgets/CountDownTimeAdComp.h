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
  Engine::Button* button() const { return Get(_button); }
  Engine::Image* img() const { return Get(_img); }
  Engine::SceneObject* objActive() const { return Get(_objActive); }
  Engine::Text* textContent() const { return Get(_textContent); }
  Engine::Text* textDesc() const { return Get(_textDesc); }
  Engine::Text* textTime() const { return Get(_textTime); }

  static void RegisterComponentType();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  template <class T>
  static T* Get(const std::weak_ptr<T>& w) {
    auto s = w.lock();
    return Engine::IsNull(s) ? nullptr : s.get();
  }

  std::weak_ptr<Engine::Button> _button;
  std::weak_ptr<Engine::Image> _img;
  std::weak_ptr<Engine::SceneObject> _objActive;
  std::weak_ptr<Engine::Text> _textContent;
  std::weak_ptr<Engine::Text> _textDesc;
  std::weak_ptr<Engine::Text> _textTime;
  std::function<void()> _callBack;
  std::function<int()> _checkFunc;
  Engine::Color _disableColor{1.0f, 1.0f, 1.0f, 0.5f};
};

}  // namespace ZEL::Core::UI::Widgets
