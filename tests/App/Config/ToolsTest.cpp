// The pack tools as programs: exit codes, standard output and error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "App/Config/ConfigJson.h"
#include "tests/support/TempDir.h"

using cfg::Json;
using ZelTest::ReadFile;
using ZelTest::TempDir;

namespace {

// The result of one finished tool run. The output is held as text, so it stays valid when the next
// run overwrites the capture files.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the command through the shell with both output streams redirected into files in dir, then
// reads those files back. Runs sharing a dir must follow one another, since the file names are
// fixed.
ToolRun Execute(const TempDir& dir, const std::string& command) {
  const auto out = dir.Path() / "stdout.txt";
  const auto err = dir.Path() / "stderr.txt";
  const std::string full = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(full.c_str());
  // The exit code can be extracted only from a normal exit; any other status becomes -1, which no
  // test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// Keeps the shell from splitting a path at spaces or expanding it. The path itself must not
// contain a single quote.
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// True when every member that `source` gives reads back equal in `dumped`: a
// dump writes every field of a row, a source only those it sets.
bool GivesBack(const Json& source, const Json& dumped) {
  if (source.is_object()) {
    if (!dumped.is_object()) return false;
    // Walks the keys of the source only, so extra keys in the dump are accepted: {"ID": 7} matches
    // a dumped row that also has a Name. The presence check comes first, so a missing key is never
    // looked up.
    for (auto it = source.begin(); it != source.end(); ++it) {
      if (!dumped.contains(it.key()) || !GivesBack(*it, dumped[it.key()])) return false;
    }
    return true;
  }
  if (source.is_array()) {
    // Arrays must agree in length and order, so a lost, added or moved row counts as a difference.
    if (!dumped.is_array() || dumped.size() != source.size()) return false;
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (!GivesBack(source[i], dumped[i])) return false;
    }
    return true;
  }
  return source == dumped;
}

}  // namespace

TEST(PackTools, PackAndDumpTheContentSources) {
  TempDir dir;
  // The "out" folder does not exist yet, so the run also shows that the packer creates it.
  const auto pack = dir.Path() / "out" / "AllConfigData.bytes";
  const ToolRun packed = Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(CONFIG_SOURCE_DIR) + " " + Quote(pack));
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  EXPECT_EQ(packed.err, "");  // every entry has its source

  const ToolRun all = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(pack));
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // One member for each entry of a full pack. The partial pack in the next test counts against the
  // same total.
  EXPECT_EQ(Json::parse(all.out).size(), 90u);

  // Names after the pack path limit the dump to those entries.
  const ToolRun some = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(pack) + " vertical item_item");
  ASSERT_EQ(some.exitCode, 0) << some.err;
  const Json dumped = Json::parse(some.out);
  ASSERT_EQ(dumped.size(), 2u);
  for (const char* entry : {"vertical", "item_item"}) {
    const Json source = Json::parse(ReadFile(std::filesystem::path(CONFIG_SOURCE_DIR) / (std::string(entry) + ".json")));
    EXPECT_TRUE(GivesBack(source, dumped[entry])) << entry << ": " << dumped[entry].dump();
  }
}

TEST(PackTools, RowsRoundTripThroughBothTools) {
  TempDir dir;
  // The ids are deliberately not ascending, so sorting the rows anywhere on the way would be
  // noticed.
  dir.Write("src/item_item.json", R"([{"ID": 7}, {"ID": 3}])");
  dir.Write("src/mall_cardmall.json", R"([{"ID": "月卡"}])");
  dir.Write("src/vertical.json", "{}");
  const auto pack = dir.Path() / "partial.bytes";
  const ToolRun packed = Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(dir.Path() / "src") + " " + Quote(pack));
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  // Three of the 90 entries have a source here, which leaves 87. Missing sources are reported but
  // do not fail the run.
  EXPECT_NE(packed.err.find("87 entries have no source"), std::string::npos) << packed.err;

  const ToolRun dumped = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(pack));
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  const Json all = Json::parse(dumped.out);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_TRUE(GivesBack(
      Json::parse(R"({"item_item": [{"ID": 7}, {"ID": 3}], "mall_cardmall": [{"ID": "月卡"}], "vertical": {}})"), all))
      << all.dump();
}

TEST(PackTools, ErrorsGoToStandardErrorWithANonZeroExit) {
  TempDir dir;
  // A source with a key its table does not have: nothing is written.
  dir.Write("bad/item_item.json", R"([{"ID": 1}, {"ID": 2, "Price": 5}])");
  const auto out = dir.Path() / "never.bytes";
  const ToolRun bad = Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(dir.Path() / "bad") + " " + Quote(out));
  EXPECT_EQ(bad.exitCode, 1);
  // Rows are counted from 0, so "row 1" is the second object, the one with the extra key.
  EXPECT_NE(bad.err.find("item_item.json: row 1: unknown key \"Price\""), std::string::npos) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(out));

  // A cut pack.
  const auto good = dir.Path() / "good.bytes";
  ASSERT_EQ(Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(CONFIG_SOURCE_DIR) + " " + Quote(good)).exitCode, 0);
  const std::string bytes = ReadFile(good);
  // Half of a valid pack keeps its beginning intact, so the dump fails only when the bytes run
  // out.
  const auto cut = dir.Write("cut.bytes", bytes.substr(0, bytes.size() / 2));
  const ToolRun broken = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(cut));
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("cut short"), std::string::npos) << broken.err;
  // Nothing may reach standard output on failure, or a caller could take a partial dump for a
  // whole one.
  EXPECT_EQ(broken.out, "");

  // An entry that the pack does not hold.
  const ToolRun missing = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(good) + " no_such_entry");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no_such_entry"), std::string::npos) << missing.err;

  // Wrong usage exits with 2, which tells it apart from the 1 given for bad data.
  EXPECT_EQ(Execute(dir, std::string(CFGDUMP_EXE)).exitCode, 2);
  EXPECT_EQ(Execute(dir, std::string(CFGPACK_EXE) + " onlyone").exitCode, 2);
}

