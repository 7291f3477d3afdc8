/*
 * Checks the header attached to requests and the two device-side inputs to it, the clock and the
 * app version. The builder is given fixed app data and a callable clock, and the login is passed
 * per call. A null login still yields a header with its user fields present.
 */
#include <gtest/gtest.h>

#include "protocol/ProtoHeadBuilder.h"

namespace {

using namespace ZEL;
using namespace ZEL::Protocol;

TEST(ProtoHead, EveryFieldButApkMd5IsSet) {
  std::int64_t now = 1700000000;
  // The clock lambda reads now by reference, so changing the variable later moves the time of the
  // next header.
  ProtoHeadBuilder builder({GamePlatform_Android, GameChannel_KuaiShou, "1.2.3", "com.example.game"},
                           [&] { return now; });
  const LoginCredentials login{123456789012LL, "token-abc"};
  const ProtoHead head = builder.Build(&login);
  EXPECT_EQ(head.platform(), GamePlatform_Android);
  EXPECT_EQ(head.channel(), GameChannel_KuaiShou);
  EXPECT_EQ(head.timestamp(), 1700000000);
  EXPECT_EQ(head.version(), "1.2.3");
  EXPECT_FALSE(head.has_apkmd5());
  EXPECT_EQ(head.userid(), 123456789012LL);
  EXPECT_EQ(head.accesstoken(), "token-abc");
  EXPECT_EQ(head.appidentifier(), "com.example.game");

  // A fresh header per request, at the moment it is made.
  now = 1700000042;
  const ClientMessage request = builder.NewRequest(nullptr);
  ASSERT_TRUE(request.has_protohead());
  EXPECT_EQ(request.protohead().timestamp(), 1700000042);
  // Without a login the user id and token are still written, with 0 as the id, instead of being
  // left absent.
  EXPECT_TRUE(request.protohead().has_userid());
  EXPECT_TRUE(request.protohead().has_accesstoken());
  EXPECT_TRUE(request.protohead().has_channel());  // None is still written
  EXPECT_EQ(request.protohead().userid(), 0);
}

TEST(ProtoHead, DeviceClockIsUnixSeconds) {
  const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const auto value = SystemUnixSeconds();
  EXPECT_GE(value, before);
  EXPECT_GT(value, 1600000000);  // seconds, not milliseconds
  // This upper bound is what rules out milliseconds, which would be above 1000000000000.
  EXPECT_LT(value, 100000000000LL);
}

TEST(ProtoHead, VersionFromSettingsUnlessBlank) {
  EXPECT_EQ(ChooseAppVersion("1.0.5", "1.0.4"), "1.0.5");
  EXPECT_EQ(ChooseAppVersion("", "1.0.4"), "1.0.4");
  EXPECT_EQ(ChooseAppVersion("  ", "1.0.4"), "1.0.4");
}

}  // namespace
