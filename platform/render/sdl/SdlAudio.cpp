// Sound through SDL2_mixer: every audio source has one channel for its clip
// and takes free channels for its one-shots. The mixer, with the dozen codec
// and sound-server libraries it pulls in, is loaded when a sound device
// opens, never by a program that plays no sound (headless runs, tools).
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "platform/render/sdl/SdlLibrary.h"

namespace Engine {

namespace {

// The clips and one-shots of all sources share these channels. When every one is busy, PlayChannel
// returns -1 and the new sound is dropped.
constexpr int kChannels = 32;

// The mixer's functions this file calls, from the library loaded at Open.
struct Mixer {
  decltype(&::Mix_Init) Init;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_LoadWAV) LoadWAV;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannel) PlayChannel;
  decltype(&::Mix_Volume) Volume;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_GetChunk) GetChunk;
  decltype(&::Mix_Pause) Pause;
  decltype(&::Mix_Resume) Resume;
};

// Loaded once, kept to the end; none (with the reason) when it cannot be.
const Mixer* LoadMixer(std::string& error) {
  static Mixer mixer{};
  static std::string failure;
  // The initialiser runs on the first call only. A failed load is not tried again: later calls
  // return null with the same stored reason.
  static const bool loaded = [] {
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure = std::string("no sound library (") + dlerror() + ")";
      return false;
    }
    bool all = true;
    // Takes the function type from the slot it fills. A missing symbol leaves its slot null and
    // clears `all`, so a library that lacks even one function is refused as a whole.
    const auto find = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      all = all && slot != nullptr;
    };
    find(mixer.Init, "Mix_Init");
    find(mixer.Quit, "Mix_Quit");
    find(mixer.OpenAudio, "Mix_OpenAudio");
    find(mixer.CloseAudio, "Mix_CloseAudio");
    find(mixer.AllocateChannels, "Mix_AllocateChannels");
    find(mixer.LoadWAV, "Mix_LoadWAV");
    find(mixer.FreeChunk, "Mix_FreeChunk");
    find(mixer.PlayChannel, "Mix_PlayChannel");
    find(mixer.Volume, "Mix_Volume");
    find(mixer.HaltChannel, "Mix_HaltChannel");
    find(mixer.Playing, "Mix_Playing");
    find(mixer.GetChunk, "Mix_GetChunk");
    find(mixer.Pause, "Mix_Pause");
    find(mixer.Resume, "Mix_Resume");
    if (!all) failure = "the sound library lacks a function this program needs";
    return all;
  }();
  if (!loaded) error = failure;
  return loaded ? &mixer : nullptr;
}

// The loaded mixer (only used once Open succeeded).
const Mixer& Mix() {
  // LoadMixer's result is dereferenced unchecked, so this may be called only after a successful
  // load; a MixerOutput exists only in that case.
  std::string unused;
  return *LoadMixer(unused);
}

int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// Keeps one voice per source, keyed by the source's address, which is never dereferenced. The
// mixer reuses channel numbers once a sound ends, so a voice stores the chunk beside the channel
// and later calls compare both before they touch it.
class MixerOutput final : public AudioOutput {
 public:
  ~MixerOutput() override {
    // -1 halts all channels, so no chunk is still playing when it is freed below.
    Mix().HaltChannel(-1);
    for (auto& [path, chunk] : _chunks)
      if (chunk != nullptr) Mix().FreeChunk(chunk);
  }

