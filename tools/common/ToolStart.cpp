/*
 * Turns the command line, numbers in text and whole files into plain values, and sends a tool's
 * messages to standard error. Tool's messages end in WriteError, and its methods return an exit
 * code for main to pass on instead of ending the program. Arguments copies argv once and then
 * moves one index forward, so the order of calls decides what each sees. ReadInteger and ReadFile
 * report bad input in their result, which a caller must test before using the value.
 */
#include "tools/common/ToolStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace ZEL::Tools {

namespace {

void WriteError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

Tool::Tool(std::string name, std::string usage) : _name(std::move(name)), _usage(std::move(usage)) {}

int Tool::Usage(std::string_view why) const {
  if (!why.empty()) Say(why);
  WriteError(_usage);
  return kExitUsage;
}

int Tool::Help() const {
  WriteError(_usage);
  return kExitDone;
}

int Tool::Fail(int code, std::string_view message) const {
  Say(message);
  return code;
}

void Tool::Say(std::string_view message) const {
  std::string line;
  // The 3 is for the colon, the space and the line end.
  line.reserve(_name.size() + message.size() + 3);
  line.append(_name).append(": ").append(message).push_back('\n');
  WriteError(line);
}

Arguments::Arguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) _args.emplace_back(argv[i]);
}

// The view points into _args, so it must not outlive this object; Next gives a copy.
std::string_view Arguments::Peek() const { return AtEnd() ? std::string_view() : std::string_view(_args[_next]); }

std::string Arguments::Next() { return AtEnd() ? std::string() : _args[_next++]; }

bool Arguments::Flag(std::string_view flag) {
  if (AtEnd() || _args[_next] != flag) return false;
  ++_next;
  return true;
}

bool Arguments::Value(std::string_view name, std::string& value) {
  if (Left() < 2 || _args[_next] != name) return false;
  value = _args[_next + 1];
  _next += 2;
  return true;
}

std::vector<std::string> Arguments::Rest() {
  std::vector<std::string> rest(_args.begin() + static_cast<std::ptrdiff_t>(_next), _args.end());
  _next = _args.size();
  return rest;
}

bool ReadInteger(std::string_view text, long min, long max, long& out) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first foreign character: "12x" gives 12 with the end short of the
  // text's, and is refused. On failure `out` keeps its old value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

bool ReadInteger(std::string_view text, int min, int max, int& out) {
  long value = 0;
  if (!ReadInteger(text, static_cast<long>(min), static_cast<long>(max), value)) return false;
  out = static_cast<int>(value);
  return true;
}

FileBytes ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileBytes out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.why = std::strerror(errno);
    return out;
  }
  struct stat st {};
  // Opening a folder for reading succeeds, so it has to be told apart here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    out.why = "it is a folder";
    return out;
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before close, which may change errno.
      out.why = std::strerror(errno);
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    // Counted from the bytes read, as a pipe has no size to ask for beforehand.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      out.why = "it is larger than " + std::to_string(maxBytes) + " bytes";
      return out;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.bytes = std::move(bytes);
  return out;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace ZEL::Tools
