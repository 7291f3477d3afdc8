// simlife: one life played without a screen, for content authors trying a
// story. It starts a chapter life on the configuration pack with a seeded
// random source, answers every event with a fixed policy (the first open
// option of a choice, nothing bought in a shop, battles fought by the
// battle rules, each fight's damage and the outcome printed with the line)
// and prints one line per shown plot, then how the life ended.
//
//   simlife [--seed S] [--pack FILE] [--chapter N] [--difficulty D] [--years N] [--json]
//
// The same seed and pack give the same output, byte for byte. Warnings
// about the plot data go to standard error.
//
// Exit codes: 0 the life ended; 1 the pack cannot be read or has no such
// chapter; 2 wrong usage; 3 the story stalled (a step that shows nothing
// and that nothing answers) or looped past the step limit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/play/HeadlessPlayDriver.h"
#include "game/core/play/HeadlessWorld.h"
#include "tools/common/ToolStart.h"

namespace fs = std::filesystem;
using namespace App::Runtime;
using ZEL::App::Config::ConfigManager;

namespace {

using ZEL::Tools::kExitUsage;
constexpr int kDone = ZEL::Tools::kExitDone;
constexpr int kBadInput = ZEL::Tools::kExitBadInput;
constexpr int kStalled = 3;
constexpr int kStepLimit = 100000;

const ZEL::Tools::Tool kTool(
    "simlife",
    "usage: simlife [--seed S] [--pack FILE] [--chapter N] [--difficulty D] [--years N] [--json]\n"
    "  --seed S        the random seed (default 1)\n"
    "  --pack FILE     a configuration pack (default: the sample pack of the build)\n"
    "  --chapter N     the chapter (default 1)\n"
    "  --difficulty D  0, 1 or 2 (default: the chapter's)\n"
    "  --years N       stop once the year index reaches N\n"
    "  --json          one JSON object per line\n");

struct Options {
  int seed = 1;
  std::optional<std::string> pack;
  int chapter = 1;
  std::optional<int> difficulty;
  std::optional<int> years;
  bool json = false;
};

std::optional<Options> Parse(int argc, char** argv) {
  using ZEL::Tools::ReadInteger;
  constexpr int kMin = -2147483647;
  constexpr int kMax = 2147483647;
  Options o;
  ZEL::Tools::Arguments args(argc, argv);
  for (std::string value; !args.AtEnd();) {
    int n = 0;
    if (args.Flag("--json")) {
      o.json = true;
    } else if (args.Value("--seed", value)) {
      if (!ReadInteger(value, kMin, kMax, o.seed)) return std::nullopt;
    } else if (args.Value("--pack", value)) {
      o.pack = value;
    } else if (args.Value("--chapter", value)) {
      if (!ReadInteger(value, kMin, kMax, o.chapter)) return std::nullopt;
    } else if (args.Value("--difficulty", value)) {
      if (!ReadInteger(value, kMin, kMax, n)) return std::nullopt;
      o.difficulty = n;
    } else if (args.Value("--years", value)) {
      if (!ReadInteger(value, 0, kMax, n)) return std::nullopt;
      o.years = n;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// The sample pack of the build: QX_GENERATED_DIR, else build/content beside
// the program (build/bin/simlife).
std::string DefaultPack() {
  const fs::path relative = fs::path("App") / "Config" / "GenData" / "AllConfigData.bytes";
  if (const char* dir = std::getenv("QX_GENERATED_DIR")) return (fs::path(dir) / relative).string();
  return (ZEL::Tools::ProgramFolder() / ".." / "content" / relative).lexically_normal().string();
}

// One JSON object per line, written as {"key": value, "key": value}.
std::string JsonLine(const nlohmann::ordered_json& object) {
  std::string line = "{";
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it != object.begin()) line += ", ";
    line += nlohmann::json(it.key()).dump() + ": ";
    if (it->is_array()) {
      line += "[";
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (i > 0) line += ", ";
        line += (*it)[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      }
      line += "]";
    } else {
      line += it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  return line + "}";
}

void PrintStep(const HeadlessPlayDriver::Step& step, bool json) {
  const std::int32_t plotId = step.line.plot != nullptr ? step.line.plot->ID() : 0;
  if (json) {
    nlohmann::ordered_json j;
    j["year"] = step.year;
    j["plot"] = step.line.plot != nullptr ? nlohmann::ordered_json(plotId) : nlohmann::ordered_json(nullptr);
    j["text"] = step.line.text;
    j["effects"] = step.effects;
    std::printf("%s\n", JsonLine(j).c_str());
  } else {
    std::printf("%s\n", HeadlessPlayDriver::LineText(step).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = Parse(argc, argv);
  if (!options) return kTool.Usage();

  // The pack.
  const std::string packPath = options->pack.value_or(DefaultPack());
  const ZEL::Tools::FileBytes file = ZEL::Tools::ReadFile(packPath);
  if (!file.bytes) return kTool.Fail(kBadInput, "cannot read the pack " + packPath + ": " + file.why);
  auto bytes = std::make_shared<cfg::ByteBuffer>(file.bytes->begin(), file.bytes->end());
  try {
    ConfigManager::InitFromBytes(std::move(bytes));
  } catch (const std::exception& e) {
    return kTool.Fail(kBadInput, "the pack " + packPath + " is broken: " + e.what());
  }
  auto& tables = ConfigManager::Tables();
  if (options->chapter < 1 || options->chapter > 6 || tables.ChapterInfo().GetOrDefault(options->chapter) == nullptr) {
    return kTool.Fail(kBadInput, "the pack has no chapter " + std::to_string(options->chapter));
  }
  if (options->difficulty && (*options->difficulty < 0 || *options->difficulty > 2)) {
    return kTool.Fail(kExitUsage, "the difficulty must be 0, 1 or 2");
  }

  // The game as the game scene's start leaves it, over a store in memory.
  if (!HeadlessWorld::Start(options->seed)) {
    kTool.Say("the plot tables could not be prepared");
    HeadlessWorld::Shutdown();
    return kBadInput;
  }

  // One life.
  HeadlessPlayDriver::LifeOptions life;
  life.chapter = options->chapter;
  life.difficulty = options->difficulty;
  life.yearLimit = options->years;
  life.stepLimit = kStepLimit;
  life.onStep = [&](const HeadlessPlayDriver::Step& step) { PrintStep(step, options->json); };
  // What the life leaves behind is counted as the end screen counts it; a
  // life stopped before its end makes none.
  const auto played = HeadlessPlayDriver::PlayLife(life);
  const char* end = HeadlessPlayDriver::OutcomeName(played.outcome);
  const std::int32_t years = played.years;
  const auto& goods = played.goods;
  if (options->json) {
    nlohmann::ordered_json j;
    j["end"] = end;
    j["years"] = years;
    j["detail"] = played.detail;
    j["goods"] = nlohmann::ordered_json::array();
    for (const auto& g : goods) j["goods"].push_back({{"id", g.id}, {"name", g.name}, {"count", g.count}});
    std::printf("%s\n", JsonLine(j).c_str());
  } else {
    std::printf("end: %s after %d years (%s)\n", end, years, played.detail.c_str());
    std::string line;
    for (const auto& g : goods) line += (line.empty() ? "" : ", ") + g.name + " x" + std::to_string(g.count);
    std::printf("goods: %s\n", line.empty() ? "none" : line.c_str());
  }
  std::fflush(stdout);
  const auto outcome = played.outcome;
  HeadlessWorld::Shutdown();
  return outcome == HeadlessPlayDriver::Outcome::Stalled || outcome == HeadlessPlayDriver::Outcome::StepLimit
             ? kStalled
             : kDone;
}
