/*
 * Switches a reward button between a cooldown look and a ready look, driven by a caller-supplied
 * function that returns the seconds left. Awake finds the parts, takes over the button's click and
 * starts a one-second tick; Initilize supplies the functions and texts. The tick, Initilize and
 * GetReward all go through UpdateStatus, which holds no countdown of its own but asks the function
 * each time.
 */
#include "framework/ui/widgets/CountDownTimeAdComp.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIToastParam.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tasks/Timer.h"
#include "platform/core/Transform.h"

namespace ZEL::Core::UI::Widgets {

namespace {

// The path is relative to the object, with slashes between levels; a missing child gives null
// instead of an error.
Engine::SceneObject* ChildAt(const Engine::SceneObject* o, std::string_view path) {
  Engine::Transform* t = o->transform()->Find(path);
  return t == nullptr ? nullptr : t->sceneObject();
}

// Two digits at least: 5 -> "05", 12 -> "12", 100 -> "100".
void AppendField(std::string& out, int value, char unit) {
  if (value < 10) out += '0';
  out += std::to_string(value);
  out += unit;
}

}  // namespace

CountDownTimeAdComp::CountDownTimeAdComp(const CountDownTimeAdComp& other)
    : ComponentOf(other), _disableColor(other._disableColor) {}

void CountDownTimeAdComp::Awake() {
  Engine::SceneObject* o = sceneObject();
  std::string missing;
  // Gathers the names of absent parts into one warning, for example "image, TextTime".
  auto note = [&missing](bool found, const char* what) {
    if (found) return;
    if (!missing.empty()) missing += ", ";
    missing += what;
  };

  Engine::Button* b = o->GetComponent<Engine::Button>();
  note(b != nullptr, "button");
  Engine::Image* image = o->GetComponent<Engine::Image>();
  note(image != nullptr, "image");
  Engine::SceneObject* active = ChildAt(o, "Active");
  note(active != nullptr, "Active");
  // The two texts inside "Active" are not reported when absent; SetShowText then changes neither
  // of them.
  Engine::SceneObject* text = ChildAt(o, "Active/Text");
  Engine::SceneObject* desc = ChildAt(o, "Active/Desc");
  Engine::SceneObject* time = ChildAt(o, "TextTime");
  Engine::Text* timeText = time == nullptr ? nullptr : time->GetComponent<Engine::Text>();
  note(timeText != nullptr, "TextTime");

  _button = b;
  _img = image;
  _objActive = active;
  _textContent = text == nullptr ? nullptr : text->GetComponent<Engine::Text>();
  _textDesc = desc == nullptr ? nullptr : desc->GetComponent<Engine::Text>();
  _textTime = timeText;
  if (!missing.empty())
    Engine::Debug::LogWarning("CountDownTimeAdComp on '" + o->name() + "' lacks: " + missing + ".", this);

  if (b != nullptr) {
    // Listeners bound earlier are dropped, so a click cannot get past the cooldown check in
    // OnButtonClick.
    b->onClick().Clear();
    b->onClick().AddListener(Engine::Action(this, &CountDownTimeAdComp::OnButtonClick));
  }
  // Ticks that come before Initilize return at once, as there is no check function yet.
  Engine::InvokeRepeating(this, "UpdateStatus", &CountDownTimeAdComp::UpdateStatus, 1.0f, 1.0f);
}

void CountDownTimeAdComp::OnDestroy() { _callBack = nullptr; }

// Call it after Awake: before that the text parts are still none, and the given texts would be
// dropped. The status is refreshed here at once rather than at the next tick.
void CountDownTimeAdComp::Initilize(std::function<void()> kAction, std::function<int()> kCheckFunc,
                                    const std::string& content, const std::string& desc) {
  _callBack = std::move(kAction);
  _checkFunc = std::move(kCheckFunc);
  SetShowText(content, desc);
  UpdateStatus();
}

void CountDownTimeAdComp::SetShowText(const std::string& content, const std::string& desc) {
  Engine::Text* c = textContent();
  Engine::Text* d = textDesc();
  if (c == nullptr || d == nullptr) return;
  c->SetText(content);
  d->SetText(desc);
}

void CountDownTimeAdComp::UpdateStatus() {
  if (!_checkFunc) return;
  const auto checkFunc = _checkFunc;  // the function may re-initialise us
  const int t = checkFunc();
  // The parts are fetched after the check function has run, since that call may change the object.
  Engine::SceneObject* active = objActive();
  Engine::Image* face = img();
  Engine::Text* time = textTime();
  if (t > 0) {
    if (active != nullptr) active->SetActive(false);
    if (face != nullptr) face->SetColor(_disableColor);
    // Must come before ShowTime, which skips a disabled text.
    if (time != nullptr) time->SetEnabled(true);
    ShowTime(t);
    return;
  }
  if (active != nullptr && active->activeSelf()) return;
  if (active != nullptr) active->SetActive(true);
  if (time != nullptr) time->SetEnabled(false);
  if (face != nullptr) face->SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CountDownTimeAdComp::ShowTime(int totalTime) {
  Engine::Text* time = textTime();
  if (time == nullptr || !time->enabled()) return;
  time->SetText(formatTime(totalTime));
}

std::string CountDownTimeAdComp::formatTime(int totalTime) {
  if (totalTime < 0) totalTime = 0;
  const int h = totalTime / 3600;
  // For 3725 seconds: h = 1, m = 62 % 60 = 2, s = 5, giving "01h02m05s". A total of 59 gives
  // "00m59s", and negative totals count as 0.
  const int m = totalTime / 60 % 60;
  const int s = totalTime % 60;
  std::string out;
  if (h > 0) AppendField(out, h, 'h');
  AppendField(out, m, 'm');
  AppendField(out, s, 's');
  return out;
}

void CountDownTimeAdComp::OnButtonClick() {
  if (!_checkFunc) return;
  const auto checkFunc = _checkFunc;
  // Asked again on the click because the displayed state can be up to a second old, and the button
  // stays clickable during the cooldown.
  if (checkFunc() > 0) {
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->ShowToast(ZEL::Core::UI::UIToastParam(kWaitToast));
    return;
  }
  GetReward();
}

// Does not check the cooldown itself; OnButtonClick does that before calling it.
void CountDownTimeAdComp::GetReward() {
  if (_callBack) {
    const auto callBack = _callBack;  // the reward may close the view and clear it
    callBack();
  }
  // If the reward has started a new cooldown, it shows now instead of at the next tick.
  UpdateStatus();
}

void CountDownTimeAdComp::RegisterComponentType() {
  Engine::ComponentRegistry::Define<CountDownTimeAdComp>("CountDownTimeAdComp")
      .Field("disableColor", &CountDownTimeAdComp::SetDisableColor);
}

}  // namespace ZEL::Core::UI::Widgets
