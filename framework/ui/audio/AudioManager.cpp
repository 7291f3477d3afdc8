/*
 * Runs the game's background music and sound effects from one manager. Once a frame, OnUpdate
 * retires finished effects, applies switches and volumes that differ from the values last applied,
 * then advances a running music transition. Music lives on one main source, with a second source
 * added for the length of a cross-fade, while each effect is a pooled object tracked in _sfxPool
 * by its own countdown. Clips loaded by path enter a use-counted playlist, and an effect's end
 * gives one use back. Awake must come before music can play, and Init before OnUpdate is hooked to
 * the frame.
 */
#include "framework/ui/audio/AudioManager.h"

#include <algorithm>
#include <limits>

#include "framework/pool/ObjectPoolManager.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/audio/AudioResources.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::Audio {

using Engine::AudioSource;
using Engine::Debug;
using Storage::PlayerPrefs;

namespace {
// Logged when a transition is asked for while another one is pending; the new request is then
// dropped.
const char* const kTransitionRefused = "尝试在背景音乐仍处于活动状态时对背景音乐执行过渡效果";
const char* const kNoMusicSource = "The music source does not exist.";
// Tolerance in seconds for effect timing: a countdown at or below it has run out, and a playhead
// closer to 0 than this counts as being at the start.
constexpr float kEpsilon = 0.0001f;
}  // namespace

// Builds the asset key from the enum's number, so 3 gives "SFX/Interactive3.mp3". Numbers outside
// 1 to 5 give an empty string, which PlayOneShot(SoundType) takes as nothing to play.
std::string SoundTypeKey(SoundType type) {
  const int n = static_cast<int>(type);
  if (n < 1 || n > 5) return {};
  return "SFX/Interactive" + std::to_string(n) + ".mp3";
}

// ---- life cycle ----

void AudioManager::Awake() {
  // The music source exists from the start, so music asked for before set-up
  // (a screen opened in the manager's first frame) plays.
  auto* object = sceneObject();
  // A source already on the object is reused, so a second one is not added beside it.
  auto* source = object->GetComponent<AudioSource>();
  if (source == nullptr) source = object->AddComponent<AudioSource>();
  _musicAudioSource = ConfigureMusicAudioSource(source);
}

void AudioManager::Start() { Init(); }

// Saved preferences replace the field values, except a volume whose "on start" flag is set, which
// keeps its field. The fields must be settled before the source is configured, because
// ConfigureMusicAudioSource copies the music volume and switch from them.
void AudioManager::Init() {
  _musicOn = LoadBGMMuteStatus();
  _musicVolume = _useMusicVolOnStart ? _musicVolume : LoadBGMVolume();
  _soundFxOn = LoadSFXMuteStatus();
  _soundFxVolume = _useSfxVolOnStart ? _soundFxVolume : LoadSFXVolume();
  if (IsNull(_musicAudioSource)) {
    auto* source = sceneObject()->GetComponent<AudioSource>();
    if (source == nullptr) source = sceneObject()->AddComponent<AudioSource>();
    _musicAudioSource = source;
  }
  ConfigureMusicAudioSource(_musicAudioSource.Get());
  // A non-zero _routine means the hook exists, so running Init again does not make OnUpdate run
  // twice a frame.
  if (_routine == 0) {
    Engine::Ref<AudioManager> self = this;
    // The hook holds a reference it must lock on each call instead of a bare pointer, so a call
    // after the manager is gone, or after another instance took over, does nothing.
    _routine = Engine::FrameDriver::AddHook(Engine::FramePhase::EndOfFrame, [self] {
      auto manager = self.Lock();
      if (manager == nullptr || Instance() != manager.get()) return;
      manager->OnUpdate();
    });
  }
}

// The hook goes before the preferences are written, and clearing _routine lets a later Init add a
// new one.
void AudioManager::OnDestroy() {
  MonoSingleton::OnDestroy();
  if (_routine != 0) Engine::FrameDriver::RemoveHook(_routine);
  _routine = 0;
  SaveAllPreferences();
}

// Wanted values (_musicOn, _musicVolume, _soundFxOn, _soundFxVolume) are compared with the ones
// last applied. The public setters write both sides at once, while Init writes just the wanted
// side, so loaded settings reach the sources here. Transitions step last, so during a fade their
// volume overrides the one applied above.
void AudioManager::OnUpdate() {
  ManageSoundEffects();
  if (IsMusicAltered()) {
    if (!FloatEquals(_currentMusicVol, _musicVolume)) _currentMusicVol = _musicVolume;
    // The on-switch is applied too, so the pass settles instead of
    // re-applying the volume every frame.
    _bgmMusicOn = _musicOn;
    if (!IsNull(_musicAudioSource)) _musicAudioSource->SetMute(!_musicOn);
    SetBGMVolume(_currentMusicVol);
  }
  if (IsSoundFxAltered()) {
    if (!FloatEquals(_currentSfxVol, _soundFxVolume)) _currentSfxVol = _soundFxVolume;
    _sfxOn = _soundFxOn;
    // This call also applies the mute switch to the pooled sources, so a change of _soundFxOn
    // alone is handled by it too.
    SetSFXVolume(_currentSfxVol);
  }
  // A live second source means a cross-fade is running; a pending clip without one is left to the
  // fade-out, fade-in method.
  if (!IsNull(_crossfadeSource)) {
    CrossFadeBackgroundMusic();
  } else if (_bgmProperty.nextClip) {
    FadeOutFadeInBackgroundMusic();
  }
}

// ---- settings ----

