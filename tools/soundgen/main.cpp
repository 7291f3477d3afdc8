// soundgen: writes the game's placeholder sounds.
//
//   soundgen CATALOGUE OUT_DIR
//
// For every "audio" entry of the catalogue whose root is "generated" and
// whose file ends in ".wav", writes OUT_DIR/<file>: a 16-bit mono WAV at
// 22050 Hz, as long as the entry's `length` says. What it sounds like comes
// from the key:
//   BGM/...                     a soft plucked melody over a drone (the tune
//                               picked by the key), looping seamlessly when
//                               the length is a whole number of half seconds
//   ... Up, Win                 a rising three-note chime
//   Fail, Die                   a falling two-note tone
//   Hit_...                     a short noise burst over a low thump
//   Interactive<n>              a short click, higher for higher n
//   anything else               a bell at a pitch picked by the key
// The same catalogue gives the same files. Real sounds replace an entry by
// pointing it at a file of the content.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/ToolStart.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// Longest sound written, in seconds (the music loops are the longest).
constexpr double kLongest = 30.0;

std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A major pentatonic step above the base frequency (step 5 is the octave).
double Pentatonic(double base, int step) {
  static const int kSemitones[] = {0, 2, 4, 7, 9};
  const int octave = step >= 0 ? step / 5 : -((4 - step) / 5);
  const int inOctave = step - octave * 5;
  return base * std::pow(2.0, octave + kSemitones[inOctave] / 12.0);
}

// A plucked tone: a few harmonics under an exponential decay.
double Pluck(double freq, double t, double decay) {
  if (t < 0) return 0;
  const double attack = std::min(1.0, t / 0.005);
  const double s = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(4 * kPi * freq * t) + 0.12 * std::sin(6 * kPi * freq * t);
  return attack * std::exp(-t / decay) * s / 1.47;
}

struct Noise {
  std::uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

std::vector<double> Music(const std::string& key, double seconds) {
  const std::uint32_t h = Hash(key);
  const double base = 196.0 * std::pow(2.0, static_cast<double>(h % 5) / 12.0);
  // Half-second beats; a length of whole beats loops seamlessly.
  const double beat = 0.5;
  const int beats = std::max(1, static_cast<int>(seconds / beat));
  const std::size_t total = static_cast<std::size_t>(seconds * kRate);
  std::vector<int> tune(static_cast<std::size_t>(beats));
  std::uint32_t walk = h;
  int step = 5;
  for (auto& note : tune) {
    walk = walk * 1103515245u + 12345u;
    step = std::clamp(step + static_cast<int>((walk >> 16) % 5) - 2, 2, 9);
    note = (walk >> 24) % 4 == 0 ? -100 : step;  // now and then a rest
  }
  std::vector<double> out(total);
  for (std::size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double loop = static_cast<double>(total) / kRate;
    // The drone: the tonic and its fifth, breathing once a loop.
    const double breath = 0.75 + 0.25 * std::sin(2 * kPi * t / loop);
    double v = 0.18 * breath * (std::sin(2 * kPi * base / 2 * t) + 0.6 * std::sin(2 * kPi * base * 0.75 * t));
    const int at = static_cast<int>(t / beat);
    for (int back = 0; back < 3; ++back) {
      const int b = ((at - back) % beats + beats) % beats;
      if (tune[static_cast<std::size_t>(b)] < 0) continue;
      double since = t - (at - back) * beat;
      v += 0.45 * Pluck(Pentatonic(base, tune[static_cast<std::size_t>(b)]), since, 0.35);
    }
    out[i] = v;
  }
  return out;
}

std::vector<double> Effect(const std::string& key, double seconds) {
  const std::string name = key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1);
  const std::size_t total = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> out(total);
  const std::uint32_t h = Hash(key);
  Noise noise{h | 1u};
  for (std::size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    if (Has(name, "Up") || Has(name, "Win")) {
      const double step = seconds / 3.2;
      for (int n = 0; n < 3; ++n) v += 0.6 * Pluck(Pentatonic(523.25, n * 2), t - n * step, step * 1.5);
    } else if (Has(name, "Fail") || Has(name, "Die")) {
      v = 0.7 * Pluck(Pentatonic(220.0, 3), t, seconds / 4) + 0.7 * Pluck(Pentatonic(220.0, 0), t - seconds / 3, seconds / 3);
    } else if (Has(name, "Hit")) {
      const double thump = 70.0 + static_cast<double>(h % 40);
      v = 0.35 * noise.Next() * std::exp(-t / 0.03) + 0.5 * std::sin(2 * kPi * thump * t) * std::exp(-t / 0.08);
    } else if (Has(name, "Interactive")) {
      const int n = name.size() > 11 && name[11] >= '0' && name[11] <= '9' ? name[11] - '0' : 1;
      v = 0.6 * Pluck(Pentatonic(587.33, n), t, 0.035);
    } else {
      v = 0.6 * Pluck(Pentatonic(261.63, static_cast<int>(h % 8)), t, seconds / 3) +
          0.2 * Pluck(Pentatonic(261.63, static_cast<int>(h % 8) + 5) * 1.01, t, seconds / 5);
    }
    // A few milliseconds of fade at the end: no click when it stops.
    const double left = seconds - t;
    out[i] = v * std::min(1.0, left / 0.01);
  }
  return out;
}

