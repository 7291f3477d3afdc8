#pragma once
// Press feedback of a button: it shrinks to 0.9 while pressed and grows back
// to 1 on release (0.1 s tweens in unscaled time, so they play while the
// game is paused; a mirrored button stays mirrored), and the release plays
// one interaction sound.
//
// The sound goes through a hook that the audio layer fills in at start-up
// with its one-shot play of a content clip:
//   ButtonEffect::SetPlayOneShot([](const std::string& clip) { ...PlayOneShot(clip)... });
// Without a hook (no audio manager) the feedback is silent.
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/widgets/SoundType.h"
#include "platform/ui/controls/Button.h"
#include "platform/core/Component.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/tasks/Tween.h"

namespace ZEL::Core::UI::Widgets {

class ButtonEffect : public Engine::ComponentOf<ButtonEffect>,
                     public Engine::IPointerUpHandler,
                     public Engine::IPointerDownHandler {
 public:
  using PlayOneShotHook = std::function<void(const std::string& clipPath)>;

  static constexpr float kPressedScale = 0.9f;
  static constexpr float kTweenDuration = 0.1f;

  ButtonEffect() = default;
  ButtonEffect(const ButtonEffect& other);

  SoundType soundType() const { return _soundType; }
  void SetSoundType(SoundType value) { _soundType = value; }

  // The button it animates: the one on the same object, found when the
  // component first becomes active (none when there is none).
  Engine::Button* button() const;

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;

  // The audio layer's one-shot play; none silences every button.
  static void SetPlayOneShot(PlayOneShotHook hook);
  static const PlayOneShotHook& PlayOneShot();

  // Makes the type known to view templates ("soundType": 0 .. 5).
  static void RegisterComponentType();

 protected:
  void OnEnable() override;

 private:
  void ScaleTo(float from, float to);

  Engine::Ref<Engine::Button> _button;
  bool _found = false;
  SoundType _soundType = SoundType::Inter2;
  Engine::Tween _tween;
};

}  // namespace ZEL::Core::UI::Widgets