bool AudioManager::IsMusicPlaying() const { return !IsNull(_musicAudioSource) && _musicAudioSource->isPlaying(); }

// The argument is inverted because the Toggle methods take "is on": mute = true switches both
// music and effects off.
void AudioManager::SetIsMasterMute(bool mute) {
  ToggleBGMMute(!mute);
  ToggleSFXMute(!mute);
}

// true means audible, whatever the name suggests. Both the wanted and the applied switch are set,
// so the next OnUpdate sees no change left to apply.
void AudioManager::ToggleBGMMute(bool isOn) {
  _musicOn = _bgmMusicOn = isOn;
  if (!IsNull(_musicAudioSource)) _musicAudioSource->SetMute(!isOn);
}

void AudioManager::ToggleSFXMute(bool isOn) {
  _soundFxOn = _sfxOn = isOn;
  for (const auto& sfx : _sfxPool)
    if (sfx->Source() != nullptr && !IsNull(sfx->Source())) sfx->Source()->SetMute(!isOn);
}

// Takes "is on" like the two methods it calls, the opposite sense of SetIsMasterMute.
void AudioManager::ToggleMute(bool isOn) {
  ToggleBGMMute(isOn);
  ToggleSFXMute(isOn);
}

// Clamps to 0..1, so 1.4 becomes 1. The volume is stored before the source is checked, so without
// a source the request is still remembered and used when one is configured. Fades write to the
// source directly and leave these fields alone, which keeps the user's chosen volume intact while
// the music is faded down.
void AudioManager::SetBGMVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  _musicVolume = _currentMusicVol = volume;
  if (IsNull(_musicAudioSource)) {
    Debug::LogError(kNoMusicSource);
    return;
  }
  _musicAudioSource->SetVolume(volume);
}

void AudioManager::SetSFXVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  _soundFxVolume = _currentSfxVol = volume;
  for (const auto& sfx : _sfxPool) {
    AudioSource* source = sfx->Source();
    if (IsNull(source)) {
      Debug::LogError("The source of the sound effect '" + sfx->name() + "' was destroyed.");
      continue;
    }
    // Scaled from the effect's own volume, not from the source's present one, so repeated changes
    // do not pile up: an effect started at 0.5 under a master of 0.8 plays at 0.4, and at 0.5
    // again once the master is 1.
    source->SetVolume(sfx->OriginalVolume() * volume);
    source->SetMute(!_soundFxOn);
  }
}

// The stored number is the on-switch, not a mute flag: 1 means music is heard. Without a stored
// key the field keeps its present value, as in the three loaders below.
bool AudioManager::LoadBGMMuteStatus() const {
  return PlayerPrefs::HasKey(BGMMuteKey) ? PlayerPrefs::GetInt(BGMMuteKey) != 0 : _musicOn;
}
float AudioManager::LoadBGMVolume() const {
  return PlayerPrefs::HasKey(BGMVolKey) ? PlayerPrefs::GetFloat(BGMVolKey) : _musicVolume;
}
bool AudioManager::LoadSFXMuteStatus() const {
  return PlayerPrefs::HasKey(SFXMuteKey) ? PlayerPrefs::GetInt(SFXMuteKey) != 0 : _soundFxOn;
}
float AudioManager::LoadSFXVolume() const {
  return PlayerPrefs::HasKey(SFXVolKey) ? PlayerPrefs::GetFloat(SFXVolKey) : _soundFxVolume;
}

// Writes the same meaning LoadBGMMuteStatus reads, 1 for on. The wanted values are saved, so a
// running fade does not leak its momentary volume into the preferences.
void AudioManager::SaveBGMPreferences() {
  PlayerPrefs::SetInt(BGMMuteKey, _musicOn ? 1 : 0);
  PlayerPrefs::SetFloat(BGMVolKey, _musicVolume);
  PlayerPrefs::Save();
}

void AudioManager::SaveSFXPreferences() {
  PlayerPrefs::SetInt(SFXMuteKey, _soundFxOn ? 1 : 0);
  PlayerPrefs::SetFloat(SFXVolKey, _soundFxVolume);
  PlayerPrefs::Save();
}

void AudioManager::SaveAllPreferences() {
  PlayerPrefs::SetFloat(SFXVolKey, _soundFxVolume);
  PlayerPrefs::SetFloat(BGMVolKey, _musicVolume);
  PlayerPrefs::SetInt(SFXMuteKey, _soundFxOn ? 1 : 0);
  PlayerPrefs::SetInt(BGMMuteKey, _musicOn ? 1 : 0);
  PlayerPrefs::Save();
}

// Removes the stored keys but leaves the live settings as they are. OnDestroy saves those again,
// so the keys return when the manager goes.
void AudioManager::ClearAllPreferences() {
  PlayerPrefs::DeleteKey(BGMVolKey);
  PlayerPrefs::DeleteKey(SFXVolKey);
  PlayerPrefs::DeleteKey(BGMMuteKey);
  PlayerPrefs::DeleteKey(SFXMuteKey);
  PlayerPrefs::Save();
}

// ---- music ----

