#pragma once
// Runs a child process and waits for it. The program is started directly
// with its arguments as separate words (no shell parses them); its standard
// output is handed to the callback once, whole, when it is not blank; its
// standard error is read and discarded. The exit code is not looked at.
#include <functional>
#include <string>
#include <vector>

namespace ZEL::Core::Utils {

class ProcessUtil {
 public:
  using OutputCallback = std::function<void(const std::string&)>;
  // std::system_error when the program cannot be started.
  static void RunProcess(const std::string& fileName, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, OutputCallback outputCallback = {});
  // RunProcess of "bash" with the arguments.
  static void RunShell(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       OutputCallback outputCallback = {});
};

}  // namespace ZEL::Core::Utils
