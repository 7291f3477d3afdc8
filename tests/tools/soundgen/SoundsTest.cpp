// The sounds a screen can ask for exist: every sound and music key the code
// names, the tables name and the buttons' sound types name has an audio entry
// in the catalogue; soundgen writes each generated entry as a short, audible
// WAV of the entry's length, and refuses a catalogue whose files leave their
// root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kSource = SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error; the callers then see broken
// JSON or a Wav that is not ok.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last argument turns exceptions off: text that does not parse comes back as a discarded
// value, which the caller has to test for.
Json Read(const fs::path& file) { return Json::parse(ReadAll(file), nullptr, false); }

// Gives an array whatever the file holds: a lone object becomes one row, and a missing or broken
// file gives no rows, so such a table names no sounds instead of failing.
Json Rows(const fs::path& file) {
  Json j = Read(file);
  if (j.is_discarded() || j.is_null()) return Json::array();
  return j.is_array() ? j : Json::array({j});
}

// True for an empty string as well, so a cell with only spaces counts as naming nothing.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Sound key -> who names it.
std::map<std::string, std::string> WhatIsNamed() {
  // emplace keeps the first namer of a key, so a key found in the code and again in a table is
  // reported under the code file.
  std::map<std::string, std::string> named;
  // Keys written out in the code.
  const std::regex literal(R"re("((?:SFX|BGM)/[^"<>{}]+\.mp3)")re");
  for (const char* folder : {"game", "framework", "shell"})
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadAll(entry.path());
      // Group 1 is the key without its quotes. The pattern excludes <, >, { and }, so a text with
      // a placeholder in it is not taken for a key. The iterator points into text, which must
      // therefore outlive the loop.
      for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
        named.emplace((*m)[1].str(), fs::relative(entry.path(), kSource).string());
    }
  // The buttons' sound types 1..5.
  for (int n = 1; n <= 5; ++n) named.emplace("SFX/Interactive" + std::to_string(n) + ".mp3", "SoundType");
  // The tables: a hit's sound and a period's tribulation sound are names
  // under SFX/, a plot's sound is a key of its own.
  const fs::path config = kSource / "content" / "config";
  // An AudioRes of "Hit_1" names the key "SFX/Hit_1.mp3".
  for (const Json& row : Rows(config / "hurtinfo.json"))
    if (!Blank(row.value("AudioRes", ""))) named.emplace("SFX/" + row.value("AudioRes", "") + ".mp3", "hurtinfo.AudioRes");
  for (const Json& row : Rows(config / "period.json"))
    if (!Blank(row.value("SoundName", ""))) named.emplace("SFX/" + row.value("SoundName", "") + ".mp3", "period.SoundName");
  for (const auto& entry : fs::directory_iterator(config)) {
    // Searching backwards from position 0 can match only at the start, so this keeps the files
    // whose names begin with "plot_".
    if (entry.path().filename().string().rfind("plot_", 0) != 0) continue;
    for (const Json& row : Rows(entry.path()))
      if (row.is_object() && !Blank(row.value("PlotAudio", "")))
        named.emplace(row.value("PlotAudio", ""), entry.path().stem().string() + ".PlotAudio");
  }
  return named;
}

std::map<std::string, Json> AudioEntries(const fs::path& catalogue) {
  std::map<std::string, Json> out;
  // value() throws when the document is not an object, so a missing or broken catalogue ends the
  // test with an error and cannot pass as an empty list.
  const Json doc = Read(catalogue);
  for (const Json& e : doc.value("entries", Json::array()))
    if (e.value("kind", "") == "audio") out[e.value("key", "")] = e;
  return out;
}

TEST(Sounds, EverySoundKeyTheGameNamesHasAnAudioEntry) {
  const auto named = WhatIsNamed();
  const auto held = AudioEntries(kSource / "content" / "catalogue.json");
  // The scan itself finds the keys it is there for.
  ASSERT_TRUE(named.count("BGM/MainBGM.mp3"));
  // If the pattern stopped matching, the loop below would have little to check and would pass, so
  // known keys are demanded first.
  ASSERT_TRUE(named.count("SFX/General Up.mp3"));
  ASSERT_TRUE(named.count("SFX/Hit_1.mp3"));
  for (const auto& [key, where] : named) EXPECT_TRUE(held.count(key)) << "no audio entry " << key << " (named by " << where << ")";
}

// The figures can be trusted only when ok is true: ReadWav may fill some of them before it gives
// up. peak is the largest sample without its sign.
struct Wav {
  bool ok = false;
  int channels = 0, rate = 0, bits = 0;
  std::size_t samples = 0;
  int peak = 0;
};

Wav ReadWav(const fs::path& file) {
  const std::string b = ReadAll(file);
  Wav w;
  // The size is tested first, which keeps the fixed offsets below in range. Only the plain 44-byte
  // header is accepted, with the data chunk at byte 36; a file with another chunk before it is
  // refused.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0)
    return w;
  // Little-endian: bytes 0x22 0x56 give 0x5622, which is 22050. Without the unsigned casts, a byte
  // of 0x80 or more could turn negative and spoil the high bits.
  const auto u16 = [&](std::size_t at) { return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8); };
  const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16; };
  if (u16(20) != 1) return w;  // PCM
  w.channels = u16(22);
  w.rate = static_cast<int>(u32(24));
  w.bits = u16(34);
  const std::size_t data = u32(40);
  // The data must fill the file exactly, so a truncated file is refused and the sample loop stays
  // inside the buffer. With 16 bits and one channel, two bytes are one sample.
  if (data + 44 != b.size() || w.bits != 16 || w.channels != 1) return w;
  w.samples = data / 2;
  for (std::size_t i = 0; i < w.samples; ++i)
    w.peak = std::max(w.peak, std::abs(static_cast<int>(static_cast<std::int16_t>(u16(44 + 2 * i)))));
  w.ok = true;
  return w;
}

