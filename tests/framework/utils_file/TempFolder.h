/*
 * Gives a test a scratch directory that lives as long as its object, and reads whole files back as
 * bytes.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed at the end.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZelTest {

class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running side by side apart, and the counter keeps folders
    // within one process apart.
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("zel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids are reused, so leftovers of a killed run under the same name are cleared first.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::string operator/(const std::string& name) const { return (_path / name).string(); }

  // Names of the entries in the folder, hidden ones included.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(_path)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path _path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ZelTest
