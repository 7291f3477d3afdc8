/*
 * Pins down how version text is read, compared and packed into a number, and how the server's
 * version record turns into an update offer. Text becomes three numbers, those numbers are
 * compared in order, and the update decision applies that comparison to the newest version, the
 * minimum version and the force list. The tables drive the library functions directly, while a
 * capturing log sink, shared through the protocol log, shows whether reading a text produced a
 * warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/AppVersion.h"
#include "protocol/ProtocolLog.h"

namespace {

using ZEL::Protocol::AppVersion;
using ZEL::Protocol::ReadVersion;
using ZEL::Protocol::TryParseVersion;

// Holds the log lines written during its lifetime. The sink keeps a pointer to this object, so it
// must stay where it was built. The destructor clears the sink instead of restoring an earlier
// one, so two of these must not be nested.
class CapturedLog {
 public:
  CapturedLog() {
    ZEL::Protocol::SetLogSink([this](ZEL::Protocol::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~CapturedLog() { ZEL::Protocol::SetLogSink(nullptr); }
  std::vector<std::string> lines;
};

// Blank text quietly reads as 0.0.0, while malformed text gives the same 0.0.0 plus one warning.
// The warning is therefore what tells the two apart. The last row fails because its first part is
// larger than 64 bits can hold.
TEST(AppVersion, ReadingTable) {
  struct Case {
    const char* text;
    AppVersion version;
    bool warned;
  };
  const std::vector<Case> cases = {
      {"1.2.3", {1, 2, 3}, false},
      {" 1.2.3 ", {1, 2, 3}, false},
      {"0.0.0", {0, 0, 0}, false},
      {"", {0, 0, 0}, false},
      {"   ", {0, 0, 0}, false},
      {"1.2", {0, 0, 0}, true},
      {"1.2.3.4", {0, 0, 0}, true},
      {"1.a.3", {0, 0, 0}, true},
      {"1..3", {0, 0, 0}, true},
      {"1.-2.3", {0, 0, 0}, true},
      {"+1.2.3", {0, 0, 0}, true},
      {"99999999999999999999.0.0", {0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    // A new capture per row keeps the line count from including earlier rows.
    CapturedLog log;
    EXPECT_EQ(ReadVersion(c.text), c.version) << '"' << c.text << '"';
    if (c.warned) {
      // Must be an ASSERT, because the next line indexes the first captured entry.
      ASSERT_EQ(log.lines.size(), 1u) << c.text;
      EXPECT_EQ(log.lines[0], "版本号必须是三段，比如: 1.0.1");
    } else {
      EXPECT_TRUE(log.lines.empty()) << c.text;
    }
  }
}

TEST(AppVersion, ComparesAsATupleWithoutCollisions) {
  EXPECT_LT(*TryParseVersion("1.9.99"), *TryParseVersion("1.10.0"));
  // In the packed number form these two are both 100010000.
  EXPECT_LT(*TryParseVersion("1.0.10000"), *TryParseVersion("1.1.0"));
  // And these overflow 32 bits.
  EXPECT_LT(*TryParseVersion("21.0.0"), *TryParseVersion("22.0.0"));
  // The first part alone is above the signed 32-bit maximum of 2147483647, so parts need a wider
  // type.
  EXPECT_LT(*TryParseVersion("3000000000.0.0"), *TryParseVersion("3000000000.0.1"));
}

// The number is major * 100000000 + minor * 10000 + patch: 1.2.3 gives 100000000 + 20000 + 3 =
// 100020003. A product too large for 64 bits gives no number instead of a wrapped one.
TEST(AppVersion, PackedNumberForPeers) {
  EXPECT_EQ(ZEL::Protocol::VersionNumber({1, 2, 3}), 100020003);
  EXPECT_EQ(ZEL::Protocol::VersionNumber({30, 0, 1}), 3000000001LL);
  EXPECT_EQ(ZEL::Protocol::VersionNumber({std::int64_t{1} << 62, 0, 0}), std::nullopt);
}

ZEL::VersionInfo Info(const char* version, const char* minVersion, const char* forceList = "") {
  ZEL::VersionInfo info;
  info.set_version(version);
  info.set_minversion(minVersion);
  info.set_forceupdatelist(forceList);
  return info;
}

// An update is offered when the record's version is above the client's. It is forced when the
// client is also below the minimum version or named in the list; with no offer, nothing is forced.
TEST(AppVersion, UpdateDecisionTable) {
  struct Case {
    ZEL::VersionInfo info;
    const char* client;
    bool offered;
    bool forced;
  };
  const std::vector<Case> cases = {
      {Info("1.0.2", "1.0.0"), "1.0.1", true, false},
      {Info("1.0.2", "1.0.2"), "1.0.1", true, true},
      {Info("1.0.2", "1.0.0"), "1.0.2", false, false},
      {Info("1.0.2", "1.0.0"), "1.0.3", false, false},
      {Info("1.10.0", "1.0.0"), "1.9.99", true, false},
      // The list names whole versions: 1.0.10 doesn't force 1.0.1.
      {Info("1.0.20", "1.0.0", "1.0.10"), "1.0.1", true, false},
      {Info("1.0.20", "1.0.0", "1.0.10,1.0.1"), "1.0.1", true, true},
      {Info("1.0.20", "1.0.0", "1.0.0|1.0.1"), "1.0.1", true, true},
      {Info("1.0.20", "1.0.0", "1.0.0 1.0.1;"), "1.0.1", true, true},
      {Info("1.0.20", "1.0.0", "1.0.0，1.0.1"), "1.0.1", true, true},
      {Info("1.0.20", "1.0.0", "1.0.11"), "1.0.1", true, false},
      // Listed but already on the newest version: nothing to update to.
      {Info("1.0.1", "1.0.0", "1.0.1"), "1.0.1", false, false},
      // A client of no readable version is older than any listed one.
      {Info("1.0.0", "0.0.0"), "dev", true, false},
      {Info("", ""), "1.0.0", false, false},
  };
  for (const auto& c : cases) {
    // Swallows the warnings that unreadable client versions such as "dev" cause.
    CapturedLog quiet;
    const auto decision = ZEL::Protocol::DecideUpdate(c.info, c.client);
    EXPECT_EQ(decision.offered, c.offered) << c.info.ShortDebugString() << " client " << c.client;
    EXPECT_EQ(decision.forced, c.forced) << c.info.ShortDebugString() << " client " << c.client;
  }
}

TEST(AppVersion, DialogTextsDefaultWhenBlank) {
  auto info = Info("1.0.2", "1.0.0");
  // A single space counts as blank, so the default content is used, just as for the button texts
  // that were never set.
  info.set_content(" ");
  info.set_url("https://example.invalid/update");
  const auto plain = ZEL::Protocol::DecideUpdate(info, "1.0.1");
  EXPECT_EQ(plain.content, "发现新版本，赶快下载吧！");
  EXPECT_EQ(plain.okText, "更新");
  EXPECT_EQ(plain.cancelText, "跳过");
  EXPECT_EQ(plain.url, "https://example.invalid/update");

  info.set_content("新内容");
  info.set_btnoktext("好");
  info.set_btncanceltext("不");
  const auto custom = ZEL::Protocol::DecideUpdate(info, "1.0.1");
  EXPECT_EQ(custom.content, "新内容");
  EXPECT_EQ(custom.okText, "好");
  EXPECT_EQ(custom.cancelText, "不");
}

}  // namespace
