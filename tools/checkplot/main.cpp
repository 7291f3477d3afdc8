// checkplot: checks the plot tables of a configuration pack for the data
// faults that break a story at run time (negative indexes, rows without
// text, a text whose "{0}" nothing fills with an item's name, unknown effect
// or condition ids, event parameters that do not fit the event, next-plot
// ids missing from the table) and prints one line per faulty row under the
// table's name.
//
//   checkplot [--pack FILE] [--table NAME]
//
// Exit codes: 0 no faults; 1 faults found, or the pack cannot be read;
// 2 wrong usage (or an unknown table name).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "game/core/plot/PlotManager.h"
#include "tools/common/ToolStart.h"

namespace fs = std::filesystem;
using namespace App::Runtime;
using ZEL::App::Config::ConfigManager;

namespace {

constexpr int kClean = ZEL::Tools::kExitDone;
constexpr int kFaults = ZEL::Tools::kExitBadInput;

const ZEL::Tools::Tool kTool("checkplot",
                             "usage: checkplot [--pack FILE] [--table NAME]\n"
                             "  --pack FILE   a configuration pack (default: the sample pack of the build)\n"
                             "  --table NAME  one table: Plot_1_1 .. Plot_1_6, PlotMystery_1 .. PlotMystery_3\n"
                             "                (default: every one)\n");

struct TableRef {
  const char* name;
  std::int32_t number;
  PLOTTYPE type;
};

constexpr TableRef kTables[] = {
    {"Plot_1_1", 1, PLOTTYPE::PlotType1},      {"Plot_1_2", 2, PLOTTYPE::PlotType1},
    {"Plot_1_3", 3, PLOTTYPE::PlotType1},      {"Plot_1_4", 4, PLOTTYPE::PlotType1},
    {"Plot_1_5", 5, PLOTTYPE::PlotType1},      {"Plot_1_6", 6, PLOTTYPE::PlotType1},
    {"PlotMystery_1", 1, PLOTTYPE::PlotType2}, {"PlotMystery_2", 2, PLOTTYPE::PlotType2},
    {"PlotMystery_3", 3, PLOTTYPE::PlotType2},
};

std::string DefaultPack() {
  const fs::path relative = fs::path("App") / "Config" / "GenData" / "AllConfigData.bytes";
  if (const char* dir = std::getenv("QX_GENERATED_DIR")) return (fs::path(dir) / relative).string();
  return (ZEL::Tools::ProgramFolder() / ".." / "content" / relative).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> pack;
  std::optional<std::string> table;
  ZEL::Tools::Arguments args(argc, argv);
  for (std::string value; !args.AtEnd();) {
    if (args.Value("--pack", value)) {
      pack = value;
    } else if (args.Value("--table", value)) {
      table = value;
    } else {
      return kTool.Usage();
    }
  }
  std::vector<TableRef> chosen;
  for (const TableRef& t : kTables)
    if (!table || *table == t.name) chosen.push_back(t);
  if (chosen.empty()) return kTool.Usage("no plot table named " + *table);

  const std::string packPath = pack.value_or(DefaultPack());
  const ZEL::Tools::FileBytes file = ZEL::Tools::ReadFile(packPath);
  if (!file.bytes) return kTool.Fail(kFaults, "cannot read the pack " + packPath + ": " + file.why);
  auto bytes = std::make_shared<cfg::ByteBuffer>(file.bytes->begin(), file.bytes->end());
  try {
    ConfigManager::InitFromBytes(std::move(bytes));
  } catch (const std::exception& e) {
    return kTool.Fail(kFaults, "the pack " + packPath + " is broken: " + e.what());
  }
  PlotManager* plots = PlotManager::Instance();
  auto made = plots->MakeFullPlot();
  if (!made.IsCompleted() || made.Status() != Engine::TaskStatus::Succeeded) {
    return kTool.Fail(kFaults, "the plot tables could not be prepared");
  }

  bool faults = false;
  for (const TableRef& t : chosen) {
    const std::string report = plots->CheckPlotReport(t.number, t.type);
    std::printf("== %s\n", t.name);
    std::printf("%s", report.empty() ? "没有检测出问题\n" : report.c_str());
    faults = faults || !report.empty();
  }
  std::fflush(stdout);
  return faults ? kFaults : kClean;
}
