#pragma once
// The sound device: opening it makes audio sources heard (clips that come
// from WAV or OGG files, at the volumes and mutes the sources have). Without
// a device, or before it is opened, playback stays simulated.
#include <string>

namespace Engine {

class AudioDevice {
 public:
  AudioDevice() = delete;
  // False, with the reason, when there is no sound device; nothing changes then.
  static bool Open(std::string* error = nullptr);
  static bool isOpen();
  static void Close();
  // Clips decoded so far, and clips that could not be decoded.
  static int loadedClips();
  static int failedClips();
};

}  // namespace Engine