  void Play(const AudioSource* source, const AudioClip& clip, bool loop, float volume) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    Voice& voice = _voices[source];
    // The old clip stops even when the new one cannot be decoded or finds no channel; main is then
    // left at -1 and the source is silent.
    StopChannel(voice.main, voice.mainChunk);
    voice.main = -1;
    voice.volume = volume;
    if (chunk == nullptr) return;
    // The first -1 asks for any free channel; the last argument counts repeats, where -1 loops
    // without end and 0 plays once.
    const int channel = Mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;
    Mix().Volume(channel, MixVolume(volume));
    voice.main = channel;
    voice.mainChunk = chunk;
  }

  void PlayOneShot(const AudioSource* source, const AudioClip& clip, float volume) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) return;
    const int channel = Mix().PlayChannel(-1, chunk, 0);
    if (channel < 0) return;
    Voice& voice = _voices[source];
    // Keeps the shot's loudness relative to its source, for SetVolume. A shot at 0.4 on a source
    // at 0.8 gets 0.5, and turning the source down to 0.6 later sets the shot to 0.3. A source at
    // zero volume gives no ratio, so 1 is used.
    const float scale = voice.volume > 0.0f ? volume / voice.volume : 1.0f;
    Mix().Volume(channel, MixVolume(volume));
    // Shots that have ended, or whose channel now holds another chunk, leave the list before the
    // new one joins.
    std::erase_if(voice.shots, [](const Shot& s) { return Mix().Playing(s.channel) == 0 || Mix().GetChunk(s.channel) != s.chunk; });
    voice.shots.push_back({channel, chunk, scale});
  }

  void Stop(const AudioSource* source) override {
    auto it = _voices.find(source);
    if (it == _voices.end()) return;
    StopChannel(it->second.main, it->second.mainChunk);
    for (const Shot& s : it->second.shots) StopChannel(s.channel, s.chunk);
    // The volume goes with the voice: a one-shot played next starts from a new voice at volume 1.
    _voices.erase(it);
  }

  void Pause(const AudioSource* source, bool paused) override {
    auto it = _voices.find(source);
    if (it == _voices.end()) return;
    const auto apply = [paused](int channel, Mix_Chunk* chunk) {
      if (channel < 0 || Mix().GetChunk(channel) != chunk) return;
      if (paused) {
        Mix().Pause(channel);
      } else {
        Mix().Resume(channel);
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
    // The main clip takes the volume as it is; the one-shots below take it times their own scale.
    if (voice.main >= 0 && Mix().GetChunk(voice.main) == voice.mainChunk) Mix().Volume(voice.main, MixVolume(volume));
    for (const Shot& s : voice.shots)
      if (Mix().GetChunk(s.channel) == s.chunk) Mix().Volume(s.channel, MixVolume(volume * s.scale));
  }

  // Counted per file, not per play, because ChunkOf goes to the disk once for each path.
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
    if (channel >= 0 && Mix().Playing(channel) != 0 && Mix().GetChunk(channel) == chunk) Mix().HaltChannel(channel);
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    const std::string& path = clip.sourceFile();
    if (path.empty()) return nullptr;
    auto it = _chunks.find(path);
    // A failed file is cached too, as null, so it is tried and logged only once and is silent from
    // then on.
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix().LoadWAV(path.c_str());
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

// Holds the output while a device is open and null otherwise; the AudioDevice functions use it as
// their open flag.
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
  // With an error code, exists() reports false on trouble instead of throwing.
  std::error_code ec;
  const std::string runtime = set("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  const bool server = set("PULSE_SERVER") || (!runtime.empty() && std::filesystem::exists(runtime + "/pulse/native", ec));
  // A driver named in SDL_AUDIODRIVER skips this probe, so a driver that needs no sound card can
  // still be opened.
  if (!set("SDL_AUDIODRIVER") && !server && !std::filesystem::exists("/dev/snd", ec))
    return fail("no sound device (no sound card and no sound server)");
  std::string missing;
  const Mixer* mixer = LoadMixer(missing);
  if (mixer == nullptr) return fail(missing);
  if (!SdlLibrary::Load(&missing)) return fail(missing);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no sound system (") + SDL_GetError() + ")");
  mixer->Init(MIX_INIT_OGG);
  // 44100 Hz, signed 16-bit, stereo, in buffers of 1024 sample frames, about 23 ms each.
  if (mixer->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    // The reason is copied before the subsystem shuts down, since later SDL calls may replace the
    // error text.
    const std::string why = std::string("no sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  mixer->AllocateChannels(kChannels);
  Output() = std::make_unique<MixerOutput>();
  AudioOutput::SetCurrent(Output().get());
  return true;
}

bool AudioDevice::isOpen() { return Output() != nullptr; }

void AudioDevice::Close() {
  if (!Output()) return;
  // Order matters: the output is withdrawn before it is destroyed, and its destructor halts
  // channels and frees chunks while the mixer is still open.
  AudioOutput::SetCurrent(nullptr);
  Output().reset();
  Mix().CloseAudio();
  Mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::loadedClips() { return Output() ? Output()->loaded : 0; }
int AudioDevice::failedClips() { return Output() ? Output()->failed : 0; }

}  // namespace Engine
