/*
 * Replaces whole files by way of a temporary file and a rename. The public methods forward to
 * Write, either directly on the calling thread or through WriteOnWorker on the pool, and differ
 * otherwise in the buffer type and the verify flag. The helpers report errors by throwing; Write
 * is where these become a log entry and a false result. TempFile owns the descriptor and the
 * temporary name, so leaving Write early by return or exception cleans up both.
 */
#include "framework/utils/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "framework/utils/SecurityUtil.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace ZEL::Core::Utils {

namespace fs = std::filesystem;

namespace {

// Reads errno on entry, so it must be called before another system call can overwrite the value.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A temporary file beside the target; removed unless committed.
class TempFile {
 public:
  explicit TempFile(const fs::path& target) {
    // The process id separates processes and the atomic counter separates threads and calls. The
    // first write of "save.json" in process 812 uses ".save.json.tmp-812-1".
    static std::atomic<unsigned> counter{0};
    // The temporary file must share the target's folder, because rename cannot move a file between
    // file systems.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string base = target.filename().string();
    // Leaves room for the added prefix and suffix within the length limit for file names.
    if (base.size() > 96) base.resize(96);
    for (int attempt = 0; attempt < 100; ++attempt) {
      _path = folder / ("." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
      // O_EXCL makes the open fail with EEXIST when the name is taken, so a file left by an
      // earlier run is never reused; the loop then tries the next number.
      _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (_fd >= 0) return;
      if (errno != EEXIST) break;
    }
    ThrowErrno("Could not create a file in '" + folder.string() + "'");
  }
  ~TempFile() {
    if (_fd >= 0) ::close(_fd);
    if (!_committed) ::unlink(_path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const fs::path& path() const { return _path; }
  int fd() const { return _fd; }

  void Close() {
    const int fd = _fd;
    // Cleared before the close, so that the destructor cannot close the same number again after a
    // failure, when another thread may already own it.
    _fd = -1;
    if (::close(fd) != 0) ThrowErrno("Could not write '" + _path.string() + "'");
  }
  void Committed() { _committed = true; }

 private:
  fs::path _path;
  int _fd = -1;
  bool _committed = false;
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& target) {
  while (size > 0) {
    // write may accept fewer bytes than asked, so the loop moves on by the count returned. Empty
    // content skips the loop and leaves an empty file.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("Could not write '" + target + "'");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

Md5Digest HashFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("Could not read back '" + path.string() + "'");
  Md5Hasher hasher;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the read error is kept across it.
      const int err = errno;
      ::close(fd);
      errno = err;
      ThrowErrno("Could not read back '" + path.string() + "'");
    }
    if (n == 0) break;
    hasher.Update(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return hasher.Final();
}

// Makes the rename itself durable, since the new name is stored in the folder and not in the file.
void SyncFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // best effort: the rename itself has happened
  ::fsync(fd);
  ::close(fd);
}

bool Write(const std::string& filePath, std::span<const std::uint8_t> content, bool verify) {
  try {
    if (filePath.empty()) throw std::invalid_argument("Empty path name is not legal.");
    const fs::path target = Engine::Files::WriteTarget(filePath);  // through a link: the linked file
    TempFile temp(target);
    struct stat existing {};
    // Keeps the permission bits of the file being replaced; a new file gets 0666 reduced by the
    // umask.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
      ::fchmod(temp.fd(), existing.st_mode & 07777);
    }
    WriteAll(temp.fd(), content.data(), content.size(), filePath);
    // The data must reach the device before the rename, or a crash could leave the target name on
    // an incomplete file. Close comes next because it can still report a write error.
    if (::fsync(temp.fd()) != 0) ThrowErrno("Could not write '" + filePath + "'");
    temp.Close();
    if (verify && HashFile(temp.path()) != SecurityUtil::MD5Digest(content)) return false;
    if (::rename(temp.path().c_str(), target.c_str()) != 0) ThrowErrno("Could not replace '" + filePath + "'");
    // The temporary name is gone after the rename, so the destructor must no longer unlink it.
    temp.Committed();
    SyncFolder(target);
    return true;
  } catch (const std::exception& e) {
    Engine::Debug::LogException(e);
    return false;
  }
}

// A view without a copy; the text must outlive the result.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Runs the write on a worker; the task resumes on the main thread.
template <class Buffer>
Engine::Task<bool> WriteOnWorker(std::string filePath, Buffer content, bool verify) {
  try {
    // The lambda refers to the coroutine's own parameters, which live in its frame until the
    // awaited work has finished. Taking them by reference in the signature would break this once
    // the caller returned.
    co_return co_await Engine::Tasks::RunOnThreadPool([&filePath, &content, verify] {
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
      return Write(filePath, bytes, verify);
    });
  } catch (const std::exception& e) {
    // Write handles its own exceptions, so this covers those raised outside it.
    Engine::Debug::LogException(e);
    co_return false;
  }
}

}  // namespace

Engine::Task<bool> FileUtil::WriteFileAsync(std::string filePath, std::string content) {
  return WriteOnWorker(std::move(filePath), std::move(content), false);
}
Engine::Task<bool> FileUtil::WriteFileAsync(std::string filePath, std::vector<std::uint8_t> content) {
  return WriteOnWorker(std::move(filePath), std::move(content), false);
}
Engine::Task<bool> FileUtil::WriteFileWithMD5Async(std::string filePath, std::string content) {
  return WriteOnWorker(std::move(filePath), std::move(content), true);
}
Engine::Task<bool> FileUtil::WriteFileWithMD5Async(std::string filePath, std::vector<std::uint8_t> content) {
  return WriteOnWorker(std::move(filePath), std::move(content), true);
}

bool FileUtil::WriteFile(const std::string& filePath, std::string_view content) {
  return Write(filePath, Bytes(content), false);
}
bool FileUtil::WriteFile(const std::string& filePath, std::span<const std::uint8_t> content) {
  return Write(filePath, content, false);
}
bool FileUtil::WriteFileWithMD5(const std::string& filePath, std::string_view content) {
  return Write(filePath, Bytes(content), true);
}
bool FileUtil::WriteFileWithMD5(const std::string& filePath, std::span<const std::uint8_t> content) {
  return Write(filePath, content, true);
}

}  // namespace ZEL::Core::Utils
