// The stand-ins of the outside services: the rewarded ad, analytics into the
// local log, the platform bridge and its QR codes.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/api/ApiPaths.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/services/StatsService.h"
#include "shell/services/TopOnAd.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App::Services;

// Exercises the ad, the analytics and the platform bridge through what they leave behind:
// callbacks, request lists, log lines and recorded calls. The ad's time passes only as frames are
// stepped, while the bridge answers at once. Much of this state is reached without an instance, so
// the tests clear or configure it before they rely on it.
class ServicesTest : public ShellFixture {};

TEST_F(ServicesTest, TheAdPlaysItsSecondsOfRealTimeThenRewardsOrFails) {
  auto ad = std::dynamic_pointer_cast<TopOnAd>(IAd::Current());
  ASSERT_NE(ad, nullptr) << "the shell registers its ad service";
  ad->SetPlaySeconds(1.0);
  std::vector<bool> rewards;
  int plays = 0;
  // The last callback has already run when the call returns, before a frame is stepped; the reward
  // callback waits for the end of the ad.
  ad->ShowVideoAd([&](bool r) { rewards.push_back(r); }, " ", "广告点1", [&] { ++plays; });
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(ad->IsPlaying());
  // 45 frames of 0.02 s stay below the 1 s set above; the ten that follow bring it to 1.1 s.
  Step(45, 0.02f);  // 0.9 s
  EXPECT_TRUE(rewards.empty());
  Step(10, 0.02f);
  EXPECT_EQ(rewards, (std::vector<bool>{true}));
  EXPECT_FALSE(ad->IsPlaying());
  EXPECT_EQ(ad->Requests()[0].placementId, "placement-1") << "a blank placement is the first";
  EXPECT_EQ(ad->Requests()[0].adName, "广告点1");

  // The playing time is still 1 s, so a failing ad also runs to its end within the 1.2 s stepped
  // below. It then reports false and counts as finished.
  ad->SetFails(true);
  ad->ShowVideoAd([&](bool r) { rewards.push_back(r); }, "placement-2", "广告点3");
  Step(60, 0.02f);
  EXPECT_EQ(rewards, (std::vector<bool>{true, false}));
  EXPECT_EQ(ad->Requests()[1].placementId, "placement-2");
  EXPECT_TRUE(ad->Requests()[1].finished);
}

TEST_F(ServicesTest, AnalyticsGoToTheLocalLogWithMovrasTrafficSource) {
  struct Case {
    const char* platform;
    bool success;
    int source;
  };
  // The names are compared with their case, so "Tencent" gets the default 1. The failed request
  // comes last, which leaves the source at 1 for the log line checked after the loop.
  const Case cases[] = {{"tencent", true, 3}, {"bytedance", true, 2}, {"Tencent", true, 1}, {"tencent", false, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.platform) + (k.success ? "" : " (failed)"));
    server->OnReply(std::string(ZEL::App::Api::Paths::kUserGetGravityUserData), [&k](const ClientMessage&) {
      auto r = k.success ? Reply() : Reply(ZEL::ErrorCode_Fail);
      // Set on the failed reply too: source 1 there shows that the error code decides, not the
      // platform's name.
      r.mutable_getgravityuserdatareply()->set_adplatform(k.platform);
      return r;
    });
    auto prefs = TestPreferences();
    // The unknown name is dropped without stopping the others, so three names give two backends.
    prefs.services.analytics = {"MovraStats", "UmengStats", "NoSuchService"};
    Configure(prefs);
    Run(StatsService::Startup());
    EXPECT_TRUE(StatsService::IsStarted());
    ASSERT_EQ(StatsService::Backends().size(), 2u);
    EXPECT_EQ(StatsService::Backend<MovraStats>()->Source(), k.source);
  }
  // Empties the list in memory only. The file keeps its lines, which is why the startup event is
  // still found there below.
  StatsService::ClearLines();
  StatsService::TrackEvent("level_up", {{"level", 3}});
  const auto lines = StatsService::Lines();
  // One event gives one line per backend, in the order they were configured.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"service\":\"MovraStats\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"source\":1"), std::string::npos);
  EXPECT_EQ(lines[1].find("\"source\""), std::string::npos) << "only Movra adds its source";
  std::ifstream log(StatsService::LogFile());
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("\"event\":\"level_up\""), std::string::npos);
  EXPECT_NE(all.find("\"event\":\"startup\""), std::string::npos);
}

