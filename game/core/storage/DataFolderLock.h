#pragma once
// One game at a time on a data folder: the game holds an exclusive lock on
// a file in its persistent data folder for as long as it runs, so a second
// game on the same folder is told and stops before it reads or writes
// anything there. The lock goes with the process, however it ends.
#include <optional>
#include <string>

namespace ZEL::App::Storage {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = ".game.lock";

  // The lock on `folder` (made when missing); none, with the reason in
  // `error`, when another process holds it or it cannot be taken.
  static std::optional<DataFolderLock> Take(const std::string& folder, std::string* error = nullptr);

  DataFolderLock(DataFolderLock&& other) noexcept : _fd(other._fd) { other._fd = -1; }
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace ZEL::App::Storage
