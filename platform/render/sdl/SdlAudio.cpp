// Sound through SDL2_mixer: every audio source has one channel for its clip
// and takes free channels for its one-shots.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

constexpr int kChannels = 32;

int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class MixerOutput final : public AudioOutput {
 public:
  ~MixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : _chunks)
      if (chunk != nullptr) Mix_FreeChunk(chunk);
  }

  void Play(const AudioSource* source, const AudioClip& clip, bool loop, float volume) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    Voice& voice = _voices[source];
    StopChannel(voice.main, voice.mainChunk);
    voice.main = -1;
    voice.volume = volume;
    if (chunk == nullptr) return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;
    Mix_Volume(channel, MixVolume(volume));
    voice.main = channel;
    voice.mainChunk = chunk;
  }

  void PlayOneShot(const AudioSource* source, const AudioClip& clip, float volume) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;
    Voice& voice = _voices[source];
    const float scale = voice.volume > 0.0f ? volume / voice.volume : 1.0f;
    Mix_Volume(channel, MixVolume(volume));
    std::erase_if(voice.shots, [](const Shot& s) { return Mix_Playing(s.channel) == 0 || Mix_GetChunk(s.channel) != s.chunk; });
    voice.shots.push_back({channel, chunk, scale});
  }

  void Stop(const AudioSource* source) override {
    auto it = _voices.find(source);
    if (it == _voices.end()) return;
    StopChannel(it->second.main, it->second.mainChunk);
    for (const Shot& s : it->second.shots) StopChannel(s.channel, s.chunk);
    _voices.erase(it);
  }

  void Pause(const AudioSource* source, bool paused) override {
    auto it = _voices.find(source);
    if (it == _voices.end()) return;
    const auto apply = [paused](int channel, Mix_Chunk* chunk) {
      if (channel < 0 || Mix_GetChunk(channel) != chunk) return;
      if (paused) {
        Mix_Pause(channel);
      } else {
        Mix_Resume(channel);
      }
    };
    apply(it->second.main, it->second.mainChunk);
    for (const Shot& s : it->second.shots) apply(s.channel, s.chunk);
  }

  void SetVolume(const AudioSource* source, float volume) override {
    auto it = _voices.find(source);
    if (it == _voices.end()) return;
    Voice& voice = it->second;
    voice.volume = volume;
    if (voice.main >= 0 && Mix_GetChunk(voice.main) == voice.mainChunk) Mix_Volume(voice.main, MixVolume(volume));
    for (const Shot& s : voice.shots)
      if (Mix_GetChunk(s.channel) == s.chunk) Mix_Volume(s.channel, MixVolume(volume * s.scale));
  }

  int loaded = 0, failed = 0;

 private:
  struct Shot {
    int channel;
    Mix_Chunk* chunk;
    float scale;
  };
  struct Voice {
    int main = -1;
    Mix_Chunk* mainChunk = nullptr;
    float volume = 1.0f;
    std::vector<Shot> shots;
  };

  // A channel is ours only while it still plays our chunk.
  static void StopChannel(int channel, Mix_Chunk* chunk) {
    if (channel >= 0 && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    const std::string& path = clip.sourceFile();
    if (path.empty()) return nullptr;
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
      ++failed;
      Debug::LogWarning("audio: cannot decode " + path + " (" + Mix_GetError() + "); it plays silently");
    } else {
      ++loaded;
    }
    _chunks.emplace(path, chunk);
    return chunk;
  }

  std::map<std::string, Mix_Chunk*> _chunks;
  std::map<const AudioSource*, Voice> _voices;
};

std::unique_ptr<MixerOutput>& Output() {
  static std::unique_ptr<MixerOutput> output;
  return output;
}

}  // namespace

bool AudioDevice::Open(std::string* error) {
  if (Output()) return true;
  const auto fail = [error](const std::string& why) {
    Debug::LogWarning("audio: " + why + "; playback is simulated");
    if (error != nullptr) *error = why;
    return false;
  };
  // No sound card and no sound server: say so without asking the audio
  // libraries (which complain loudly on such machines).
  const auto set = [](const char* name) { return std::getenv(name) != nullptr && *std::getenv(name) != '\0'; };
  std::error_code ec;
  const std::string runtime = set("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  const bool server = set("PULSE_SERVER") || (!runtime.empty() && std::filesystem::exists(runtime + "/pulse/native", ec));
  if (!set("SDL_AUDIODRIVER") && !server && !std::filesystem::exists("/dev/snd", ec))
    return fail("no sound device (no sound card and no sound server)");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no sound system (") + SDL_GetError() + ")");
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    const std::string why = std::string("no sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  Mix_AllocateChannels(kChannels);
  Output() = std::make_unique<MixerOutput>();
  AudioOutput::SetCurrent(Output().get());
  return true;
}

bool AudioDevice::isOpen() { return Output() != nullptr; }

void AudioDevice::Close() {
  if (!Output()) return;
  AudioOutput::SetCurrent(nullptr);
  Output().reset();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::loadedClips() { return Output() ? Output()->loaded : 0; }
int AudioDevice::failedClips() { return Output() ? Output()->failed : 0; }

}  // namespace Engine
