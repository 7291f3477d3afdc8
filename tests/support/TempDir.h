#pragma once
// A fresh folder of its own below the system's temporary folder, removed at
// the end. The name joins the process id, a per-process counter and random
// bits, so tests that run at once (ctest's parallelism, two checkouts on one
// machine) never share a folder.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ZelTest {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "zel-test") {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      _path = base / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                      std::to_string(rd() & 0xffffffu));
      std::error_code ec;
      if (std::filesystem::create_directory(_path, ec)) break;
      if (ec && ec != std::errc::file_exists) throw std::filesystem::filesystem_error("TempDir", _path, ec);
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::string operator/(const std::string& name) const { return (_path / name).string(); }

  // Writes `text` to `name` below the folder (parents made) and gives its path.
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const auto p = _path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Names of the entries in the folder, hidden ones included.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(_path)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path _path;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ZelTest
