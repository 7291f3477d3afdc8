/*
 * Drives the audio manager frame by frame against stored settings, music transitions, pooled sound
 * effects and the playlist. The fixture registers audio entries with known lengths, and the tests
 * step simulated time in tenths of a second past those lengths to see what ends and when. Clips
 * loaded by key are followed through the resource manager, which shows whether they are released.
 * The manager, time scale, preferences and fetcher are global, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/audio/AudioResources.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Core::Audio::AudioFetcher;
using ZEL::Core::Audio::AudioDownload;
using ZEL::Core::Audio::AudioLoadType;
using ZEL::Core::Audio::AudioManager;
using ZEL::Core::Audio::MusicTransition;
using ZEL::Core::Storage::PlayerPrefs;
using ZEL::Manager::ResManager;
namespace fs = std::filesystem;

namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ResManager::Reset();
    folder = _tmp.Path();
    fs::create_directories(folder);
    Application::SetPersistentDataPath(folder.string());
    Preferences::Reload();
    PlayerPrefs::DeleteAll();
    // Built-in clips are registered under "Resources/" but requested without it: "Sounds/Click"
    // finds "Resources/Sounds/Click".
    for (auto [key, length] : {std::pair{"BGM/MainBGM.mp3", 60.0f}, {"BGM/GameBGM.mp3", 90.0f},
                               {"SFX/Interactive2.mp3", 0.5f}, {"SFX/Win.mp3", 2.0f}, {"Resources/Sounds/Click", 0.3f},
                               {"Resources/Sounds/Bell", 1.0f}}) {
      ContentEntry e;
      e.key = key;
      e.kind = "audio";
      e.data = {{"key", key}, {"kind", "audio"}, {"length", length}};
      ContentLoader::AddEntry(e);
    }
  }
  void TearDown() override {
    FrameDriver::Reset();
    ResManager::Reset();
    // Several tests set the scale to 0 and leave it there, so it is restored here before the next
    // test.
    Time::SetTimeScale(1.0f);
    AudioFetcher::SetFetcher(nullptr);
    Preferences::Reload();
    Application::SetPersistentDataPath("");
  }
  // The manager, set up.
  AudioManager* Manager() {
    auto* m = AudioManager::Instance();
    // Set-up takes place in a frame, so one is stepped before a test looks at the sources or the
    // stored settings.
    FrameDriver::Step(0.02f);
    return m;
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(dt);
  }
  template <class T>
  T Run(Task<T> t) {
    // At most ten short frames, 0.16 s in all, so waiting for a load uses up little of a sound's
    // playing time.
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) FrameDriver::Step(0.016f);
    return t.Result();
  }
  // These clips exist only as objects and have no resource key; two with the same name are still
  // different clips.
  std::shared_ptr<AudioClip> Clip(const char* name, float length = 30.0f) {
    return std::make_shared<AudioClip>(name, length);
  }
  ZelTest::TempDir _tmp;
  fs::path folder;
};

// ---- stored settings ----

TEST_F(AudioManagerTest, StoredSettingsAreReadAtSetUp) {
  PlayerPrefs::SetFloat("BGMVol", 0.3f);
  PlayerPrefs::SetFloat("SFXVol", 0.6f);
  PlayerPrefs::SetInt("BGMMute", 0);  // an on-flag: music off
  PlayerPrefs::SetInt("SFXMute", 1);
  auto* audio = Manager();
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.6f);
  EXPECT_FALSE(audio->IsMusicOn());
  EXPECT_TRUE(audio->IsSoundOn());
  ASSERT_NE(audio->MusicSource(), nullptr);
  EXPECT_TRUE(audio->MusicSource()->mute());
  EXPECT_FLOAT_EQ(audio->MusicSource()->volume(), 0.3f);
}

TEST_F(AudioManagerTest, MissingPreferencesKeepTheDefaults) {
  auto* audio = Manager();
  EXPECT_TRUE(audio->IsMusicOn());
  EXPECT_TRUE(audio->IsSoundOn());
  EXPECT_EQ(audio->MusicVolume(), 1.0f);
  EXPECT_FALSE(audio->MusicSource()->mute());
}

TEST_F(AudioManagerTest, ChangesAreWrittenBySaveAndWhenTheManagerGoes) {
  auto* audio = Manager();
  // Volumes are clamped to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
  audio->SetMusicVolume(1.5f);
  EXPECT_EQ(audio->MusicVolume(), 1.0f);
  audio->SetMusicVolume(-0.2f);
  EXPECT_EQ(audio->MusicVolume(), 0.0f);
  audio->SetMusicVolume(0.4f);
  audio->SetIsMusicOn(!audio->IsMusicOn());
  EXPECT_FALSE(PlayerPrefs::HasKey("BGMVol"));  // setters never write the store
  audio->SaveBGMPreferences();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BGMVol"), 0.4f);
  EXPECT_EQ(PlayerPrefs::GetInt("BGMMute", -1), 0);
  // Saving the music settings leaves the sound keys alone.
  EXPECT_FALSE(PlayerPrefs::HasKey("SFXVol"));

  audio->SetIsMasterMute(true);
  EXPECT_TRUE(audio->IsMasterMute());
  audio->SetSoundVolume(0.25f);
  // Destroying the object stores the settings without a save call. The master mute had switched
  // the sound off, so the on-flag under "SFXMute" is written as 0.
  Object::DestroyImmediate(audio->sceneObject());
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFXVol"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetInt("SFXMute", -1), 0);

  AudioManager::ClearAllPreferences();
  for (const char* key : {"BGMVol", "SFXVol", "BGMMute", "SFXMute"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

// ---- music ----

TEST_F(AudioManagerTest, MusicChangesCompleteWhileTheGameIsPaused) {
  for (auto transition : {MusicTransition::Swift, MusicTransition::LinearFade, MusicTransition::CrossFade}) {
    SCOPED_TRACE(static_cast<int>(transition));
    FrameDriver::Reset();
    auto* audio = Manager();
    audio->SetMusicVolume(0.8f);
    auto first = Clip("First"), second = Clip("Second");
    audio->PlayBGM(first);
    Frames(2);
    // With the game's time stopped, a transition can only finish if it counts unscaled time.
    Time::SetTimeScale(0.0f);
    audio->PlayBGM(second, transition, 1.0f);
    float lowest = audio->MusicSource()->volume();
    // Up to 40 frames of 0.1 s give 4 s for a transition of 1 s. The volume is sampled in every
    // frame because the dip is gone once the new clip has taken over.
    for (int i = 0; i < 40 && audio->BGM().nextClip != nullptr; ++i) {
      Frames(1);
      lowest = std::min(lowest, audio->MusicSource()->volume());
    }
    EXPECT_EQ(audio->CurrentBGMClip(), second);
    EXPECT_EQ(audio->MusicSource()->clip(), second);
    EXPECT_EQ(audio->BGM().nextClip, nullptr);
    EXPECT_EQ(audio->CrossfadeSource(), nullptr);
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_FLOAT_EQ(audio->MusicSource()->volume(), 0.8f);
    if (transition != MusicTransition::Swift) {
      EXPECT_LT(lowest, 0.1f);  // it faded
    }
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.8f);
    Time::SetTimeScale(1.0f);
  }
}

TEST_F(AudioManagerTest, CrossFadeHandsOverAtTheSecondSourcesPosition) {
  auto* audio = Manager();
  auto first = Clip("First"), second = Clip("Second");
  audio->PlayBGM(first);
  audio->PlayBGM(second, MusicTransition::CrossFade, 1.0f);
  ASSERT_NE(audio->CrossfadeSource(), nullptr);
  EXPECT_EQ(audio->CrossfadeSource()->clip(), second);
  Frames(5);
  // Half a second into the fade the two volumes still add up to the music volume, which is 1 here.
  EXPECT_NEAR(audio->MusicSource()->volume() + audio->CrossfadeSource()->volume(), 1.0f, 1e-4f);
  Frames(6);
  EXPECT_EQ(audio->MusicSource()->clip(), second);
  // Eleven frames make 1.1 s, just past the fade. The main source takes over the second source's
  // position, so its time is near 1 s; a restarted clip would be near 0.
  EXPECT_NEAR(audio->MusicSource()->time(), 1.0f, 0.15f);  // continued, not restarted
}

TEST_F(AudioManagerTest, ASecondTransitionIsRefusedWhileOneRuns) {
  auto* audio = Manager();
  auto a = Clip("A"), b = Clip("B"), c = Clip("C");
  audio->PlayBGM(a);
  audio->PlayBGM(b, MusicTransition::LinearFade, 1.0f);
  LogCapture log;
  audio->PlayBGM(c, MusicTransition::CrossFade, 1.0f);
  EXPECT_TRUE(log.Contains(LogType::Warning, "尝试在背景音乐仍处于活动状态时对背景音乐执行过渡效果"));
  // The refused request leaves the running transition and its target untouched.
  EXPECT_EQ(audio->BGM().nextClip, b);
  // An immediate start always wins.
  audio->PlayBGM(c);
  EXPECT_EQ(audio->CurrentBGMClip(), c);
  EXPECT_EQ(audio->BGM().nextClip, nullptr);
}

TEST_F(AudioManagerTest, PlayingTheCurrentClipOrAFadeWithNoMusicYet) {
  auto* audio = Manager();
  auto a = Clip("A");
  audio->PlayBGM(a, MusicTransition::CrossFade, 2.0f);  // nothing played yet: at once
  EXPECT_EQ(audio->CurrentBGMClip(), a);
  EXPECT_EQ(audio->CrossfadeSource(), nullptr);
  audio->StopBGM();
  // Stopping keeps the clip as the current one, so asking for it again changes nothing and the
  // music stays silent.
  audio->PlayBGM(a);  // the current clip: not restarted
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST_F(AudioManagerTest, ACrossFadeToAClipOfTheSameNameStillCompletes) {
  auto* audio = Manager();
  // Two clips with equal names: the end of the fade must be recognised by the clip object, since
  // by name the change would look already done.
  auto a = Clip("Theme"), b = Clip("Theme");
  audio->PlayBGM(a);
  audio->PlayBGM(b, MusicTransition::CrossFade, 0.5f);
  Frames(8);
  EXPECT_EQ(audio->CurrentBGMClip(), b);
  EXPECT_EQ(audio->CrossfadeSource(), nullptr);
}

TEST_F(AudioManagerTest, MusicAskedForInTheManagersFirstFramePlays) {
  // The request is made before the manager has had a frame, without the Manager() helper, so
  // set-up runs while the load is pending and must not drop it.
  auto task = AudioManager::Instance()->PlayBGM("BGM/MainBGM.mp3", AudioLoadType::AA);
  Run(std::move(task));
  auto* audio = AudioManager::Instance();
  ASSERT_NE(audio->CurrentBGMClip(), nullptr);
  EXPECT_EQ(audio->CurrentBGMClip()->name(), "BGM/MainBGM.mp3");
  EXPECT_TRUE(audio->IsMusicPlaying());
  ASSERT_EQ(audio->Playlist().size(), 1u);
  EXPECT_EQ(audio->Playlist()[0].keyOrPath, "BGM/MainBGM.mp3");
}

// ---- sound effects ----

TEST_F(AudioManagerTest, AOneShotRetiresWhenDoneAndGivesItsClipBack) {
  auto* audio = Manager();
  audio->SetSoundVolume(0.5f);
  int calls = 0;
  auto source = Run(audio->PlayOneShot("SFX/Interactive2.mp3", [&] { ++calls; }, AudioLoadType::AA));
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(source->loop());
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  EXPECT_EQ(audio->SFXPool().size(), 1u);
  EXPECT_TRUE(ResManager::IsLoaded("SFX/Interactive2.mp3"));

  Time::SetTimeScale(0.0f);  // real time counts
  // 0.7 s outlasts the 0.5 s clip.
  Frames(7);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(audio->SFXPool().empty());
  EXPECT_TRUE(audio->Playlist().empty());
  // Nothing else uses the clip, so retiring the effect also takes it off the playlist and unloads
  // it.
  EXPECT_FALSE(ResManager::IsLoaded("SFX/Interactive2.mp3"));
  EXPECT_FALSE(source->sceneObject()->activeSelf());  // back in the pool

  // The pooled object is used again.
  auto again = Run(audio->PlayOneShot("SFX/Interactive2.mp3", nullptr, AudioLoadType::AA));
  EXPECT_EQ(again, source);
}

TEST_F(AudioManagerTest, OverlappingEffectsOfOneKeyKeepTheClipUntilTheLast) {
  auto* audio = Manager();
  auto first = Run(audio->PlayOneShot("SFX/Win.mp3", nullptr, AudioLoadType::AA));
  Frames(5);
  auto second = Run(audio->PlayOneShot("SFX/Win.mp3", nullptr, AudioLoadType::AA));
  ASSERT_NE(first, second);
  ASSERT_EQ(audio->Playlist().size(), 1u);
  // The clip lasts 2 s. After 5 + 15 frames the first effect has had its 2 s, while the second has
  // played 1.5 s and still needs the clip.
  Frames(15);  // the first is done
  EXPECT_EQ(audio->SFXPool().size(), 1u);
  EXPECT_TRUE(ResManager::IsLoaded("SFX/Win.mp3"));
  EXPECT_FALSE(IsNull(second->clip()));
  LogCapture log;
  Frames(10);
  EXPECT_TRUE(audio->SFXPool().empty());
  EXPECT_FALSE(ResManager::IsLoaded("SFX/Win.mp3"));
  // Removing a clip that is not in the playlist logs a warning, so a count of 0 shows that the
  // last effect did not try to give up a clip already gone.
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(AudioManagerTest, EffectsFinishingTogetherRetireOnePerFrameLatestFirst) {
  auto* audio = Manager();
  auto clip = Clip("Tick", 0.2f);
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) audio->PlayOneShot(clip, [&order, i] { order.push_back(i); });
  // Each effect lasts 0.2 s, so after this frame all five have 0.1 s left and run out together in
  // the next.
  Frames(1);
  for (std::size_t k = 1; k <= 5; ++k) {  // all end together; one retires per frame
    Frames(1);
    EXPECT_EQ(order.size(), k);
  }
  // The pool is worked through from its newest entry, and the callbacks therefore come in reverse
  // order of starting.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST_F(AudioManagerTest, AMissingClipLogsAndPlaysNothing) {
  auto* audio = Manager();
  LogCapture log;
  auto source = Run(audio->PlayOneShot("SFX/Nowhere.mp3", nullptr, AudioLoadType::AA));
  EXPECT_EQ(source, nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "AudioClip 'SFX/Nowhere.mp3' not found"));
  Run(audio->PlayBGM("BGM/Nowhere.mp3", AudioLoadType::AA));
  EXPECT_EQ(audio->CurrentBGMClip(), nullptr);
  EXPECT_TRUE(audio->SFXPool().empty());
  // A failed load leaves neither an effect nor a playlist entry behind.
  EXPECT_TRUE(audio->Playlist().empty());
  EXPECT_EQ(audio->PlaySFX(Clip("X"), 0.0f), nullptr);  // no duration: nothing
}

TEST_F(AudioManagerTest, SingletonEffectsAreExtendedNotRepeated) {
  auto* audio = Manager();
  auto clip = Clip("Alarm", 2.0f);
  auto first = audio->PlaySFX(clip, 5.0f, true);
  // A 2 s clip has to loop to fill 5 s.
  EXPECT_TRUE(first->loop());  // shorter than its duration
  Frames(10);
  auto again = audio->PlaySFX(clip, 5.0f, false);  // extends the singleton
  EXPECT_EQ(again, first);
  EXPECT_EQ(audio->SFXPool().size(), 1u);
  // After 1 s about 4 s were left; the second call sets the remaining time back to the full 5 s
  // instead of adding to it.
  EXPECT_FLOAT_EQ(audio->SFXPool()[0]->Time(), 5.0f);
  auto cut = audio->PlaySFX(Clip("Long", 2.0f), 1.0f, false);
  EXPECT_FALSE(cut->loop());
  Frames(11);
  // The entry left is the alarm, with about 3.9 s to go.
  EXPECT_EQ(audio->SFXPool().size(), 1u);  // cut off after 1 s

  // A count of -1 repeats without end: 100 frames are 10 s, twenty times the clip's length.
  auto endless = audio->RepeatSFX(Clip("Hum", 0.5f), -1);
  Frames(100);
  EXPECT_TRUE(endless->isPlaying());
  audio->StopSFX(endless.get());
  EXPECT_FALSE(endless->isPlaying());
  audio->StopAllSFX();
  EXPECT_TRUE(audio->SFXPool().empty());
}

TEST_F(AudioManagerTest, SwitchesAndVolumeReachPlayingEffects) {
  auto* audio = Manager();
  audio->SetIsSoundOn(false);
  auto source = audio->PlayOneShot(Clip("Step", 3.0f));
  // With the sound switched off an effect still starts, only muted, so switching on later makes it
  // audible.
  EXPECT_TRUE(source->mute());
  audio->SetIsSoundOn(true);
  EXPECT_FALSE(source->mute());
  audio->SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  audio->PauseAllSFX();
  // 4 s pass while paused, more than the clip's 3 s; the 31 frames after resuming then use up the
  // whole length.
  Frames(40);  // paused: not counted down, not retired
  EXPECT_EQ(audio->SFXPool().size(), 1u);
  audio->ResumeAllSFX();
  Frames(31);
  EXPECT_TRUE(audio->SFXPool().empty());
}

// ---- other sources and the playlist ----

TEST_F(AudioManagerTest, BuiltInAndWebClips) {
  auto* audio = Manager();
  auto click = Run(audio->LoadClip(AudioLoadType::Res, "Sounds/Click", true, AudioType::OggVorbis));
  ASSERT_NE(click, nullptr);
  EXPECT_FLOAT_EQ(click->length(), 0.3f);
  LogCapture log;
  EXPECT_EQ(Run(audio->LoadClip(AudioLoadType::Res, "Sounds/None", true, AudioType::OggVorbis)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "AudioClip 'Sounds/None' not found at location"));

  // No network in this build: a web clip fails clearly unless a fetcher is set.
  EXPECT_EQ(Run(audio->LoadClip(AudioLoadType::Url, "https://x.test/a.ogg", true, AudioType::OggVorbis)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "Error downloading audio clip at https://x.test/a.ogg : "));
  auto web = Clip("a.ogg");
  AudioFetcher::SetFetcher([web](std::string, AudioType) { return Tasks::FromResult(AudioDownload{web, {}}); });
  EXPECT_EQ(Run(audio->LoadClip(AudioLoadType::Url, "https://x.test/a.ogg", true, AudioType::OggVorbis)), web);
  // A load type outside the enum yields null and does not throw.
  EXPECT_EQ(Run(audio->LoadClip(static_cast<AudioLoadType>(7), "x", true, AudioType::OggVorbis)), nullptr);
  // Of the five loads only the built-in clip and the fetched one succeeded, and only those were
  // listed.
  ASSERT_EQ(audio->Playlist().size(), 2u);
  EXPECT_EQ(audio->Playlist()[1].loadType, AudioLoadType::Url);

  audio->LoadPlaylistFromRes("Empty", true);  // nothing there: the list stays
  EXPECT_EQ(audio->Playlist().size(), 2u);
  audio->LoadPlaylistFromRes("Sounds", true);
  // The two clips in the folder replace the two earlier entries; appending would have made four.
  // Entries loaded this way keep the folder as their path.
  ASSERT_EQ(audio->Playlist().size(), 2u);
  EXPECT_EQ(audio->Playlist()[0].keyOrPath, "Sounds");
}

TEST_F(AudioManagerTest, PlaylistFindsByNameAndReleasesByIdentity) {
  auto* audio = Manager();
  auto b1 = Clip("B"), b2 = Clip("B"), a = Clip("A");
  audio->AddToPlaylist(b1, "b1", AudioLoadType::Url);
  audio->AddToPlaylist(b2, "b2", AudioLoadType::Url);
  audio->AddToPlaylist(a, "a", AudioLoadType::Url);
  audio->AddToPlaylist(nullptr, "none", AudioLoadType::Url);
  // The null clip was skipped.
  EXPECT_EQ(audio->Playlist().size(), 3u);
  // A lookup by name returns the first match, while the removal below takes out exactly the object
  // it is given, so b1 survives although b2 shares its name.
  EXPECT_EQ(audio->GetClipFromPlaylist("B"), b1);
  audio->RemoveFromPlaylist(b2);
  ASSERT_EQ(audio->Playlist().size(), 2u);
  EXPECT_EQ(audio->Playlist()[0].clip, a);  // sorted by name after a removal
  EXPECT_EQ(audio->Playlist()[1].clip, b1);
  LogCapture log;
  audio->RemoveFromPlaylist(Clip("Gone"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "Gone does not exist in the playlist."));

  Run(audio->LoadClip(AudioLoadType::AA, "BGM/GameBGM.mp3", true, AudioType::OggVorbis));
  audio->EmptyPlaylist();
  EXPECT_TRUE(audio->Playlist().empty());
  // Emptying the list also releases clips that were loaded by key.
  EXPECT_FALSE(ResManager::IsLoaded("BGM/GameBGM.mp3"));
}

}  // namespace
