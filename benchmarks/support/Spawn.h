#pragma once
// Starting a child process from a benchmark with its standard output read
// back through a pipe (the floor programs print their figure, the local
// server its address). POSIX only.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace BenchSupport {

struct Spawned {
  pid_t pid = 0;  // 0 when it could not be started
  int out = -1;   // the read end of its standard output; the caller closes it
};

// Starts args[0] with args (environment inherited); its standard error goes
// to /dev/null when quietErrors.
inline Spawned SpawnReading(std::vector<std::string> args, bool quietErrors = false) {
  Spawned child;
  int out[2];
  if (args.empty() || pipe(out) != 0) return child;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (quietErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  child.out = out[0];
  return child;
}

}  // namespace BenchSupport