void AudioManager::PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration, float volume,
                           float pitch, float playbackPos) {
  // A null clip, as a failed load delivers, is ignored and the present music goes on. The clip
  // already recorded as current is not restarted.
  if (clip == nullptr || clip == _bgmProperty.currentClip) return;
  // A transition needs a positive duration and some current music to fade from; otherwise the
  // change is immediate. The first music played therefore starts at once, whichever transition was
  // asked for.
  if (transition != MusicTransition::Swift && transitionDuration > 0 && _bgmProperty.currentClip != nullptr) {
    if (_bgmProperty.nextClip != nullptr) {
      Debug::LogWarning(kTransitionRefused);
      return;
    }
    _bgmProperty.musicTransition = transition;
    _bgmProperty.duration = transitionDuration;
    // _transitionTime is the time left in the fade-out. The volume in force now is kept as the
    // level the fade starts from and comes back to, so the volume and playbackPos arguments count
    // just on the immediate path below.
    _transitionTime = transitionDuration;
    _bgmProperty.nextClip = clip;
    _musicVolCap = _musicVolume;
    // A linear fade needs no second source: the pending clip is enough for OnUpdate to drive it.
    if (transition != MusicTransition::CrossFade) return;
    if (!IsNull(_crossfadeSource)) {
      Debug::LogWarning(kTransitionRefused);
      return;
    }
    auto* source = ConfigureMusicAudioSource(sceneObject()->AddComponent<AudioSource>());
    // Replaces the full volume set by the configure call. With the wanted and applied volumes
    // equal, say 0.8 and 0.8, this gives 0, so the new clip starts silent under the old one.
    source->SetVolume(std::clamp(_musicVolCap - _currentMusicVol, 0.0f, 1.0f));
    source->SetPriority(0);
    _crossfadeSource = source;
    PlayMusicFromSource(source, clip, 0.0f, pitch);
    return;
  }
  // Also ends a transition in progress, since it clears the pending clip and destroys the second
  // source. The volume is set afterwards to undo whatever level a fade had left on the main
  // source.
  PlayBackgroundMusic(clip, playbackPos, pitch);
  SetBGMVolume(volume);
}

void AudioManager::PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration, float volume) {
  PlayBGM(clip, transition, transitionDuration, volume, 1.0f, 0.0f);
}
void AudioManager::PlayBGM(const ClipPtr& clip, MusicTransition transition, float transitionDuration) {
  PlayBGM(clip, transition, transitionDuration, _musicVolume, 1.0f, 0.0f);
}
void AudioManager::PlayBGM(const ClipPtr& clip, MusicTransition transition) {
  PlayBGM(clip, transition, 1.0f, _musicVolume, 1.0f, 0.0f);
}
void AudioManager::PlayBGM(const ClipPtr& clip) { PlayBGM(clip, MusicTransition::Swift, 1.0f, _musicVolume, 1.0f, 0.0f); }

// Path form: loads the clip, then hands it to the clip form. The path is taken by value because
// the coroutine needs it after its caller has returned.
Engine::Task<void> AudioManager::PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration,
                                         float volume, float pitch, float playbackPos, AudioLoadType loadType) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip = co_await LoadClip(loadType, clipPath, true, Engine::AudioType::OggVorbis);
  // The manager may be destroyed while the load is pending, so members are reached through the
  // locked reference and not through this.
  auto manager = self.Lock();
  if (manager == nullptr) co_return;
  manager->PlayBGM(clip, transition, transitionDuration, volume, pitch, playbackPos);
}

// The shorter path forms read the current volume when the clip is at hand,
// as the clip forms would.
Engine::Task<void> AudioManager::PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration,
                                         float volume, AudioLoadType loadType) {
  return PlayBGM(std::move(clipPath), transition, transitionDuration, volume, 1.0f, 0.0f, loadType);
}
Engine::Task<void> AudioManager::PlayBGM(std::string clipPath, MusicTransition transition, float transitionDuration,
                                         AudioLoadType loadType) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip = co_await LoadClip(loadType, clipPath, true, Engine::AudioType::OggVorbis);
  auto manager = self.Lock();
  if (manager == nullptr) co_return;
  manager->PlayBGM(clip, transition, transitionDuration);
}
Engine::Task<void> AudioManager::PlayBGM(std::string clipPath, MusicTransition transition, AudioLoadType loadType) {
  return PlayBGM(std::move(clipPath), transition, 1.0f, loadType);
}
Engine::Task<void> AudioManager::PlayBGM(std::string clipPath, AudioLoadType loadType) {
  return PlayBGM(std::move(clipPath), MusicTransition::Swift, 1.0f, loadType);
}

// The current clip stays recorded and a pending transition is not cancelled; just the main source
// is stopped.
void AudioManager::StopBGM() {
  if (IsMusicPlaying()) _musicAudioSource->Stop();
}
void AudioManager::PauseBGM() {
  if (IsMusicPlaying()) _musicAudioSource->Pause();
}
void AudioManager::ResumeBGM() {
  if (!IsNull(_musicAudioSource) && !_musicAudioSource->isPlaying()) _musicAudioSource->UnPause();
}

// Gives a music source its common settings and the present volume and switch, and returns the same
// pointer so calls can be chained. Null passes through.
AudioSource* AudioManager::ConfigureMusicAudioSource(AudioSource* source) const {
  if (source == nullptr) return nullptr;
  source->SetPlayOnAwake(false);
  source->SetSpatialBlend(0.0f);
  source->SetRolloffMode(Engine::AudioRolloffMode::Linear);
  source->SetLoop(true);
  source->SetVolume(_musicVolume);
  source->SetMute(!_musicOn);
  return source;
}

void AudioManager::PlayMusicFromSource(AudioSource* source, const ClipPtr& clip, float playbackPos, float pitch) {
  if (IsNull(source)) {
    Debug::LogError(kNoMusicSource);
    return;
  }
  // The clip is set before the position because the position refers to the clip in place. Pitch is
  // held to -3..3, so 5 plays as 3.
  source->SetClip(clip);
  source->SetTime(playbackPos);
  source->SetPitch(std::clamp(pitch, -3.0f, 3.0f));
  source->Play();
}

