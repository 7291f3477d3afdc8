// contentcat: the sizes and SHA-256 hashes of a downloadable-content
// catalogue (the folder the game server serves under /content/).
//
//   contentcat [--check] DIR
//
// Reads DIR/catalogue.json and, for every entry with a "file", sets "size"
// and "sha256" from the file DIR/<file>; the catalogue is rewritten whole
// (atomically). With --check nothing is written: each entry is compared
// with its file. Exit codes: 0 done (or all match), 1 --check found
// entries that do not match, 2 usage or I/O errors (a missing file, an
// unwritable catalogue), 3 the catalogue is not one (not JSON, a file
// outside DIR, a key twice).
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/ui/resources/RemoteCatalogue.h"
#include "framework/utils/FileUtil.h"
#include "tools/common/ToolStart.h"

namespace {

namespace fs = std::filesystem;
using ZEL::Manager::IsPlainRelativePath;
using ZEL::Manager::Sha256OfFile;

using ZEL::Tools::kExitDone;
using ZEL::Tools::kExitUsage;
constexpr int kMismatch = ZEL::Tools::kExitBadInput;
constexpr int kBroken = 3;

const ZEL::Tools::Tool kTool(
    "contentcat",
    "usage: contentcat [--check] DIR\n"
    "  sets \"size\" and \"sha256\" of every entry with a file in DIR/catalogue.json\n"
    "  --check  compares instead of writing (exit 1 when an entry does not match)\n");

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string folder;
  ZEL::Tools::Arguments args(argc, argv);
  while (!args.AtEnd()) {
    const std::string arg = args.Next();
    if (arg == "--help" || arg == "-h") return kTool.Help();
    if (arg == "--check") {
      check = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return kTool.Usage("unknown option: " + arg);
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return kTool.Usage("one folder only");
    }
  }
  if (folder.empty()) return kTool.Usage("no folder given");

  const fs::path path = fs::path(folder) / "catalogue.json";
  const ZEL::Tools::FileBytes read = ZEL::Tools::ReadFile(path);
  if (!read.bytes) return kTool.Fail(kExitUsage, "cannot read " + path.string() + ": " + read.why);
  const std::string& text = *read.bytes;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    return kTool.Fail(kBroken, path.string() + " is not a catalogue (an object with an \"entries\" list)");
  }
  std::set<std::string> keys;
  int mismatches = 0, files = 0;
  for (auto& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("kind") || !e["kind"].is_string()) {
      return kTool.Fail(kBroken, "an entry needs a key and a kind: " + e.dump());
    }
    const std::string key = e["key"];
    if (!keys.insert(key).second) {
      return kTool.Fail(kBroken, "the key '" + key + "' is named twice");
    }
    if (!e.contains("file")) continue;
    if (!e["file"].is_string() || !IsPlainRelativePath(e["file"].get<std::string>())) {
      return kTool.Fail(kBroken, "entry '" + key + "' names a file outside " + folder);
    }
    const fs::path file = fs::path(folder) / e["file"].get<std::string>();
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const std::string hash = ec ? std::string() : Sha256OfFile(file.string());
    if (hash.empty()) {
      return kTool.Fail(kExitUsage, "entry '" + key + "': cannot read " + file.string());
    }
    ++files;
    if (check) {
      const bool same = e.value("size", nlohmann::json()) == nlohmann::json(size) &&
                        e.value("sha256", nlohmann::json()) == nlohmann::json(hash);
      if (!same) {
        ++mismatches;
        std::printf("%s: %s does not match (%ju bytes, sha256 %s)\n", key.c_str(), file.c_str(),
                    static_cast<std::uintmax_t>(size), hash.c_str());
      }
    } else {
      e["size"] = size;
      e["sha256"] = hash;
    }
  }
  if (check) {
    if (mismatches > 0) return kMismatch;
    std::printf("%d files match\n", files);
    return kExitDone;
  }
  if (!ZEL::Core::Utils::FileUtil::WriteFile(path.string(), doc.dump(2) + "\n")) {
    return kTool.Fail(kExitUsage, "cannot write " + path.string());
  }
  std::printf("%d files sized and hashed in %s\n", files, path.c_str());
  return kExitDone;
}
