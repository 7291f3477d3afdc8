#pragma once
// Where audio sources send what they play when a sound device is open. The
// sources keep their simulated playback (time, isPlaying, loops) either way;
// an output only makes it heard, for clips that come from a file. Without an
// output (headless, tests, no sound device) nothing changes.
#include "platform/content/Assets.h"

namespace Engine {

class AudioSource;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // The source starts its clip from the beginning (looping or not) at a
  // volume of 0..1 (0 while muted).
  virtual void Play(const AudioSource* source, const AudioClip& clip, bool loop, float volume) = 0;
  // The clip plays once over whatever the source plays.
  virtual void PlayOneShot(const AudioSource* source, const AudioClip& clip, float volume) = 0;
  // Stops the source's clip and its one-shots.
  virtual void Stop(const AudioSource* source) = 0;
  virtual void Pause(const AudioSource* source, bool paused) = 0;
  // The source's volume changed (0 while muted); one-shots follow with their scale.
  virtual void SetVolume(const AudioSource* source, float volume) = 0;

  // The open output, or none.
  static AudioOutput* current();
  static void SetCurrent(AudioOutput* output);
};

}  // namespace Engine