// The common last step of an immediate change and of both transitions: it puts the clip on the
// main source, then makes it current, clears the pending slot and drops the cross-fade source.
void AudioManager::PlayBackgroundMusic(const ClipPtr& clipRef, float playbackPos, float pitch) {
  const ClipPtr clip = clipRef;  // may be nextClip itself, cleared below
  PlayMusicFromSource(_musicAudioSource.Get(), clip, playbackPos, pitch);
  _bgmProperty.nextClip = nullptr;
  _bgmProperty.currentClip = clip;
  if (_crossfadeSource != nullptr) {
    if (!IsNull(_crossfadeSource)) Engine::Object::Destroy(_crossfadeSource.Get());
    _crossfadeSource = nullptr;
  }
}

// Transitions step on real time: a change of music completes while the game
// is paused (time scale 0). Phases are told apart by clip identity, so a new
// clip that merely shares the playing clip's name still makes progress.
void AudioManager::CrossFadeBackgroundMusic() {
  if (_bgmProperty.musicTransition != MusicTransition::CrossFade || IsNull(_musicAudioSource)) return;
  if (_musicAudioSource->clip() == _bgmProperty.nextClip) return;
  _transitionTime -= Engine::Time::unscaledDeltaTime();
  const float duration = _bgmProperty.duration;
  // The main source follows the remaining time and the second source gets the rest, so the two add
  // up to the cap. With a cap of 0.8 and 2 s, after 0.5 s the old clip is at 1.5 / 2 * 0.8 = 0.6
  // and the new one at 0.2.
  const float volume = std::clamp(_transitionTime / duration, 0.0f, 1.0f) * _musicVolCap;
  _musicAudioSource->SetVolume(volume);
  _crossfadeSource->SetVolume(std::clamp(_musicVolCap - volume, 0.0f, 1.0f));
  // The mute switch is applied to the main source alone, so it is copied here to keep both sources
  // in step.
  _crossfadeSource->SetMute(_musicAudioSource->mute());
  if (volume <= 0.001f) {
    SetBGMVolume(_musicVolCap);
    // The main source takes over the new clip at the second source's position and pitch, so the
    // music goes on instead of starting again. Both are read as arguments before the call destroys
    // that source.
    PlayBackgroundMusic(_bgmProperty.nextClip, _crossfadeSource->time(), _crossfadeSource->pitch());
  }
}

// Uses one source in two phases: the old clip fades out while _transitionTime falls from the
// duration to 0, then the new one fades in while it rises again. The whole change takes twice the
// duration, so 2 s gives about 4 s.
void AudioManager::FadeOutFadeInBackgroundMusic() {
  if (_bgmProperty.musicTransition != MusicTransition::LinearFade || IsNull(_musicAudioSource)) return;
  const float duration = _bgmProperty.duration;
  if (_musicAudioSource->clip() != _bgmProperty.nextClip) {
    _transitionTime -= Engine::Time::unscaledDeltaTime();
    float volume = std::clamp(_transitionTime / duration, 0.0f, 1.0f) * _musicVolCap;
    if (volume <= 0.001f) {
      _transitionTime = 0.0f;
      volume = 0.0f;
      _musicAudioSource->SetVolume(volume);
      // The pending clip goes onto the source but stays in nextClip. That match is what sends the
      // next frame into the fade-in phase, so it must not be cleared here.
      PlayMusicFromSource(_musicAudioSource.Get(), _bgmProperty.nextClip, 0.0f, _musicAudioSource->pitch());
      return;
    }
    _musicAudioSource->SetVolume(volume);
    return;
  }
  _transitionTime += Engine::Time::unscaledDeltaTime();
  const float volume = std::clamp(_transitionTime / duration, 0.0f, 1.0f) * _musicVolCap;
  _musicAudioSource->SetVolume(volume);
  // The clamp makes the factor exactly 1 at the end, so the cap is reached and this test succeeds.
  // The clip is then set again at its own position, mainly to record it as current and clear the
  // pending slot.
  if (volume >= _musicVolCap) {
    SetBGMVolume(_musicVolCap);
    PlayBackgroundMusic(_bgmProperty.nextClip, _musicAudioSource->time(), _savedPitch);
  }
}

// Compares the source's real mute state as well, so a mute changed directly on the source is
// noticed and put back in line with the switch.
bool AudioManager::IsMusicAltered() const {
  const bool sourceOn = !IsNull(_musicAudioSource) && !_musicAudioSource->mute();
  return _musicOn != _bgmMusicOn || _bgmMusicOn != sourceOn || !FloatEquals(_currentMusicVol, _musicVolume);
}

bool AudioManager::IsSoundFxAltered() const {
  return _soundFxOn != _sfxOn || !FloatEquals(_currentSfxVol, _soundFxVolume);
}

// ---- sound effects ----

