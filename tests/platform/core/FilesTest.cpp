/*
 * Checks reading whole files, finding the real file behind a link before writing, and deciding
 * whether a path lies within a folder. Each test builds its own temporary folders with links in
 * them, so the answers depend on the file system and not just on the text of the paths.
 */
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::Files::ReadAll;

TEST(Files, ReadsRegularFilesOnly) {
  const ZelTest::TempDir dir;
  EXPECT_EQ(ReadAll(dir.Write("a.bin", std::string("x\0y", 3))), std::string("x\0y", 3));
  // An empty file gives an empty text, which is a success and distinct from the missing value a
  // failure returns.
  EXPECT_EQ(ReadAll(dir.Write("empty", "")), "");
  fs::create_directory(dir.Path() / "folder");
  // Opening a pipe for reading normally waits for a writer, and there is none here.
  ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"missing", "No such file"}, {"folder", "it is a folder"}, {"pipe", "not a regular file"}};
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(ReadAll(dir.Path() / c.name, &error)) << c.name;  // and the pipe does not block
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Files, WritesGoThroughLinksToTheFileTheyName) {
  const ZelTest::TempDir dir;
  const fs::path d = dir.Path();
  fs::create_directories(d / "real");
  fs::create_symlink("real/a.json", d / "relative");  // relative to the link's folder
  fs::create_symlink(d / "relative", d / "chain");
  fs::create_symlink(d / "real" / "missing.json", d / "dangling");
  fs::create_symlink("loop2", d / "loop1");
  fs::create_symlink("loop1", d / "loop2");
  EXPECT_EQ(Engine::Files::WriteTarget(d / "plain.json"), d / "plain.json");
  // The result is normalised before comparing, as a joined link target may be spelled differently;
  // the weak form also works although a.json was never created.
  EXPECT_EQ(fs::weakly_canonical(Engine::Files::WriteTarget(d / "relative")), d / "real" / "a.json");
  EXPECT_EQ(fs::weakly_canonical(Engine::Files::WriteTarget(d / "chain")), d / "real" / "a.json");
  // A link to a missing file still names where the write should go.
  EXPECT_EQ(Engine::Files::WriteTarget(d / "dangling"), d / "real" / "missing.json");
  // The two links name each other, so following them has to end in an error instead of going round
  // forever.
  EXPECT_THROW(Engine::Files::WriteTarget(d / "loop1"), fs::filesystem_error);
}

TEST(Files, InsideMeansInsideOnceLinksAreResolved) {
  const ZelTest::TempDir root, elsewhere;
  const fs::path r = root.Path();
  fs::create_directories(r / "ui");
  root.Write("ui/a.json", "{}");
  elsewhere.Write("secret", "x");
  fs::create_symlink(elsewhere.Path() / "secret", r / "out");
  fs::create_symlink(elsewhere.Path(), r / "outfolder");
  fs::create_symlink("ui/a.json", r / "in");
  fs::create_symlink(r, elsewhere.Path() / "rootlink");
  using Engine::Files::IsInside;
  EXPECT_TRUE(IsInside(r, r / "ui" / "a.json"));
  EXPECT_TRUE(IsInside(r, r / "in"));
  // A file that does not exist yet can still be judged by the folder it would be in.
  EXPECT_TRUE(IsInside(r, r / "ui" / "not-yet.json"));
  // The root is itself reached through a link, so both sides must be resolved before they are
  // compared.
  EXPECT_TRUE(IsInside(elsewhere.Path() / "rootlink", elsewhere.Path() / "rootlink" / "ui" / "a.json"));
  EXPECT_FALSE(IsInside(r, r / "out"));
  EXPECT_FALSE(IsInside(r, r / "outfolder" / "secret"));
  // "ui" begins with "u" as text, but whole path components have to match.
  EXPECT_FALSE(IsInside(r / "u", r / "ui" / "a.json"));  // a name that only starts alike
  EXPECT_FALSE(IsInside(r / "missing-root", r / "ui" / "a.json"));
}

}  // namespace
