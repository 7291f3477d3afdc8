#pragma once
// The one audio manager: looping background music with immediate, linear
// and cross-fade changes; pooled sound effects counted down in real time and
// retired one per frame; music and effect volumes and on-switches kept in
// the preference store; and the playlist of every clip it loaded.
//
//   auto* audio = AudioManager::Instance();
//   audio->PlayBGM("BGM/MainBGM.mp3", AudioLoadType::AA).Forget();
//   audio->PlayOneShot("SFX/Interactive2.mp3", nullptr, AudioLoadType::AA).Forget();
//   audio->SetIsMusicOn(!audio->IsMusicOn());
//   audio->SaveBGMPreferences();
//
// Stored preferences: "BGMVol", "SFXVol" (float 0..1), "BGMMute", "SFXMute"
// (int, 1 = on). They are read at set-up, the first frame after the manager
// is made, written by the Save operations and when the manager goes.
// Transitions and effect countdowns run on real time, so music changes and
// effects finish while the game's time scale is 0.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "framework/ui/audio/SoundEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameDriver.h"
#include "platform/math/Math.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::Audio {

enum class MusicTransition : int { Swift = 0, LinearFade = 1, CrossFade = 2 };
enum class AudioLoadType : int { Res = 0, AA = 1, Url = 2 };
// The interaction sounds of buttons and tabs.
enum class SoundType : int { None = 0, Inter1 = 1, Inter2 = 2, Inter3 = 3, Inter4 = 4, Inter5 = 5 };
// "SFX/Interactive<n>.mp3"; "" for None.
std::string SoundTypeKey(SoundType type);

class AudioManager : public Singleton::MonoSingleton<AudioManager> {
 public:
  using ClipPtr = std::shared_ptr<Engine::AudioClip>;
  using SourcePtr = std::shared_ptr<Engine::AudioSource>;
  using Callback = SoundEffect::Callback;

  struct PlayListItem {
    std::string keyOrPath;
    ClipPtr clip;
    AudioLoadType loadType = AudioLoadType::AA;
    // Loads that listed this clip and have not given it back; the clip is
    // unloaded once per use and leaves the list with the last.
    int useCount = 1;
  };

  struct BGMProperty {
    ClipPtr currentClip;
    ClipPtr nextClip;
    MusicTransition musicTransition = MusicTransition::Swift;
    float duration = 0.0f;
  };

  static inline const std::string BGMVolKey = "BGMVol";
  static inline const std::string SFXVolKey = "SFXVol";
  static inline const std::string BGMMuteKey = "BGMMute";
  static inline const std::string SFXMuteKey = "SFXMute";

  AudioManager() = default;
  AudioManager(const AudioManager&) = delete;

  // ---- properties ----
  const ClipPtr& CurrentBGMClip() const { return _bgmProperty.currentClip; }
  const BGMProperty& BGM() const { return _bgmProperty; }
  const std::vector<PlayListItem>& Playlist() const { return _playlist; }
  const std::vector<std::shared_ptr<SoundEffect>>& SFXPool() const { return _sfxPool; }
  bool IsMusicPlaying() const;
  Engine::AudioSource* MusicSource() const { return _musicAudioSource.Get(); }
  Engine::AudioSource* CrossfadeSource() const { return _crossfadeSource.Get(); }
  float MusicVolume() const { return _musicVolume; }
  void SetMusicVolume(float volume) { SetBGMVolume(volume); }
  float SoundVolume() const { return _soundFxVolume; }
  void SetSoundVolume(float volume) { SetSFXVolume(volume); }
  bool IsMusicOn() const { return _musicOn; }
  void SetIsMusicOn(bool isOn) { ToggleBGMMute(isOn); }
  bool IsSoundOn() const { return _soundFxOn; }
  void SetIsSoundOn(bool isOn) { ToggleSFXMute(isOn); }
  bool IsMasterMute() const { return !_musicOn && !_soundFxOn; }
  void SetIsMasterMute(bool mute);
  // Keep the volumes set before set-up instead of the stored ones.
  void SetUseMusicVolOnStart(bool value) { _useMusicVolOnStart = value; }
  void SetUseSfxVolOnStart(bool value) { _useSfxVolOnStart = value; }

