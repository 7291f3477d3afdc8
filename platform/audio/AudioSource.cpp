/*
 * Simulates playback of one main clip plus any number of overlapping one-shots, and mirrors the
 * commands to the current AudioOutput if there is one. Update feeds real frame time to Advance,
 * which moves the position and ends or loops the clip without asking the output. One pause flag
 * covers the clip and the one-shots together.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/core/FrameDriver.h"

namespace Engine {

namespace {
// The pointer is not owned: whoever sets an output must clear it with SetCurrent(nullptr) before
// destroying it.
AudioOutput*& Output() {
  static AudioOutput* output = nullptr;
  return output;
}
}  // namespace

AudioOutput* AudioOutput::current() { return Output(); }
void AudioOutput::SetCurrent(AudioOutput* output) { Output() = output; }

// Copies the settings and shares the clip, but not the playback state: a copy of a playing source
// starts stopped at 0 with no one-shots.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      _clip(other._clip),
      _volume(other._volume),
      _pitch(other._pitch),
      _mute(other._mute),
      _loop(other._loop),
      _playOnAwake(other._playOnAwake),
      _spatialBlend(other._spatialBlend),
      _rolloffMode(other._rolloffMode),
      _priority(other._priority) {}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (auto* out = AudioOutput::current(); out != nullptr && (_playing || !_oneShots.empty())) out->Stop(this);
  _playing = false;
  _paused = false;
  _time = 0.0f;
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float value) {
  _volume = std::clamp(value, 0.0f, 1.0f);
  if (auto* out = AudioOutput::current()) out->SetVolume(this, _mute ? 0.0f : _volume);
}

void AudioSource::SetMute(bool value) {
  // _volume is left alone, so unmuting brings the old volume back.
  _mute = value;
  if (auto* out = AudioOutput::current()) out->SetVolume(this, _mute ? 0.0f : _volume);
}
void AudioSource::SetPitch(float value) { _pitch = std::clamp(value, -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float value) { _spatialBlend = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::SetPriority(int value) { _priority = std::clamp(value, 0, 256); }

void AudioSource::SetTime(float seconds) {
  const float length = _clip ? _clip->length() : 0.0f;
  // std::clamp would let NaN through, hence the finite check. Without a clip the length is 0, and
  // so is the position.
  _time = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
}

bool AudioSource::isPlaying() const { return !_paused && (_playing || !_oneShots.empty()); }

void AudioSource::Play() {
  if (_clip == nullptr || !isActiveAndEnabled()) return;
  // A paused source still has _playing set, so Play restarts it from 0; UnPause is what resumes
  // it.
  if (_playing) _time = 0.0f;
  _playing = true;
  _paused = false;
  if (auto* out = AudioOutput::current()) out->Play(this, *_clip, _loop, _mute ? 0.0f : _volume);
}

void AudioSource::Pause() {
  if (!_playing && _oneShots.empty()) return;
  _paused = true;
  if (auto* out = AudioOutput::current()) out->Pause(this, true);
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  if (auto* out = AudioOutput::current()) out->Pause(this, false);
}

void AudioSource::Stop() {
  // Has to come before the resets below, which clear the very state this condition reads.
  if (auto* out = AudioOutput::current(); out != nullptr && (_playing || !_oneShots.empty())) out->Stop(this);
  _playing = false;
  _paused = false;
  _time = 0.0f;
  _oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (clip == nullptr || !isActiveAndEnabled()) return;
  // Read before the clip is moved into the list.
  const float length = clip->length();
  _paused = false;
  if (auto* out = AudioOutput::current()) out->PlayOneShot(this, *clip, (_mute ? 0.0f : _volume) * volumeScale);
  _oneShots.push_back({std::move(clip), length});
}

void AudioSource::Advance(float seconds) {
  if (_paused || seconds <= 0.0f) return;
  // A negative pitch still moves forward: 0.02 s at pitch -2 advances 0.04 s. Pitch 0 holds the
  // position.
  const float step = seconds * std::fabs(_pitch);
  for (auto& shot : _oneShots) shot.remaining -= step;
  std::erase_if(_oneShots, [](const OneShot& s) { return s.remaining <= 0.0f; });
  if (!_playing || _clip == nullptr) return;
  const float length = _clip->length();
  // Ends an empty clip here, since std::fmod by 0 would make the position NaN.
  if (length <= 0.0f) {
    _playing = false;
    _time = 0.0f;
    return;
  }
  _time += step;
  if (_time < length) return;
  if (_loop) {
    // Keeps the overshoot: a 2 s clip reaching 2.2 s goes on at 0.2 s.
    _time = std::fmod(_time, length);
  } else {
    _playing = false;
    _time = 0.0f;
  }
}

void AudioSource::OnEnable() {
  // Runs at every enabling, and OnDisable has rewound the source, so the clip starts over.
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Advance(Time::unscaledDeltaTime()); }

}  // namespace Engine
