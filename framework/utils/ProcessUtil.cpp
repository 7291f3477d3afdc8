/*
 * Forks a child, sends its output and error streams into pipes and collects them until both close.
 * A third pipe reports whether the program started: a successful exec closes it silently, a failed
 * one sends errno through it. The parent reads that report first, then drains the streams, reaps
 * the child, and only then throws or calls back.
 */
#include "framework/utils/ProcessUtil.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace ZEL::Core::Utils {

namespace {

struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

[[noreturn]] void Fail(const std::string& what, int err) { throw std::system_error(err, std::generic_category(), what); }

}  // namespace

void ProcessUtil::RunProcess(const std::string& fileName, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory, OutputCallback outputCallback) {
  int out[2], err[2], status[2];
  // Close-on-exec keeps the pipe ends out of the new program; the dup2 copies on 1 and 2 do not
  // inherit the flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) Fail("pipe", errno);
  Fd outR{out[0]}, outW{out[1]};
  if (::pipe2(err, O_CLOEXEC) != 0) Fail("pipe", errno);
  Fd errR{err[0]}, errW{err[1]};
  if (::pipe2(status, O_CLOEXEC) != 0) Fail("pipe", errno);
  Fd statusR{status[0]}, statusW{status[1]};

  // The pointers borrow from fileName and arguments, which outlive the exec; the closing null is
  // required by execvp.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(fileName.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) Fail("fork", errno);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    int e = 0;
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) e = errno;
    if (e == 0) {
      ::execvp(fileName.c_str(), argv.data());
      e = errno;
    }
    ssize_t ignored = ::write(status[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  // The parent must drop its write ends, or its reads below would never see end of file.
  outW.Close();
  errW.Close();
  statusW.Close();

  int startError = 0;
  ssize_t got;
  do got = ::read(statusR.fd, &startError, sizeof startError);
  while (got < 0 && errno == EINTR);

  // Both streams are drained together, so a child that fills one of them
  // while we wait on the other cannot stall.
  std::string output;
  char buffer[4096];
  pollfd fds[2] = {{outR.fd, POLLIN, 0}, {errR.fd, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        if (k == 0) output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so a finished stream is ignored while the other drains.
        fds[k].fd = -1;
        --open;
      }
    }
  }
  int ws = 0;
  // Reaping comes before the throw below, so a failed start leaves no zombie.
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  // Zero bytes read means exec succeeded; a full int is the errno of chdir or execvp.
  if (got == static_cast<ssize_t>(sizeof startError) && startError != 0)
    Fail("cannot start '" + fileName + "'", startError);
  // Output of just "\n" gives no callback, while " ok\n" is passed on with its whitespace. The
  // unsigned char parameter keeps bytes above 127 valid for isspace.
  if (outputCallback && std::any_of(output.begin(), output.end(), [](unsigned char c) { return !std::isspace(c); }))
    outputCallback(output);
}

void ProcessUtil::RunShell(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                           OutputCallback outputCallback) {
  RunProcess("bash", arguments, workingDirectory, std::move(outputCallback));
}

}  // namespace ZEL::Core::Utils
