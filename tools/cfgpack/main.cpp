// cfgpack SRC_DIR OUT_FILE
// Builds a configuration pack from JSON sources, one file per pack entry
// ("item_item.json"). Exits non-zero, naming the file, row and key, when a
// source does not fit its table's schema; the output is then left untouched.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "App/Config/ConfigJson.h"
#include "App/Config/Gen/Json.h"
#include "platform/core/Log.h"
#include "tools/common/ToolStart.h"

namespace {

void WriteFileAtomically(const std::filesystem::path& path, const cfg::ByteBuffer& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write \"" + tmp.string() + "\"");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write \"" + tmp.string() + "\"");
  }
  std::filesystem::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ZEL::Tools;
  const Tool tool("cfgpack",
                  "usage: cfgpack SRC_DIR OUT_FILE\n"
                  "  Packs the JSON sources of SRC_DIR (one file per entry) into OUT_FILE.\n");
  Arguments args(argc, argv);
  if (args.Left() != 2) return tool.Usage();
  const std::string sources = args.Next();
  const std::string target = args.Next();
  try {
    std::vector<std::string> missing;
    const cfg::ByteBuffer pack = cfg::BuildPackFromSources(sources, cfg::EntryCodecs(), &missing);
    WriteFileAtomically(target, pack);
    if (!missing.empty()) {
      std::string note = "note: " + std::to_string(missing.size()) + " entries have no source and are not in the pack:";
      for (const auto& name : missing) note += ' ' + name;
      tool.Say(note);
    }
    return kExitDone;
  } catch (const std::exception& e) {
    // The texts of a source may hold control characters: printed escaped.
    return tool.Fail(kExitBadInput, "error: " + Engine::EscapeControls(e.what()));
  }
}