TEST(Sounds, SoundgenWritesEachGeneratedEntryAsAShortAudibleWav) {
  ZelTest::TempDir out;
  const auto r = ZelTest::RunCommand("'" SOUNDGEN_TOOL "' '" + (kSource / "content" / "catalogue.json").string() + "' '" +
                                     out.Path().string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::map<std::string, std::string> bytes;
  int generated = 0;
  for (const auto& [key, e] : AudioEntries(kSource / "content" / "catalogue.json")) {
    // Entries with any other root are not looked for in soundgen's output.
    if (e.value("root", "") != "generated") continue;
    ++generated;
    SCOPED_TRACE(key);
    const fs::path file = out.Path() / e.value("file", "");
    const Wav w = ReadWav(file);
    ASSERT_TRUE(w.ok) << file;
    EXPECT_EQ(w.rate, 22050);
    const double length = e.value("length", 0.0);
    // The product is cut, not rounded, and the tool must arrive at the same count: 0.2 seconds
    // gives 4410 samples.
    EXPECT_EQ(w.samples, static_cast<std::size_t>(length * 22050));
    EXPECT_GT(w.peak, 3000) << "heard";
    EXPECT_LT(w.peak, 32767) << "not clipped";
    // At 44100 bytes a second, this leaves room for a little over 9 seconds.
    EXPECT_LE(fs::file_size(file), 400u * 1024u) << "a placeholder stays small";
    bytes[key] = ReadAll(file);
  }
  // Without a lower bound, a catalogue with no generated entries would pass the loop unchecked.
  EXPECT_GE(generated, 30);
  // Sounds for different things sound different; the same catalogue gives the same files.
  EXPECT_NE(bytes["SFX/Interactive1.mp3"], bytes["SFX/Interactive2.mp3"]);
  // A key that was never stored gives an empty string here, so two missing sounds would be equal
  // and fail.
  EXPECT_NE(bytes["BGM/MainBGM.mp3"], bytes["BGM/GameBGM.mp3"]);
  ZelTest::TempDir again;
  ASSERT_EQ(ZelTest::RunCommand("'" SOUNDGEN_TOOL "' '" + (kSource / "content" / "catalogue.json").string() + "' '" +
                                again.Path().string() + "'")
                .code,
            0);
  // The catalogue key ends in .mp3, while the file written for it is a .wav.
  EXPECT_EQ(ReadAll(again.Path() / "audio/BGM/MainBGM.wav"), bytes["BGM/MainBGM.mp3"]);
}

TEST(Sounds, SoundgenRefusesBadEntriesAndBadCalls) {
  struct Case {
    const char* entry;
    const char* says;
  };
  // The third path goes into a folder first, but its two steps up still end above the root. An
  // absent length and one of an hour get the same refusal.
  const Case cases[] = {
      {R"({ "key": "a", "kind": "audio", "root": "generated", "file": "../out.wav", "length": 0.2 })", "outside its root"},
      {R"({ "key": "a", "kind": "audio", "root": "generated", "file": "/tmp/out.wav", "length": 0.2 })", "outside its root"},
      {R"({ "key": "a", "kind": "audio", "root": "generated", "file": "a/../../out.wav", "length": 0.2 })", "outside its root"},
      {R"({ "key": "a", "kind": "audio", "root": "generated", "file": "a.wav" })", "needs a length"},
      {R"({ "key": "a", "kind": "audio", "root": "generated", "file": "a.wav", "length": 3600 })", "needs a length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ZelTest::TempDir dir;
    const fs::path catalogue = dir.Path() / "catalogue.json";
    std::ofstream(catalogue) << "{ \"entries\": [" << c.entry << "] }";
    // The output folder lies one level down, so "../out.wav" would land in the temporary folder
    // itself, where the check below looks for it.
    fs::create_directories(dir.Path() / "out");
    const auto r = ZelTest::RunCommand("'" SOUNDGEN_TOOL "' '" + catalogue.string() + "' '" + (dir.Path() / "out").string() + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir.Path() / "out.wav"));
  }
  // A call without arguments is wrong usage and gives 2; a catalogue that does not parse is bad
  // input and gives 1.
  EXPECT_EQ(ZelTest::RunCommand("'" SOUNDGEN_TOOL "'").code, 2);
  ZelTest::TempDir dir;
  std::ofstream(dir.Path() / "broken.json") << "{ not json";
  EXPECT_EQ(ZelTest::RunCommand("'" SOUNDGEN_TOOL "' '" + (dir.Path() / "broken.json").string() + "' '" + dir.Path().string() + "'").code, 1);
}

}  // namespace
