// cfgdump PACK [ENTRY...]
// Prints the named entries of a configuration pack (all of them when none is
// named) as one JSON object on standard output: entry name to its rows, each
// entry decoded by its own table's schema. A broken pack, or a named entry
// that is missing, gives an error on standard error and a non-zero exit.
// Control characters from the pack (entry names, texts) are printed escaped.
#include <iostream>
#include <string>
#include <vector>

#include "App/Config/ConfigJson.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/Gen/Json.h"
#include "platform/core/Log.h"
#include "tools/common/ToolStart.h"

namespace {

// The library escapes C0 controls in JSON texts but writes DEL and the C1
// controls (U+0080..U+009F) raw; a terminal may obey those. They occur only
// inside texts, where a \u escape means the same.
std::string EscapeRawControls(const std::string& json) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
    if (c == 0x7F || (c == 0xC2 && next >= 0x80 && next < 0xA0)) {
      const unsigned cp = c == 0x7F ? c : next;
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
      i += c == 0xC2;
    } else {
      out += json[i];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ZEL::Tools;
  const Tool tool("cfgdump",
                  "usage: cfgdump PACK [ENTRY...]\n"
                  "  Prints the named entries of PACK (all when none is named) as JSON.\n");
  Arguments args(argc, argv);
  if (args.AtEnd()) return tool.Usage();
  const std::string path = args.Next();
  try {
    const FileBytes file = ReadFile(path);
    if (!file.bytes) throw std::runtime_error("cannot read it: " + file.why);
    auto bytes = std::make_shared<cfg::ByteBuffer>(file.bytes->begin(), file.bytes->end());
    const cfg::ConfigPack pack = cfg::ConfigPack::Parse(std::move(bytes));
    const std::vector<std::string> names = args.Rest();
    std::vector<std::string> skipped;
    const cfg::Json out = cfg::DumpPack(pack, cfg::EntryCodecs(), names, &skipped);
    std::cout << EscapeRawControls(out.dump(2, ' ', false, cfg::Json::error_handler_t::replace)) << '\n';
    for (const auto& name : skipped)
      tool.Say("note: no table reads the entry \"" + Engine::EscapeControls(name) + "\"");
    std::cout.flush();
    return std::cout ? kExitDone : kExitBadInput;
  } catch (const std::exception& e) {
    return tool.Fail(kExitBadInput, "error: " + Engine::EscapeControls(path) + ": " + Engine::EscapeControls(e.what()));
  }
}
