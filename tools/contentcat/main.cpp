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
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/ui/resources/RemoteCatalogue.h"
#include "framework/utils/FileUtil.h"

namespace {

namespace fs = std::filesystem;
using ZEL::Manager::IsPlainRelativePath;
using ZEL::Manager::Sha256OfFile;

constexpr int kMismatch = 1;
constexpr int kUsage = 2;
constexpr int kBroken = 3;

int Usage(const char* why = nullptr) {
  if (why != nullptr) std::fprintf(stderr, "contentcat: %s\n", why);
  std::fprintf(stderr,
               "usage: contentcat [--check] DIR\n"
               "  sets \"size\" and \"sha256\" of every entry with a file in DIR/catalogue.json\n"
               "  --check  compares instead of writing (exit 1 when an entry does not match)\n");
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    if (arg == "--check") {
      check = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option: " + arg).c_str());
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return Usage("one folder only");
    }
  }
  if (folder.empty()) return Usage("no folder given");

  const fs::path path = fs::path(folder) / "catalogue.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "contentcat: cannot read %s\n", path.c_str());
    return kUsage;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    std::fprintf(stderr, "contentcat: %s is not a catalogue (an object with an \"entries\" list)\n", path.c_str());
    return kBroken;
  }
  std::set<std::string> keys;
  int mismatches = 0, files = 0;
  for (auto& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("kind") || !e["kind"].is_string()) {
      std::fprintf(stderr, "contentcat: an entry needs a key and a kind: %s\n", e.dump().c_str());
      return kBroken;
    }
    const std::string key = e["key"];
    if (!keys.insert(key).second) {
      std::fprintf(stderr, "contentcat: the key '%s' is named twice\n", key.c_str());
      return kBroken;
    }
    if (!e.contains("file")) continue;
    if (!e["file"].is_string() || !IsPlainRelativePath(e["file"].get<std::string>())) {
      std::fprintf(stderr, "contentcat: entry '%s' names a file outside %s\n", key.c_str(), folder.c_str());
      return kBroken;
    }
    const fs::path file = fs::path(folder) / e["file"].get<std::string>();
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const std::string hash = ec ? std::string() : Sha256OfFile(file.string());
    if (hash.empty()) {
      std::fprintf(stderr, "contentcat: entry '%s': cannot read %s\n", key.c_str(), file.c_str());
      return kUsage;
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
    return 0;
  }
  if (!ZEL::Core::Utils::FileUtil::WriteFile(path.string(), doc.dump(2) + "\n")) {
    std::fprintf(stderr, "contentcat: cannot write %s\n", path.c_str());
    return kUsage;
  }
  std::printf("%d files sized and hashed in %s\n", files, path.c_str());
  return 0;
}
