/*
 * Steps frames by hand to check how a source moves through its clip, with no sound device needed.
 * The fixture resets the frame driver and turns play on awake off, so playback starts only where a
 * test calls Play or PlayOneShot. Frames then advances the position by whole steps of 0.1 s.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class AudioSourceTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    object = SceneObject::Create("Speaker");
    source = object->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(dt);
  }
  // Keeps the object alive; source is a plain pointer to a component on it.
  std::shared_ptr<SceneObject> object;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>("Hit", 1.0f);
};

TEST_F(AudioSourceTest, PlaysToTheEndOnRealTimeEvenWhenTheGameIsPaused) {
  source->SetClip(clip);
  source->Play();
  Time::SetTimeScale(0.0f);
  Frames(5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  // Eleven frames make 1.1 s, safely past the 1 s clip despite float rounding.
  Frames(6);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);  // rewound at the end
  // The time scale is global, so it is put back.
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopsPitchAndPause) {
  source->SetClip(clip);
  source->SetLoop(true);
  source->SetPitch(2.0f);
  source->Play();
  Frames(6);  // 0.6 s at double speed: 1.2 s into a 1 s loop
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  source->Pause();
  Frames(3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, SettingsAreClampedAndANewClipStops) {
  source->SetVolume(1.5f);
  source->SetPitch(-7.0f);
  EXPECT_EQ(source->volume(), 1.0f);
  // Pitch may be negative, down to -3.
  EXPECT_EQ(source->pitch(), -3.0f);
  source->SetClip(clip);
  source->SetTime(5.0f);
  // The position is held to the clip's length of 1 s.
  EXPECT_EQ(source->time(), 1.0f);
  source->SetTime(0.25f);
  source->Play();  // from the position set
  EXPECT_EQ(source->time(), 0.25f);
  source->SetClip(std::make_shared<AudioClip>("Other", 3.0f));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndDisablingStops) {
  source->PlayOneShot(clip);
  EXPECT_TRUE(source->isPlaying());
  // A one-shot counts as playing without becoming the source's clip.
  EXPECT_EQ(source->clip(), nullptr);
  Frames(11);
  EXPECT_FALSE(source->isPlaying());

  source->SetClip(clip);
  source->Play();
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // inactive: nothing
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