std::shared_ptr<Engine::SceneObject> AudioManager::CreateSoundFx(const ClipPtr& clip, Engine::Vector3 worldPos) {
  // The template object is made once, on first need, and made again if it was destroyed. Effects
  // are spawned from it through the object pool.
  if (IsNull(_goTempAudio)) {
    _goTempAudio = Engine::SceneObject::Create("TempAudio");
    _goTempAudio->transform()->SetParent(transform(), false);
  }
  auto* pools = ObjectPool::ObjectPoolManager::Instance();
  if (pools == nullptr) return nullptr;  // the application is quitting
  auto object = pools->Spawn(_goTempAudio.Lock(), transform());
  object->transform()->SetPosition(worldPos);
  // A recycled object already carries its components, so they are looked up before being added.
  // The settings below are written each time because a reused object still holds those of its last
  // effect.
  auto* sfx = object->GetComponent<SoundEffect>();
  if (sfx == nullptr) sfx = object->AddComponent<SoundEffect>();
  auto* source = object->GetComponent<AudioSource>();
  if (source == nullptr) source = object->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetSpatialBlend(0.0f);
  source->SetRolloffMode(Engine::AudioRolloffMode::Logarithmic);
  source->SetClip(clip);
  source->SetMute(!_soundFxOn);
  sfx->SetSource(source);
  return object;
}

// Readies a pooled effect without starting it. The source gets the master volume times the
// effect's own, while Begin stores the unscaled one for later changes of the master volume.
std::shared_ptr<SoundEffect> AudioManager::Prepare(const ClipPtr& clip, Engine::Vector3 worldPos, bool loop,
                                                   float volume, float pitch) {
  auto object = CreateSoundFx(clip, worldPos);
  if (object == nullptr) return nullptr;
  auto* source = object->GetComponent<AudioSource>();
  source->SetLoop(loop);
  source->SetVolume(_soundFxVolume * volume);
  source->SetPitch(pitch);
  return Engine::Share(object->GetComponent<SoundEffect>());
}

// Fills in the effect's state before it joins the pool that OnUpdate walks, then starts it. Null,
// which Prepare gives when there is no pool manager, is passed on and the callback is not run.
AudioManager::SourcePtr AudioManager::Begin(const std::shared_ptr<SoundEffect>& sfx, bool singleton, float volume,
                                            float time, Callback callback) {
  if (sfx == nullptr) return nullptr;
  sfx->SetSingleton(singleton);
  sfx->SetOriginalVolume(volume);
  sfx->SetCallback(std::move(callback));
  sfx->SetDuration(time);
  sfx->SetTime(time);
  sfx->SetPaused(false);
  _sfxPool.push_back(sfx);
  sfx->Source()->Play();
  return Engine::Share(sfx->Source());
}

AudioManager::SourcePtr AudioManager::PlayOneShot(const ClipPtr& clip, Engine::Vector3 worldPos, float volume,
                                                  float pitch, Callback callback) {
  if (clip == nullptr) return nullptr;
  auto sfx = Prepare(clip, worldPos, false, volume, pitch);
  // One-shots are registered as non-singletons, so the same clip can overlap itself. The countdown
  // is the clip's length.
  return Begin(sfx, false, volume, clip->length(), std::move(callback));
}
AudioManager::SourcePtr AudioManager::PlayOneShot(const ClipPtr& clip, Engine::Vector3 worldPos, Callback callback) {
  return PlayOneShot(clip, worldPos, 1.0f, 1.0f, std::move(callback));
}
AudioManager::SourcePtr AudioManager::PlayOneShot(const ClipPtr& clip, Callback callback) {
  return PlayOneShot(clip, Engine::Vector3(0, 0, 0), 1.0f, 1.0f, std::move(callback));
}

AudioManager::SourcePtr AudioManager::PlaySFX(const ClipPtr& clip, Engine::Vector3 worldPos, float duration,
                                              float volume, bool singleton, float pitch, Callback callback) {
  // Written as a negation so that NaN is refused along with zero and negative durations.
  if (!(duration > 0) || clip == nullptr) return nullptr;
  const int index = IndexOfSoundFxPool(clip->name(), true);
  // A singleton effect already playing a clip of this name is extended, not doubled, even if this
  // call did not ask for a singleton. It keeps its position, volume, pitch and callback; just the
  // countdown starts afresh.
  if (index >= 0) {
    auto& sfx = _sfxPool[static_cast<std::size_t>(index)];
    sfx->SetDuration(duration);
    sfx->SetTime(duration);
    return Engine::Share(sfx->Source());
  }
  // Loops when the clip is shorter than the wanted time. A 2 s clip with a duration of 5 repeats
  // and is cut at 5 s, while an 8 s clip plays once and is cut at 5 s.
  auto sfx = Prepare(clip, worldPos, clip->length() < duration, volume, pitch);
  return Begin(sfx, singleton, volume, duration, std::move(callback));
}
AudioManager::SourcePtr AudioManager::PlaySFX(const ClipPtr& clip, Engine::Vector3 worldPos, float duration,
                                              bool singleton, Callback callback) {
  return PlaySFX(clip, worldPos, duration, 1.0f, singleton, 1.0f, std::move(callback));
}
AudioManager::SourcePtr AudioManager::PlaySFX(const ClipPtr& clip, float duration, bool singleton, Callback callback) {
  return PlaySFX(clip, Engine::Vector3(0, 0, 0), duration, 1.0f, singleton, 1.0f, std::move(callback));
}

