// protodump --client|--server FILE
// Decodes a request (ClientMessage) or reply (ServerMessage) envelope from a
// file of raw bytes and prints its printable form, with tokens and archive
// bytes redacted. Exit codes: 0 decoded, 1 not a valid message, 2 usage or
// unreadable file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "protocol/Printable.h"

namespace {

// Reads the whole file (a pipe too, as `cat` would); the reason on failure.
std::string ReadAll(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return "it is a folder";
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return std::strerror(err);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {};
}

int Usage() {
  std::cerr << "usage: protodump --client|--server FILE\n"
               "  --client  FILE holds a ClientMessage (a request)\n"
               "  --server  FILE holds a ServerMessage (a reply)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string_view mode = argv[1];
  ZEL::Protocol::EnvelopeKind kind;
  if (mode == "--client") {
    kind = ZEL::Protocol::EnvelopeKind::Client;
  } else if (mode == "--server") {
    kind = ZEL::Protocol::EnvelopeKind::Server;
  } else {
    return Usage();
  }

  const std::string path = argv[2];
  std::string bytes;
  if (const std::string why = ReadAll(path, bytes); !why.empty()) {
    std::cerr << "protodump: cannot read " << path << ": " << why << '\n';
    return 2;
  }

  // The library's own diagnostics (e.g. a string that is not UTF-8) would
  // print field contents; the verdict below is enough.
  google::protobuf::SetLogHandler(nullptr);
  const auto result = ZEL::Protocol::DumpEnvelope(kind, bytes);
  if (!result.ok) {
    std::cerr << "protodump: " << path << ": " << result.text << '\n';
    return 1;
  }
  std::cout << result.text << '\n';
  return 0;
}