void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<std::uint16_t>(v >> 16));
}

// Scales a sound down so that its loudest sample stays below full scale
// (tones that meet add up): a placeholder never clips.
void KeepBelowFullScale(std::vector<double>& samples) {
  double peak = 0;
  for (double v : samples) peak = std::max(peak, std::abs(v));
  if (peak <= 0.9) return;
  for (double& v : samples) v *= 0.9 / peak;
}

std::string Wav(const std::vector<double>& samples) {
  std::string s = "RIFF";
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, kRate);
  Put32(s, kRate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  for (double v : samples) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    Put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
  }
  return s;
}

// A catalogue file path that stays inside its root; "" otherwise.
std::string SafeRelative(const std::string& file) {
  const fs::path p = fs::path(file).lexically_normal();
  if (file.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  return p.generic_string();
}

const ZEL::Tools::Tool kTool("soundgen", "usage: soundgen CATALOGUE OUT_DIR\n");

}  // namespace

int main(int argc, char** argv) {
  using namespace ZEL::Tools;
  Arguments args(argc, argv);
  if (args.Left() != 2) return kTool.Usage();
  const fs::path catalogue = args.Next(), out = args.Next();
  const FileBytes read = ReadFile(catalogue);
  if (!read.bytes) return kTool.Fail(kExitBadInput, "cannot read " + catalogue.string() + ": " + read.why);
  const nlohmann::json doc = nlohmann::json::parse(*read.bytes, nullptr, false);
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    return kTool.Fail(kExitBadInput, catalogue.string() + " is not a catalogue");
  }
  int written = 0;
  for (const auto& e : doc["entries"]) {
    if (!e.is_object() || e.value("kind", "") != "audio" || e.value("root", "") != "generated") continue;
    const std::string key = e.value("key", ""), file = e.value("file", "");
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0) continue;
    const std::string relative = SafeRelative(file);
    if (relative.empty()) {
      return kTool.Fail(kExitBadInput, "the entry '" + key + "' names the file '" + file + "' outside its root");
    }
    const auto length = e.find("length");
    const double seconds = length != e.end() && length->is_number() ? length->get<double>() : 0.0;
    if (!(seconds > 0.0) || seconds > kLongest) {
      char why[160];
      std::snprintf(why, sizeof why, "the entry '%s' needs a length of more than 0 and at most %g seconds", key.c_str(),
                    kLongest);
      return kTool.Fail(kExitBadInput, why);
    }
    const bool music = key.rfind("BGM/", 0) == 0;
    std::vector<double> samples = music ? Music(key, seconds) : Effect(key, seconds);
    KeepBelowFullScale(samples);
    const std::string bytes = Wav(samples);
    const fs::path target = out / relative;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    const fs::path temporary = target.string() + ".tmp";
    {
      std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!f) {
        return kTool.Fail(kExitBadInput, "cannot write " + temporary.string());
      }
    }
    fs::rename(temporary, target, error);
    if (error) {
      return kTool.Fail(kExitBadInput, "cannot write " + target.string() + ": " + error.message());
    }
    ++written;
  }
  std::printf("soundgen: %d sounds in %s\n", written, out.string().c_str());
  return kExitDone;
}