AudioManager::SourcePtr AudioManager::RepeatSFX(const ClipPtr& clip, Engine::Vector3 worldPos, int repeat,
                                                float volume, bool singleton, float pitch, Callback callback) {
  if (clip == nullptr) return nullptr;
  if (repeat == 0) return PlayOneShot(clip, worldPos, volume, pitch, std::move(callback));
  // A positive count becomes a play time: 4 repeats of a 1.5 s clip run for 6 s. A negative count
  // means endless: an infinite countdown is not reduced in ManageSoundEffects, so the effect plays
  // on until it is stopped.
  const float time = repeat > 0 ? clip->length() * static_cast<float>(repeat) : std::numeric_limits<float>::infinity();
  const int index = IndexOfSoundFxPool(clip->name(), true);
  if (index >= 0) {
    auto& sfx = _sfxPool[static_cast<std::size_t>(index)];
    sfx->SetDuration(time);
    sfx->SetTime(time);
    return Engine::Share(sfx->Source());
  }
  auto sfx = Prepare(clip, worldPos, true, volume, pitch);
  return Begin(sfx, singleton, volume, time, std::move(callback));
}
AudioManager::SourcePtr AudioManager::RepeatSFX(const ClipPtr& clip, Engine::Vector3 worldPos, int repeat,
                                                bool singleton, Callback callback) {
  return RepeatSFX(clip, worldPos, repeat, 1.0f, singleton, 1.0f, std::move(callback));
}
AudioManager::SourcePtr AudioManager::RepeatSFX(const ClipPtr& clip, int repeat, bool singleton, Callback callback) {
  return RepeatSFX(clip, Engine::Vector3(0, 0, 0), repeat, 1.0f, singleton, 1.0f, std::move(callback));
}

Engine::Task<AudioManager::SourcePtr> AudioManager::PlaySFX(std::string clipPath, Engine::Vector3 worldPos,
                                                            float duration, float volume, bool singleton, float pitch,
                                                            Callback callback, AudioLoadType loadType) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip = co_await LoadClip(loadType, clipPath, true, Engine::AudioType::OggVorbis);
  auto manager = self.Lock();
  // With the manager gone there is nothing to play on; the result is null and the callback is not
  // run.
  if (manager == nullptr) co_return nullptr;
  co_return manager->PlaySFX(clip, worldPos, duration, volume, singleton, pitch, std::move(callback));
}
Engine::Task<AudioManager::SourcePtr> AudioManager::PlaySFX(std::string clipPath, float duration, bool singleton,
                                                            Callback callback, AudioLoadType loadType) {
  return PlaySFX(std::move(clipPath), Engine::Vector3(0, 0, 0), duration, 1.0f, singleton, 1.0f, std::move(callback),
                 loadType);
}
Engine::Task<AudioManager::SourcePtr> AudioManager::RepeatSFX(std::string clipPath, Engine::Vector3 worldPos,
                                                              int repeat, float volume, bool singleton, float pitch,
                                                              Callback callback, AudioLoadType loadType) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip = co_await LoadClip(loadType, clipPath, true, Engine::AudioType::OggVorbis);
  auto manager = self.Lock();
  if (manager == nullptr) co_return nullptr;
  co_return manager->RepeatSFX(clip, worldPos, repeat, volume, singleton, pitch, std::move(callback));
}
Engine::Task<AudioManager::SourcePtr> AudioManager::RepeatSFX(std::string clipPath, int repeat, bool singleton,
                                                              Callback callback, AudioLoadType loadType) {
  return RepeatSFX(std::move(clipPath), Engine::Vector3(0, 0, 0), repeat, 1.0f, singleton, 1.0f, std::move(callback),
                   loadType);
}
Engine::Task<AudioManager::SourcePtr> AudioManager::PlayOneShot(std::string clipPath, Engine::Vector3 worldPos,
                                                                float volume, float pitch, Callback callback,
                                                                AudioLoadType loadType) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip = co_await LoadClip(loadType, clipPath, true, Engine::AudioType::OggVorbis);
  auto manager = self.Lock();
  if (manager == nullptr) co_return nullptr;
  co_return manager->PlayOneShot(clip, worldPos, volume, pitch, std::move(callback));
}
Engine::Task<AudioManager::SourcePtr> AudioManager::PlayOneShot(std::string clipPath, Callback callback,
                                                                AudioLoadType loadType) {
  return PlayOneShot(std::move(clipPath), Engine::Vector3(0, 0, 0), 1.0f, 1.0f, std::move(callback), loadType);
}
Engine::Task<AudioManager::SourcePtr> AudioManager::PlayOneShot(SoundType sound) {
  std::string key = SoundTypeKey(sound);
  // An unmapped sound gives an already completed task with a null source, so callers can await it
  // like the others.
  if (key.empty()) return Engine::Tasks::FromResult(SourcePtr{});
  return PlayOneShot(std::move(key), nullptr, AudioLoadType::AA);
}

// Just the sources playing now are marked as paused. Their countdowns stand still meanwhile,
// because ManageSoundEffects counts down playing sources alone.
void AudioManager::PauseAllSFX() {
  for (const auto& sfx : _sfxPool) {
    AudioSource* source = sfx->Source();
    if (!IsNull(source) && source->isPlaying()) {
      source->Pause();
      sfx->SetPaused(true);
    }
  }
}

void AudioManager::ResumeAllSFX() {
  for (const auto& sfx : _sfxPool) {
    AudioSource* source = sfx->Source();
    if (!IsNull(source) && !source->isPlaying()) {
      source->UnPause();
      sfx->SetPaused(false);
    }
  }
}

// Finds the first effect with both this name and this singleton flag, or -1. The callers pass
// true, so overlapping one-shots are not picked up.
int AudioManager::IndexOfSoundFxPool(const std::string& sfxName, bool singleton) const {
  for (std::size_t i = 0; i < _sfxPool.size(); ++i)
    if (_sfxPool[i]->Name() == sfxName && _sfxPool[i]->Singleton() == singleton) return static_cast<int>(i);
  return -1;
}

