#pragma once
// One playing sound effect: the record on a pooled sound object that the
// audio manager counts down and retires.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace ZEL::Core::Audio {

class SoundEffect final : public Engine::ComponentOf<SoundEffect> {
 public:
  using Callback = std::function<void()>;

  // The name of the source's clip ("" without one).
  std::string Name() const;
  // The clip's length in seconds.
  float Length() const;
  float PlaybackPosition() const;
  // Time / Duration: 1 at the start, 0 at the end.
  float NormalizedTime() const { return _duration != 0 ? _time / _duration : 0.0f; }

  Engine::AudioSource* Source() const { return _audioSource.Get(); }
  void SetSource(Engine::AudioSource* source);
  float OriginalVolume() const { return _originalVolume; }
  void SetOriginalVolume(float value) { _originalVolume = value; }
  float Duration() const { return _duration; }
  void SetDuration(float value) { _duration = value; }
  // Seconds left; positive infinity is endless.
  float Time() const { return _time; }
  void SetTime(float value) { _time = value; }
  const Callback& GetCallback() const { return _callback; }
  void SetCallback(Callback callback) { _callback = std::move(callback); }
  bool Singleton() const { return _singleton; }
  void SetSingleton(bool value) { _singleton = value; }
  // Paused through the manager (not counted down, not retired as stopped).
  bool Paused() const { return _paused; }
  void SetPaused(bool value) { _paused = value; }

  void VisitReferences(Engine::ReferenceVisitor& visit) override { visit(_audioSource); }

 private:
  Engine::Ref<Engine::AudioSource> _audioSource;
  float _originalVolume = 1.0f;
  float _duration = 0.0f;
  float _time = 0.0f;
  bool _singleton = false;
  Callback _callback;
  bool _paused = false;
};

}  // namespace ZEL::Core::Audio