  // ---- settings (only the Save operations write the store) ----
  void ToggleBGMMute(bool isOn);
  void ToggleSFXMute(bool isOn);
  void ToggleMute(bool isOn);
  void SetBGMVolume(float volume);
  void SetSFXVolume(float volume);
  bool LoadBGMMuteStatus() const;
  float LoadBGMVolume() const;
  bool LoadSFXMuteStatus() const;
  float LoadSFXVolume() const;
  void SaveBGMPreferences();
  void SaveSFXPreferences();
  void SaveAllPreferences();
  static void ClearAllPreferences();

  // ---- music ----
  void PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration, float volume, float pitch,
               float playbackPos);
  void PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration, float volume);
  void PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration);
  void PlayBGM(const ClipPtr& clip, MusicTransition transition);
  void PlayBGM(const ClipPtr& clip);
  Engine::Task<void> PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration, float volume,
                             float pitch, float playbackPos, AudioLoadType loadType);
  Engine::Task<void> PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration, float volume,
                             AudioLoadType loadType);
  Engine::Task<void> PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration,
                             AudioLoadType loadType);
  Engine::Task<void> PlayBGM(std::string clipPath, MusicTransition transition, AudioLoadType loadType);
  Engine::Task<void> PlayBGM(std::string clipPath, AudioLoadType loadType);
  void StopBGM();
  void PauseBGM();
  void ResumeBGM();
  Engine::AudioSource* ConfigureMusicAudioSource(Engine::AudioSource* source) const;
  void PlayMusicFromSource(Engine::AudioSource* source, const ClipPtr& clip, float playbackPos, float pitch);
  void PlayBackgroundMusic(const ClipPtr& clip, float playbackPos, float pitch);
  void CrossFadeBackgroundMusic();
  void FadeOutFadeInBackgroundMusic();
  bool IsMusicAltered() const;
  bool IsSoundFxAltered() const;
  static bool FloatEquals(float a, float b, float threshold = 0.0001f) { return std::abs(a - b) < threshold; }

  // ---- sound effects ----
  SourcePtr PlaySFX(const ClipPtr& clip, Engine::Vector3 worldPos, float duration, float volume, bool singleton,
                    float pitch, Callback callback = nullptr);
  SourcePtr PlaySFX(const ClipPtr& clip, Engine::Vector3 worldPos, float duration, bool singleton = false,
                    Callback callback = nullptr);
  SourcePtr PlaySFX(const ClipPtr& clip, float duration, bool singleton = false, Callback callback = nullptr);
  SourcePtr RepeatSFX(const ClipPtr& clip, Engine::Vector3 worldPos, int repeat, float volume, bool singleton,
                      float pitch, Callback callback = nullptr);
  SourcePtr RepeatSFX(const ClipPtr& clip, Engine::Vector3 worldPos, int repeat, bool singleton = false,
                      Callback callback = nullptr);
  SourcePtr RepeatSFX(const ClipPtr& clip, int repeat, bool singleton = false, Callback callback = nullptr);
  SourcePtr PlayOneShot(const ClipPtr& clip, Engine::Vector3 worldPos, float volume, float pitch,
                        Callback callback = nullptr);
  SourcePtr PlayOneShot(const ClipPtr& clip, Engine::Vector3 worldPos, Callback callback = nullptr);
  SourcePtr PlayOneShot(const ClipPtr& clip, Callback callback = nullptr);

  Engine::Task<SourcePtr> PlaySFX(std::string clipPath, Engine::Vector3 worldPos, float duration, float volume,
                                  bool singleton, float pitch, Callback callback, AudioLoadType loadType);
  Engine::Task<SourcePtr> PlaySFX(std::string clipPath, float duration, bool singleton, Callback callback,
                                  AudioLoadType loadType);
  Engine::Task<SourcePtr> RepeatSFX(std::string clipPath, Engine::Vector3 worldPos, int repeat, float volume,
                                    bool singleton, float pitch, Callback callback, AudioLoadType loadType);
  Engine::Task<SourcePtr> RepeatSFX(std::string clipPath, int repeat, bool singleton, Callback callback,
                                    AudioLoadType loadType);
  Engine::Task<SourcePtr> PlayOneShot(std::string clipPath, Engine::Vector3 worldPos, float volume, float pitch,
                                      Callback callback, AudioLoadType loadType);
  Engine::Task<SourcePtr> PlayOneShot(std::string clipPath, Callback callback, AudioLoadType loadType);
  // The press sound of a button (nothing for None).
  Engine::Task<SourcePtr> PlayOneShot(SoundType sound);

  void PauseAllSFX();
  void ResumeAllSFX();
  void StopSFX(const Engine::AudioSource* source);
  void StopAllSFX();
  std::shared_ptr<Engine::SceneObject> CreateSoundFx(const ClipPtr& clip, Engine::Vector3 worldPos);
  int IndexOfSoundFxPool(const std::string& sfxName, bool singleton) const;
  void ManageSoundEffects();
  static bool HasPossiblyFinished(const SoundEffect& sfx);

  // ---- clips and playlist ----
  Engine::Task<ClipPtr> LoadClip(AudioLoadType loadType, std::string path, bool addToPlaylist,
                                 Engine::AudioType audioType);
  Engine::Task<ClipPtr> LoadClipFromAA(std::string key, bool addToPlaylist);
  Engine::Task<ClipPtr> LoadClipFromRes(std::string path, bool addToPlaylist);
  Engine::Task<ClipPtr> LoadClipFromUrl(std::string audioUrl, Engine::AudioType audioType, bool addToPlaylist);
  void AddToPlaylist(const ClipPtr& clip, const std::string& keyOrPath, AudioLoadType loadType);
  void AddToPlaylist(PlayListItem item);
  ClipPtr GetClipFromPlaylist(const std::string& clipName) const;
  void RemoveFromPlaylist(const ClipPtr& clip);
  static void Unload(const PlayListItem& item);
  void EmptyPlaylist();
  void LoadPlaylistFromRes(const std::string& path, bool overwrite);

  // The per-frame pass (run at the end of every frame once set up).
  void OnUpdate();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Init();
  void RetireAt(std::size_t index);
  void Forget(const std::shared_ptr<SoundEffect>& sfx, bool destroy);
  std::shared_ptr<SoundEffect> Prepare(const ClipPtr& clip, Engine::Vector3 worldPos, bool loop, float volume,
                                       float pitch);
  SourcePtr Begin(const std::shared_ptr<SoundEffect>& sfx, bool singleton, float volume, float time, Callback callback);

  bool _musicOn = true;
  float _musicVolume = 1.0f;
  bool _useMusicVolOnStart = false;
  bool _soundFxOn = true;
  float _soundFxVolume = 1.0f;
  bool _useSfxVolOnStart = false;
  std::vector<PlayListItem> _playlist;
  std::vector<std::shared_ptr<SoundEffect>> _sfxPool;
  Engine::Ref<Engine::SceneObject> _goTempAudio;

  // Music state. One manager per process, so one music channel.
  BGMProperty _bgmProperty;
  Engine::Ref<Engine::AudioSource> _musicAudioSource;
  Engine::Ref<Engine::AudioSource> _crossfadeSource;
  float _currentMusicVol = 0.0f;
  float _currentSfxVol = 0.0f;
  float _musicVolCap = 0.0f;
  float _savedPitch = 1.0f;
  bool _bgmMusicOn = false;
  bool _sfxOn = false;
  float _transitionTime = 0.0f;
  Engine::FrameDriver::HookId _routine = 0;
};

}  // namespace ZEL::Core::Audio