bool AudioManager::HasPossiblyFinished(const SoundEffect& sfx) {
  const AudioSource* source = sfx.Source();
  // A halted source with its playhead away from the start is taken as paused midway, not as
  // finished.
  if (IsNull(source) || source->isPlaying() || std::abs(source->time()) >= kEpsilon) return false;
  // Ended by itself (a pitch above 1 ends it before its countdown): finished.
  // Paused through the manager: only once its countdown is nearly out.
  return !sfx.Paused() || sfx.Time() <= 0.09f;
}

// Walks the pool from the back, counting down on real time so effects also end while the time
// scale is 0. At most one effect is removed per frame: the walk stops there because the callback
// may have added or removed entries, and the rest are looked at in the next frame.
void AudioManager::ManageSoundEffects() {
  for (std::size_t i = _sfxPool.size(); i-- > 0;) {
    auto sfx = _sfxPool[i];
    AudioSource* source = sfx->Source();
    if (IsNull(source)) {  // destroyed under us: forget it
      Forget(sfx, false);
      return;
    }
    if (source->isPlaying() && std::isfinite(sfx->Time()))
      sfx->SetTime(sfx->Time() - Engine::Time::unscaledDeltaTime());
    if (sfx->Time() <= kEpsilon || HasPossiblyFinished(*sfx)) {
      RetireAt(i);
      return;
    }
  }
}

