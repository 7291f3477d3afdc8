#pragma once
// Audio sources: a component that plays audio clips. Headless: nothing is
// heard; playback is simulated, the position advancing while the source
// plays by the frame's real (unscaled) time step times the pitch, as a sound
// device would. A source that reaches the end of its clip loops back when
// it loops, and otherwise stops and rewinds to 0.
#include <memory>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"

namespace Engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Encodings a downloaded clip may come in.
enum class AudioType { Unknown = 0, OggVorbis = 14, MPEG = 13, WAV = 20 };

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);

  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  // Changing the clip stops the source and rewinds it.
  void SetClip(std::shared_ptr<AudioClip> clip);

  float volume() const { return _volume; }
  void SetVolume(float value);  // clamped to 0..1
  float pitch() const { return _pitch; }
  void SetPitch(float value);  // clamped to -3..3
  bool mute() const { return _mute; }
  void SetMute(bool value);
  bool loop() const { return _loop; }
  void SetLoop(bool value) { _loop = value; }
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool value) { _playOnAwake = value; }
  float spatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float value);  // clamped to 0..1
  AudioRolloffMode rolloffMode() const { return _rolloffMode; }
  void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
  int priority() const { return _priority; }
  void SetPriority(int value);  // clamped to 0..256 (0 is the highest)

  // Playback position in seconds, within 0..clip length.
  float time() const { return _time; }
  void SetTime(float seconds);

  // True while the clip or a one-shot plays (not while paused).
  bool isPlaying() const;
  bool isPaused() const { return _paused; }

  // Starts the clip from the current position (from the start when it was
  // already playing). Nothing without a clip or while the source is not
  // active and enabled.
  void Play();
  void Pause();
  void UnPause();
  // Stops the clip and the one-shots and rewinds to 0.
  void Stop();
  // Plays `clip` once over whatever plays, without touching the source's clip.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  // Advances playback by `seconds` of real time (the frame driver calls this
  // each frame through Update).
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float remaining = 0;
  };
  std::shared_ptr<AudioClip> _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _mute = false;
  bool _loop = false;
  bool _playOnAwake = true;
  float _spatialBlend = 0.0f;
  AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
  int _priority = 128;
  float _time = 0.0f;
  bool _playing = false;
  bool _paused = false;
  std::vector<OneShot> _oneShots;
};

}  // namespace Engine
