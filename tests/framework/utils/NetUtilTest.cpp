/*
 * Checks NetUtil with an injected address fetcher and interface lister instead of the real
 * network. Both are static state, so the test sets them back to nullptr at the end.
 */
#include "framework/utils/NetUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FrameDriver.h"

namespace {

using ZEL::Core::Utils::NetUtil;

TEST(NetUtil, NoNetworkWithoutAFetcherAndInjectedInterfaces) {
  Engine::FrameDriver::Reset();
  NetUtil::SetPublicIpFetcher(nullptr);
  EXPECT_THROW(NetUtil::GetPublicIP().Result(), std::runtime_error);
  NetUtil::SetPublicIpFetcher([]() -> Engine::Task<std::string> { co_return "203.0.113.7\n"; });
  EXPECT_EQ(NetUtil::GetPublicIP().Result(), "203.0.113.7\n");
  NetUtil::SetPublicIpFetcher(nullptr);

  using I = NetUtil::Interface;
  // The interface flagged true wins even when listed second; with none flagged, the one listed is
  // still used.
  const std::pair<std::vector<I>, std::string> cases[] = {
      {{}, ""},
      {{{"lo", "000000000000", false}}, "000000000000"},
      {{{"eth0", "AA0000000001", false}, {"wlan0", "AA0000000002", true}}, "AA0000000002"},
  };
  for (const auto& [list, mac] : cases) {
    // The init-capture gives the stored lambda its own copy of the list.
    NetUtil::SetInterfaceLister([list = list] { return list; });
    EXPECT_EQ(NetUtil::GetMacAddress(), mac);
  }
  NetUtil::SetInterfaceLister(nullptr);
  Engine::FrameDriver::Reset();
}

}  // namespace