// Natural end of an effect: stop, callback, leave the pool, recycle the object, give back the
// clip. The caller must have checked that the source still exists.
void AudioManager::RetireAt(std::size_t index) {
  auto sfx = _sfxPool[index];
  AudioSource* source = sfx->Source();
  // Taken before the callback runs, since the callback may stop the effect and destroy its source.
  ClipPtr clip = source->clip();
  source->Stop();
  // A local copy, so the function being run survives even if it clears the effect's callback. A
  // standard exception from it is logged and the retirement still completes.
  if (const Callback callback = sfx->GetCallback()) {
    try {
      callback();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  // The callback may have stopped it already.
  if (std::find(_sfxPool.begin(), _sfxPool.end(), sfx) == _sfxPool.end()) return;
  std::erase(_sfxPool, sfx);
  // Clears the callback before recycling, so the pooled object does not hold on to what it
  // captured.
  sfx->SetCallback(nullptr);
  if (auto* pools = ObjectPool::ObjectPoolManager::Instance(); pools != nullptr && sfx->sceneObject() != nullptr)
    pools->Recycle(Engine::Share(sfx->sceneObject()));
  RemoveFromPlaylist(clip);
}

// Removes an effect without running its callback, unlike RetireAt. The clip is read while the
// source still exists, because its playlist use is given back last; with the source already
// destroyed, no clip is known and no use is returned.
void AudioManager::Forget(const std::shared_ptr<SoundEffect>& sfx, bool destroy) {
  std::erase(_sfxPool, sfx);
  sfx->SetCallback(nullptr);
  AudioSource* source = sfx->Source();
  ClipPtr clip = IsNull(source) ? nullptr : source->clip();
  if (!IsNull(source)) source->Stop();
  if (destroy && sfx->sceneObject() != nullptr) Engine::Object::Destroy(sfx->sceneObject());
  if (clip) RemoveFromPlaylist(clip);
}

void AudioManager::StopSFX(const AudioSource* source) {
  for (std::size_t i = _sfxPool.size(); i-- > 0;) {
    if (_sfxPool[i]->Source() != source) continue;
    Forget(_sfxPool[i], true);
    return;
  }
}

void AudioManager::StopAllSFX() {
  // Works on a copy because Forget erases from _sfxPool. Effects whose source is gone are skipped
  // here and dropped by the clear below.
  const auto effects = _sfxPool;
  for (const auto& sfx : effects) {
    if (IsNull(sfx->Source())) continue;
    Forget(sfx, true);
  }
  _sfxPool.clear();
  auto* pools = ObjectPool::ObjectPoolManager::Instance();
  if (!IsNull(_goTempAudio) && pools != nullptr) pools->RemovePool(_goTempAudio.Lock());
}

// ---- clips and playlist ----

Engine::Task<AudioManager::ClipPtr> AudioManager::LoadClip(AudioLoadType loadType, std::string path,
                                                           bool addToPlaylist, Engine::AudioType audioType) {
  switch (loadType) {
    case AudioLoadType::Url:
      return LoadClipFromUrl(std::move(path), audioType, addToPlaylist);
    case AudioLoadType::AA:
      return LoadClipFromAA(std::move(path), addToPlaylist);
    case AudioLoadType::Res:
      return LoadClipFromRes(std::move(path), addToPlaylist);
  }
  return Engine::Tasks::FromResult(ClipPtr{});
}

// A load takes a hold on the key, which the playlist entry later gives back. With addToPlaylist
// false the hold is not returned here. Just AssetLoadError becomes a null clip; other exceptions
// reach the awaiting caller.
Engine::Task<AudioManager::ClipPtr> AudioManager::LoadClipFromAA(std::string key, bool addToPlaylist) {
  Engine::Ref<AudioManager> self = this;
  ClipPtr clip;
  bool failed = false;
  try {
    clip = co_await Manager::ResManager::LoadAssetAsync<Engine::AudioClip>(key);
  } catch (const Manager::AssetLoadError&) {
    failed = true;  // an unknown or broken key: no sound, not a fault
  }
  if (clip == nullptr) {
    Debug::LogError("AudioClip '" + key + "' not found");
    // A key that loaded as something else than a clip gives its hold back.
    if (!failed && Manager::ResManager::HolderCount(key) > 0) Manager::ResManager::Unload(key);
    co_return nullptr;
  }
  auto manager = self.Lock();
  if (addToPlaylist) {
    if (manager == nullptr) {
      Manager::ResManager::Unload(key);  // nobody left to give it back
    } else {
      manager->AddToPlaylist(clip, key, AudioLoadType::AA);
    }
  }
  co_return clip;
}

Engine::Task<AudioManager::ClipPtr> AudioManager::LoadClipFromRes(std::string path, bool addToPlaylist) {
  Engine::Ref<AudioManager> self = this;
  // Gives up control once before the load, so the clip is not ready within the same call.
  co_await Engine::Tasks::NextFrame();
  ClipPtr clip = BuiltInAudio::Load(path);
  if (clip == nullptr) {
    Debug::LogError("AudioClip '" + path + "' not found at location " + Engine::Application::dataPath() +
                    "/Resources/" + path);
    co_return nullptr;
  }
  auto manager = self.Lock();
  if (addToPlaylist && manager != nullptr) manager->AddToPlaylist(clip, path, AudioLoadType::Res);
  co_return clip;
}

Engine::Task<AudioManager::ClipPtr> AudioManager::LoadClipFromUrl(std::string audioUrl, Engine::AudioType audioType,
                                                                  bool addToPlaylist) {
  Engine::Ref<AudioManager> self = this;
  // The error text and the clip are both checked, because a reply may carry no error and still no
  // clip.
  AudioDownload download = co_await AudioFetcher::Download(audioUrl, audioType);
  if (!download.error.empty() || download.clip == nullptr) {
    Debug::LogError("Error downloading audio clip at " + audioUrl + " : " +
                    (download.error.empty() ? std::string("no clip in the reply") : download.error));
    co_return nullptr;
  }
  auto manager = self.Lock();
  if (addToPlaylist && manager != nullptr) manager->AddToPlaylist(download.clip, audioUrl, AudioLoadType::Url);
  co_return download.clip;
}

void AudioManager::AddToPlaylist(const ClipPtr& clip, const std::string& keyOrPath, AudioLoadType loadType) {
  AddToPlaylist(PlayListItem{keyOrPath, clip, loadType, 1});
}

// Entries are matched by clip identity, not by name or key. A repeated clip adds to the use count
// and keeps the first entry's key and load kind; a count below 1 is taken as 1.
void AudioManager::AddToPlaylist(PlayListItem item) {
  if (item.clip == nullptr) return;
  for (auto& listed : _playlist) {
    if (listed.clip == item.clip) {
      // One more user of a listed clip: it stays until each has given it back.
      listed.useCount += std::max(1, item.useCount);
      return;
    }
  }
  item.useCount = std::max(1, item.useCount);
  _playlist.push_back(std::move(item));
}

// Returns the first clip with this name; a miss logs a warning and gives null.
AudioManager::ClipPtr AudioManager::GetClipFromPlaylist(const std::string& clipName) const {
  for (const auto& item : _playlist)
    if (item.clip && item.clip->name() == clipName) return item.clip;
  Debug::LogWarning(clipName + " does not exist in the playlist.");
  return nullptr;
}

void AudioManager::RemoveFromPlaylist(const ClipPtr& clip) {
  if (clip == nullptr) return;
  // A first check by name, which also logs the warning for an unlisted clip. The search below goes
  // by identity, because another clip of the same name must not lose a use.
  if (GetClipFromPlaylist(clip->name()) == nullptr) return;
  auto it = std::find_if(_playlist.begin(), _playlist.end(), [&](const PlayListItem& i) { return i.clip == clip; });
  if (it == _playlist.end()) return;
  // Copied because the erase below may destroy the entry that Unload still needs.
  const PlayListItem item = *it;
  // One call gives back one use: with a count of 2 the entry stays at 1, yet Unload still runs
  // once, since each load took its own hold.
  if (--it->useCount <= 0) _playlist.erase(it);
  Unload(item);
  std::stable_sort(_playlist.begin(), _playlist.end(), [](const PlayListItem& a, const PlayListItem& b) {
    return (a.clip ? a.clip->name() : std::string()) < (b.clip ? b.clip->name() : std::string());
  });
}

// Releases one hold in the way the clip was loaded. A downloaded clip has no store to return to,
// so dropping the pointer is enough.
void AudioManager::Unload(const PlayListItem& item) {
  switch (item.loadType) {
    case AudioLoadType::AA:
      Manager::ResManager::Unload(item.keyOrPath);
      break;
    case AudioLoadType::Res:
      BuiltInAudio::Unload(item.clip);
      break;
    case AudioLoadType::Url:
      break;
  }
}

// The list is moved out first, so it is already empty while the clips are released. Each entry is
// unloaded once per use, matching the holds taken: a count of 3 gives three calls.
void AudioManager::EmptyPlaylist() {
  const auto items = std::move(_playlist);
  _playlist.clear();
  for (const auto& item : items)
    for (int i = 0; i < item.useCount; ++i) Unload(item);
}

void AudioManager::LoadPlaylistFromRes(const std::string& path, bool overwrite) {
  auto clips = BuiltInAudio::LoadAll(path);
  // Overwriting happens just when something was found, so a wrong path leaves the present list as
  // it was.
  if (!clips.empty() && overwrite) _playlist.clear();
  for (const auto& clip : clips) _playlist.push_back(PlayListItem{path, clip, AudioLoadType::Res, 1});
}

}  // namespace ZEL::Core::Audio