TEST_F(ServicesTest, BridgeAnswersFromItsSettingsAndRecordsItsCalls) {
  PluginBridgeService::ClearCalls();
  EXPECT_EQ(PluginBridgeService::GetChannel(), ZEL::GameChannel_TapTap);
  EXPECT_EQ(PluginBridgeService::GetPlatform(), ZEL::GamePlatform_Android);
  EXPECT_FALSE(PluginBridgeService::SupportRecord());
  PluginBridgeService::StartRecord(nullptr, 60);
  PluginBridgeService::StopRecord(nullptr);
  EXPECT_FALSE(PluginBridgeService::JoinQQGroup("k"));
  EXPECT_FALSE(PluginBridgeService::IsWeChatInstalled());
  // Requests are recorded even when they are refused or given a null callback, while plain
  // questions such as the channel leave no entry.
  EXPECT_EQ(PluginBridgeService::Calls(), (std::vector<std::string>{"StartRecord 60", "StopRecord", "JoinQQGroup k"}));
  // Neither another case nor the full enum name is accepted as a channel; they end as None, like
  // an empty name.
  for (const char* name : {"taptap", "GameChannel_TapTap", ""}) {
    ZEL::App::Settings::PlatformSettings p;
    p.channel = name;
    PluginBridgeService::Configure(p);
    EXPECT_EQ(PluginBridgeService::GetChannel(), ZEL::GameChannel_None) << name;
  }
  PluginBridgeService::ExitGame();
  EXPECT_TRUE(Application::isQuitting());
}

TEST_F(ServicesTest, QRCodesEncodeTheirTextWithQuietZoneAndModuleSize) {
  auto qr = PluginBridgeService::GenQRCode("https://pay.example.com/order/T1", 4, QRErrorLevel::M);
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->modules(), 29) << "version 3 for this text at level M";
  // Four light modules on each side add 8 to the 29, and at 4 pixels a module that makes 37 * 4 =
  // 148.
  EXPECT_EQ(qr->width(), (29 + 8) * 4);
  EXPECT_EQ(qr->width(), qr->height());
  // Finder patterns: dark corners, the quiet zone light.
  EXPECT_TRUE(qr->IsDarkModule(0, 0));
  // Modules count from 0, so 28 is the last one. The fourth corner of a QR code has no finder
  // pattern and is left out.
  EXPECT_TRUE(qr->IsDarkModule(28, 0));
  EXPECT_TRUE(qr->IsDarkModule(0, 28));
  // The finder pattern covers modules 0 to 6; 7 belongs to the light separator around it.
  EXPECT_FALSE(qr->IsDarkModule(7, 7));
  // Pixels include the quiet zone: 4 modules of 4 pixels are 0 to 15, so the first dark module
  // covers 16 to 19.
  EXPECT_FALSE(qr->IsDarkPixel(15, 15));
  EXPECT_TRUE(qr->IsDarkPixel(16, 16));
  EXPECT_TRUE(qr->IsDarkPixel(19, 19));
  auto high = PluginBridgeService::GenQRCode("https://pay.example.com/order/T1", 1, QRErrorLevel::H);
  ASSERT_NE(high, nullptr);
  // Compares modules, not widths, because the two codes were drawn with different module sizes.
  EXPECT_GT(high->modules(), qr->modules()) << "more correction, more modules";
  EXPECT_EQ(PluginBridgeService::GenQRCode("", 4), nullptr);
  EXPECT_EQ(PluginBridgeService::GenQRCode("x", 0), nullptr);
  // The largest QR code holds 2953 bytes, far fewer than these 8000.
  EXPECT_EQ(PluginBridgeService::GenQRCode(std::string(8000, 'x'), 1), nullptr) << "too long for a QR code";
}

}  // namespace
}  // namespace ShellTest
