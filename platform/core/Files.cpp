/*
 * Reads files through POSIX descriptors and resolves paths with std::filesystem. ReadAll reports
 * failure as text, WriteTarget throws, and IsInside answers false. No state is kept between calls.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine::Files {

namespace fs = std::filesystem;

std::optional<std::string> ReadAll(const fs::path& path, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // Non-blocking, so a pipe without a writer does not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  // Checked on the open descriptor, so the file examined is the one read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

fs::path WriteTarget(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(target)); ++hops) {
    // A chain of 40 links still resolves; a 41st throws, which also ends a loop.
    if (hops >= 40) {
      throw fs::filesystem_error("cannot resolve the links", path,
                                 std::make_error_code(std::errc::too_many_symbolic_link_levels));
    }
    const fs::path link = fs::read_symlink(target);
    // A relative link counts from its own folder: saves/a naming ../b gives saves/../b.
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

bool IsInside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return false;
  // Weakly, so the end of the path need not exist yet.
  const fs::path realPath = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto r = realRoot.begin();
  auto p = realPath.begin();
  // Compared part by part: /data/content2 is not inside /data/content, while the root itself is.
  for (; r != realRoot.end(); ++r, ++p) {
    if (p == realPath.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace Engine::Files
