// Clips from web addresses through the web fetcher, against the local
// game server: a clip decoded from its bytes, and a reply over the size
// limit refused before it is decoded.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/audio/AudioResources.h"
#include "platform/Engine.h"
#include "tests/support/Frames.h"
#include "tests/support/LocalContentServer.h"

using namespace Engine;
using ZEL::Core::Audio::AudioFetcher;
using ZEL::Core::Audio::AudioLoadType;
using ZEL::Core::Audio::AudioManager;

namespace {

// Writes the lowest n bytes of v, least significant first, as WAV headers need: 8000 in 4 bytes is
// 40 1F 00 00 in hex.
std::string Little(std::uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}
// Mono 16-bit PCM at 8000 Hz.
std::string Wav(std::uint32_t dataBytes) {
  // The fields are PCM, one channel, the sample rate, 8000 * 2 = 16000 bytes per second, 2 bytes
  // per frame and 16 bits per sample.
  const std::string fmt = Little(1, 2) + Little(1, 2) + Little(8000, 4) + Little(16000, 4) + Little(2, 2) + Little(16, 2);
  // Each size field counts only the bytes that follow it. For 24000 data bytes the body is 36 +
  // 24000 = 24036 bytes.
  const std::string body = "WAVEfmt " + Little(fmt.size(), 4) + fmt + "data" + Little(dataBytes, 4) + std::string(dataBytes, '\0');
  return "RIFF" + Little(body.size(), 4) + body;
}

class WebAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Application::SetPersistentDataPath(player.Path().string());
    server.PutFile("sfx/ding.wav", Wav(24000));
    server.Publish({{{"key", "Ding"}, {"kind", "audio"}, {"file", "sfx/ding.wav"}}});
  }
  void TearDown() override {
    FrameDriver::Reset();
    // The fetcher is shared by all managers, so it is cleared before other tests run.
    AudioFetcher::SetFetcher(nullptr);
    Application::SetPersistentDataPath("");
  }
  template <class T>
  T Await(Task<T> t) {
    // The reply comes over a real connection, so frames are paced in real time; simulated time
    // alone would run ahead of the server.
    ZelTest::StepUntil([&] { return t.IsCompleted(); }, 3000, 0.016f, ZelTest::Pace::RealTime);
    return t.Result();
  }
  ZelTest::TempDir player{"zel-web-audio"};
  ZelTest::LocalContentServer server;
};

TEST_F(WebAudioTest, AClipIsDecodedFromABoundedReply) {
  auto* audio = AudioManager::Instance();
  FrameDriver::Step(0.02f);
  AudioFetcher::SetFetcher(AudioFetcher::WebFetcher());
  const std::string url = server.FileUrl("sfx/ding.wav");
  auto clip = Await(audio->LoadClip(AudioLoadType::Url, url, true, AudioType::WAV));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "ding.wav");
  // 24000 bytes at 16000 bytes per second are 1.5 s.
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
  ASSERT_EQ(audio->Playlist().size(), 1u);
  EXPECT_EQ(audio->Playlist()[0].keyOrPath, url);

  LogCapture log;
  // The same WAV bytes requested as Ogg Vorbis: the requested type decides how the data is
  // decoded, and a mismatch gives null and a logged reason.
  EXPECT_EQ(Await(audio->LoadClip(AudioLoadType::Url, url, true, AudioType::OggVorbis)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "Error downloading audio clip at " + url + " : the data is not Ogg Vorbis"));

  // The file is 24044 bytes long with its RIFF header, well over this limit.
  AudioFetcher::SetFetcher(AudioFetcher::WebFetcher(1000));
  EXPECT_EQ(Await(audio->LoadClip(AudioLoadType::Url, url, true, AudioType::WAV)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "larger than 1000 bytes"));
  EXPECT_EQ(Await(audio->LoadClip(AudioLoadType::Url, "file:///etc/hostname", true, AudioType::WAV)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "only http and https"));
  // None of the three refused loads added an entry.
  EXPECT_EQ(audio->Playlist().size(), 1u);
}

}  // namespace
