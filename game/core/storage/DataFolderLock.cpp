/*
 * Takes an exclusive, non-blocking flock on a file inside the data folder and ties it to one open
 * descriptor, which moves pass on, leaving -1 behind, and whose closing gives the lock up.
 */
#include "game/core/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ZEL::App::Storage {

std::optional<DataFolderLock> DataFolderLock::Take(const std::string& folder, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DataFolderLock> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  std::error_code ec;
  // A folder that could not be made shows up as the open failing just below.
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail("cannot open " + path + ": " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return fail("another game is running on the data folder " + folder);
    return fail("cannot lock " + path + ": " + std::strerror(err));
  }
  return DataFolderLock(fd);
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  // Without this test a self-move would close the descriptor and lose the lock.
  if (this != &other) {
    if (_fd >= 0) ::close(_fd);
    _fd = other._fd;
    other._fd = -1;
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace ZEL::App::Storage
