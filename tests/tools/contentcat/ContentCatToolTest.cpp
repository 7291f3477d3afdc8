/*
 * Runs the built contentcat tool on temporary folders and checks its exit codes, its output and
 * the catalogue it rewrites. The first test goes from an unfilled catalogue to a filled one, then
 * makes it stale, so its steps depend on their order. The game's own parser reads the result, so
 * the tool and the game must agree on the format.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "framework/ui/resources/RemoteCatalogue.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

// Only the tool's path is quoted here; callers quote the folders they pass.
ZelTest::CommandResult RunTool(const std::string& args) {
  return ZelTest::RunCommand("'" CONTENTCAT_TOOL "' " + args);
}

TEST(ContentCatTool, FillsInSizesAndHashesThatTheGameAccepts) {
  ZelTest::TempDir dir("contentcat");
  dir.Write("ui/Shop.json", R"({"name":"Shop"})");
  dir.Write("sfx/点击.ogg", std::string(5000, 'o'));
  dir.Write("catalogue.json", R"({"entries":[
    {"key":"Shop","kind":"template","file":"ui/Shop.json","labels":["ui"]},
    {"key":"Click","kind":"audio","file":"sfx/点击.ogg","length":0.2},
    {"key":"Banner","kind":"sprite","width":4,"height":4}]})");
  const std::string folder = "'" + dir.Path().string() + "'";

  auto r = RunTool("--check " + folder);
  EXPECT_EQ(r.code, 1) << r.out;  // nothing filled in yet
  r = RunTool(folder);
  ASSERT_EQ(r.code, 0) << r.out;
  // Three entries but two files: Banner names none.
  EXPECT_NE(r.out.find("2 files sized and hashed"), std::string::npos) << r.out;
  ZEL::Manager::RemoteCatalogue cat;
  std::string error;
  ASSERT_TRUE(ZEL::Manager::ParseRemoteCatalogue(ZelTest::ReadFile(dir.Path() / "catalogue.json"), cat, error)) << error;
  // Files are looked up by their path, not by the entry's key.
  EXPECT_EQ(cat.files.at("sfx/点击.ogg").size, 5000u);
  EXPECT_EQ(cat.files.at("ui/Shop.json").sha256, ZEL::Manager::Sha256Hex(R"({"name":"Shop"})"));
  EXPECT_EQ(cat.entries[0].labels, std::vector<std::string>{"ui"});
  EXPECT_EQ(RunTool("--check " + folder).code, 0);

  // One byte longer than before, so both the stored size and the stored hash are out of date.
  dir.Write("ui/Shop.json", R"({"name":"Shop2"})");
  r = RunTool("--check " + folder);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Shop: "), std::string::npos) << r.out;
}

TEST(ContentCatTool, RefusalsHaveTheirExitCodes) {
  ZelTest::TempDir dir("contentcat");
  const std::string folder = "'" + dir.Path().string() + "'";
  EXPECT_EQ(RunTool("").code, 2);
  EXPECT_NE(RunTool("").out.find("usage: contentcat"), std::string::npos);
  EXPECT_EQ(RunTool("--frobnicate " + folder).code, 2);
  EXPECT_EQ(RunTool(folder).code, 2);  // no catalogue
  dir.Write("catalogue.json", R"({"entries":[{"key":"A","kind":"text","file":"missing.txt"}]})");
  EXPECT_EQ(RunTool(folder).code, 2);
  // A cut-off text, a path that leaves the folder and a key used twice: the catalogue itself is
  // bad, which gives 3, where an absent catalogue or an absent named file gives 2.
  for (const char* text : {"{", R"({"entries":[{"key":"A","kind":"text","file":"../x"}]})",
                           R"({"entries":[{"key":"A","kind":"text"},{"key":"A","kind":"text"}]})"}) {
    dir.Write("catalogue.json", text);
    EXPECT_EQ(RunTool(folder).code, 3) << text;
  }
}

}  // namespace
