#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <filesystem>

#include "game/core/storage/Archive.h"
#include "game/core/storage/ArchiveCipher.h"
#include "game/core/storage/StorageTypeNames.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using ZEL::App::Storage::ArchiveCipher;
using ZEL::App::Storage::ArchivePassword;

constexpr const char* kPassword = "Support-Desk-Password-0123456789";

// Runs the tool through the shell with the given environment prefix; one
// that waits for ever is ended after a minute (exit code 124).
ZelTest::CommandResult RunTool(const std::string& env, const std::string& args) {
  return ZelTest::RunCommand(env + " timeout 60 '" ARCHIVE_TOOL "' " + args);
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

// The exit codes as documented: 2 for what cannot be read (folders, pipes
// and devices, files above the game's read limit, missing files), 1 for
// sealed texts that are no archive (an empty object, a list, null: not an
// empty archive).
TEST(ArchiveTool, ExitCodesForWhatIsNoArchive) {
  ZelTest::TempDir dir("archive-tool");
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes into it
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  auto sealedText = [&](const std::string& name, const std::string& text) {
    const auto bytes = cipher.Seal(text);
    return dir.Write(name, std::string(bytes.begin(), bytes.end())).string();
  };
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"decode '" + dir.Path().string() + "'", 2, "is a folder"},
      {"check '" + dir.Path().string() + "'", 2, "is a folder"},
      {"decode '" + fifo + "'", 2, "is not a plain file"},
      {"check '" + fifo + "'", 2, "is not a plain file"},
      {"decode /dev/zero", 2, "is not a plain file"},
      {"decode '" + sealedText("object", "{}") + "'", 1, "\"progress\" is missing"},
      {"check '" + sealedText("object2", "{}") + "'", 1, "\"progress\" is missing"},
      {"decode '" + sealedText("list", "[]") + "'", 1, "not a JSON object"},
      {"decode '" + sealedText("null", "null") + "'", 1, "not a JSON object"},
      {"check '" + sealedText("norecords", R"({"progress":1,"userId":2})") + "'", 1, "\"archiveObjects\" is missing"},
      {"encode '" + dir.Write("empty.json", "{}").string() + "' '" + (dir / "out") + "'", 1, "not an archive text"},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(kEnv, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

// A decoded game archive, edited and sealed again, keeps its check right;
// the output replaces a link in its place instead of writing through it,
// and every record the game keeps is known to check.
TEST(ArchiveTool, EditedGameArchivesSealAgainAndEveryGameRecordIsKnown) {
  ZelTest::TempDir dir("archive-tool");
  std::string records;
  for (const char* type : ZEL::App::Storage::StorageTypeNames::kAll) {
    const std::string t = type;
    if (t.find("Guide") != std::string::npos) continue;  // the tutorial's records are not kept yet
    records += std::string(records.empty() ? "" : ",") + R"({"data":{},"assembly":"App.Runtime","type":")" + t + "\"}";
  }
  std::string text = R"({"progress":5,"userId":77,"archiveObjects":[)" + records + "]}";
  ZEL::App::Storage::AppendArchiveDigest(text);
  const ArchiveCipher cipher(*ArchivePassword::FromText(kPassword));
  const auto sealed = cipher.Seal(text);
  const std::string game = dir.Write("game", std::string(sealed.begin(), sealed.end())).string();
  auto r = RunTool(kEnv, "check '" + game + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("16 records"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("skipped"), std::string::npos) << r.out;

  r = RunTool(kEnv, "decode '" + game + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::string edited = r.out;
  edited.replace(edited.find("\"progress\":5"), 12, "\"progress\":6");
  const auto json = dir.Write("edited.json", edited);
  const std::string decoy = dir.Write("decoy", "someone else's file").string();
  const std::string out = dir / "resealed";
  std::filesystem::create_symlink(decoy, out);
  ASSERT_EQ(RunTool(kEnv, "encode '" + json.string() + "' '" + out + "'").code, 0);
  EXPECT_EQ(ZelTest::ReadFile(decoy), "someone else's file");
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  r = RunTool(kEnv, "check '" + out + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("progress 6, userId 77"), std::string::npos) << r.out;
}

}  // namespace
