#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/storage/ArchiveCipher.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using ZEL::App::Storage::ArchiveCipher;
using ZEL::App::Storage::ArchivePassword;

constexpr const char* kPassword = "Support-Desk-Password-0123456789";

// Runs the tool through the shell with the given environment prefix.
ZelTest::CommandResult RunTool(const std::string& env, const std::string& args) {
  return ZelTest::RunCommand(env + " '" ARCHIVE_TOOL "' " + args);
}

const std::string kEnv = std::string("ZEL_ARCHIVE_PASSWORD=") + kPassword;

TEST(ArchiveTool, EncodeAndDecodeRoundTripWithThePasswordFromTheEnvironment) {
  ZelTest::TempDir dir("archive-tool");
  // Spacing and member order stay exactly as written.
  const std::string text =
      "{\"progress\": 7, \"userId\": 42,\n \"archiveObjects\": [{\"data\": {\"uid\": \"青\"}, \"assembly\": "
      "\"App.Runtime\", \"type\": \"ItemsData\"}]}";
  const auto json = dir.Write("plain.json", text);
  const std::string sealed = dir / "sealed";
  auto r = RunTool(kEnv, "encode '" + json.string() + "' '" + sealed + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find(kPassword), std::string::npos);

  // What the game's cipher opens, with a fresh salt on every encode.
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  const std::string bytes = ZelTest::ReadFile(sealed);
  EXPECT_EQ(cipher.Open({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}), text);

  r = RunTool(kEnv, "decode '" + sealed + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, text);

  // Another password, a damaged file, or no archive text: exit 1.
  r = RunTool("ZEL_ARCHIVE_PASSWORD=Another-Password-0123456789abcde", "decode '" + sealed + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("does not decode"), std::string::npos);
  const auto cut = dir.Write("cut", bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(RunTool(kEnv, "decode '" + cut.string() + "'").code, 1);
  const auto notArchive = dir.Write("list.json", "[1,2]");
  EXPECT_EQ(RunTool(kEnv, "encode '" + notArchive.string() + "' '" + (dir / "x") + "'").code, 1);
}

TEST(ArchiveTool, CheckListsEachRecordAndUsageErrorsSayHow) {
  ZelTest::TempDir dir("archive-tool");
  const auto json = dir.Write(
      "plain.json",
      R"({"progress":3,"userId":9,"archiveObjects":[{"data":{},"assembly":"App.Runtime","type":"NoSuchRecord"}]})");
  const std::string sealed = dir / "sealed";
  ASSERT_EQ(RunTool(kEnv, "encode '" + json.string() + "' '" + sealed + "'").code, 0);
  const auto r = RunTool(kEnv, "check '" + sealed + "'");
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_NE(r.out.find("progress 3, userId 9, 1 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipped  App.Runtime|NoSuchRecord: no storage record is registered"), std::string::npos)
      << r.out;

  EXPECT_EQ(RunTool(kEnv, "").code, 2);
  EXPECT_NE(RunTool(kEnv, "frobnicate x").out.find("usage: archive decode FILE"), std::string::npos);
  EXPECT_EQ(RunTool(kEnv, "decode '" + (dir / "missing") + "'").code, 2);
  const auto bad = RunTool("ZEL_ARCHIVE_PASSWORD=short", "decode '" + sealed + "'");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("32 characters"), std::string::npos);
}

}  // namespace
