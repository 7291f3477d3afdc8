// cfgdump PACK [ENTRY...]
// Prints the named entries of a configuration pack (all of them when none is
// named) as one JSON object on standard output: entry name to its rows, each
// entry decoded by its own table's schema. A broken pack, or a named entry
// that is missing, gives an error on standard error and a non-zero exit.
#include <iostream>
#include <string>
#include <vector>

#include "App/Config/ConfigJson.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/Gen/Json.h"
#include "platform/core/Files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: cfgdump PACK [ENTRY...]\n"
                 "  Prints the named entries of PACK (all when none is named) as JSON.\n";
    return 2;
  }
  try {
    std::string why;
    const auto file = Engine::Files::ReadAll(argv[1], &why);
    if (!file) throw std::runtime_error("cannot read it: " + why);
    auto bytes = std::make_shared<cfg::ByteBuffer>(file->begin(), file->end());
    const cfg::ConfigPack pack = cfg::ConfigPack::Parse(std::move(bytes));
    const std::vector<std::string> names(argv + 2, argv + argc);
    std::vector<std::string> skipped;
    const cfg::Json out = cfg::DumpPack(pack, cfg::EntryCodecs(), names, &skipped);
    std::cout << out.dump(2, ' ', false, cfg::Json::error_handler_t::replace) << '\n';
    for (const auto& name : skipped) std::cerr << "cfgdump: note: no table reads the entry \"" << name << "\"\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "cfgdump: error: " << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
}