TEST(PackTools, DumpRefusesPacksThatDoNotAddUp) {
  TempDir dir;
  // "vertical" is the one-row table: a count of 1 and its row.
  const auto good = dir.Path() / "good.bytes";
  dir.Write("src/vertical.json", "{}");
  ASSERT_EQ(Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(dir.Path() / "src") + " " + Quote(good)).exitCode, 0);
  const std::string bytes = ReadFile(good);
  const cfg::ConfigPack parsed = cfg::ConfigPack::Parse(std::make_shared<cfg::ByteBuffer>(bytes.begin(), bytes.end()));
  // This reader is needed only for the length of the entry; the bytes are copied from the pack's
  // shared buffer below.
  cfg::ConfigReader row = parsed.Reader("vertical");
  cfg::ByteBuffer longer(parsed.Entries()[0].owner->begin() + parsed.Entries()[0].offset,
                         parsed.Entries()[0].owner->begin() + parsed.Entries()[0].offset + row.Length());
  // One extra byte behind the complete row. The entry is then packed again, so the pack itself is
  // well formed and only the table's content is too long.
  longer.push_back(0);
  cfg::PackWriter writer;
  writer.AddEntry("vertical", longer);
  const cfg::ByteBuffer unread = writer.Finish();
  // A pack starts with its entry count in four bytes, which two of the cases replace: all 0xff
  // reads as -1, and all zero claims no entries although one follows. Those literals contain zero
  // bytes, so they need an explicit length to keep std::string from stopping at the first one.
  const struct {
    const char* what;
    std::string pack;
    const char* error;
  } cases[] = {
      {"bytes left in an entry", std::string(unread.begin(), unread.end()),
       "entry \"vertical\": 1 byte(s) left unread at the end"},
      {"negative entry count", std::string("\xff\xff\xff\xff\0\0\0\0", 8), "negative entry count -1"},
      {"bytes after the last entry", bytes + "x", "1 byte(s) after the last of the 1 entries"},
      {"count lower than the entries", std::string("\0\0\0\0", 4) + bytes.substr(4), "after the last of the 0 entries"},
  };
  for (const auto& c : cases) {
    const auto pack = dir.Write("bad.bytes", c.pack);
    const ToolRun run = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(pack));
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.what << ": " << run.err;
    // The dump must find the error before it prints anything.
    EXPECT_EQ(run.out, "") << c.what;
  }
  std::filesystem::create_directory(dir.Path() / "folder");
  const ToolRun folder = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(dir.Path() / "folder"));
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
}

TEST(PackTools, DumpPrintsControlCharactersEscaped) {
  TempDir dir;
  dir.Write("src/vertical.json", "{}");
  // The doubled backslashes leave JSON escapes in the source file, so the packed name holds the
  // real control characters U+001B, U+007F and U+009B.
  dir.Write("src/item_item.json", "[{\"ID\": 1, \"Name\": \"a\\u001b[2J\\u007f\\u009bb\"}]");
  const auto good = dir.Path() / "good.bytes";
  ASSERT_EQ(Execute(dir, std::string(CFGPACK_EXE) + " " + Quote(dir.Path() / "src") + " " + Quote(good)).exitCode, 0);
  const std::string bytes = ReadFile(good);
  const cfg::ConfigPack parsed = cfg::ConfigPack::Parse(std::make_shared<cfg::ByteBuffer>(bytes.begin(), bytes.end()));
  // Copies the entries unchanged into a new pack so that one with an unusual name can be added.
  cfg::PackWriter writer;
  for (const auto& e : parsed.Entries()) {
    writer.AddEntry(e.name, cfg::ByteBuffer(e.owner->begin() + e.offset, e.owner->begin() + e.offset + e.length));
  }
  // The name contains an escape sequence and a line break, which printed raw could colour the
  // terminal or look like a separate message.
  writer.AddEntry("x\x1b[31m\n[error] forged", cfg::ByteBuffer{});  // no table reads it
  const auto pack = dir.Write("hostile.bytes", [&] {
    const cfg::ByteBuffer b = writer.Finish();
    return std::string(b.begin(), b.end());
  }());
  const ToolRun run = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(pack));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // An entry without a table is only noted, on one escaped line, and the exit code stays 0.
  EXPECT_EQ(run.err, "cfgdump: note: no table reads the entry \"x\\x1b[31m\\n[error] forged\"\n");
  EXPECT_NE(run.out.find(R"("Name": "a\u001b[2J\u007f\u009bb")"), std::string::npos) << run.out;
  // Parsing the output must give the original characters back. U+009B is the two bytes C2 9B in
  // UTF-8, and the literal is split before "b" because that letter would otherwise be read as
  // another hex digit.
  EXPECT_EQ(Json::parse(run.out)["item_item"][0]["Name"], "a\x1b[2J\x7f\xc2\x9b" "b");

  // An error naming an entry: one line, escaped.
  cfg::PackWriter twice;
  // The writer accepts a repeated name, so the duplicate is first refused when the pack is read.
  twice.AddEntry("dup\x1b", cfg::ByteBuffer{});
  twice.AddEntry("dup\x1b", cfg::ByteBuffer{});
  const cfg::ByteBuffer dup = twice.Finish();
  const auto dupPack = dir.Write("dup.bytes", std::string(dup.begin(), dup.end()));
  const ToolRun bad = Execute(dir, std::string(CFGDUMP_EXE) + " " + Quote(dupPack));
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("two entries named \"dup\\x1b\""), std::string::npos) << bad.err;
}
