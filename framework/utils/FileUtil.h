#pragma once
// Whole-file writes that either replace the file completely or leave the old
// one as it was.
//
// Every write goes to a temporary file in the same folder, is flushed and
// synchronised to the storage device, and is then renamed over the target;
// the folder is synchronised after the rename. When the path is a symbolic
// link, the file it names is the one replaced (in its own folder) and the
// link stays. A failure at any step (bad path, missing folder, no access,
// disk full, an I/O error) removes the temporary file, leaves any earlier
// file untouched, logs one exception entry and returns false. Folders are
// never created. Text is written as its UTF-8 bytes, without a byte-order
// mark.
//
// The WithMD5 forms read the temporary file back and compare its MD5 with
// that of the content before the rename, so a true result means the file at
// filePath holds exactly the content; a mismatch returns false without a log
// entry and the earlier file stays.
//
// The Async forms do all of this on a worker of the thread pool (the main
// thread goes on with its frames) and complete on the main thread; they
// copy the content first, never complete faulted, and report failures in
// the same way.
//
// A crash between the write and the rename can leave a hidden temporary file
// (".<name>.tmp-...") beside the target; the target itself is always whole.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/Task.h"

namespace ZEL::Core::Utils {

class FileUtil {
 public:
  FileUtil() = delete;

  static bool WriteFile(const std::string& filePath, std::string_view content);
  static bool WriteFile(const std::string& filePath, std::span<const std::uint8_t> content);
  static bool WriteFileWithMD5(const std::string& filePath, std::string_view content);
  static bool WriteFileWithMD5(const std::string& filePath, std::span<const std::uint8_t> content);

  static Engine::Task<bool> WriteFileAsync(std::string filePath, std::string content);
  static Engine::Task<bool> WriteFileAsync(std::string filePath, std::vector<std::uint8_t> content);
  static Engine::Task<bool> WriteFileWithMD5Async(std::string filePath, std::string content);
  static Engine::Task<bool> WriteFileWithMD5Async(std::string filePath, std::vector<std::uint8_t> content);
};

}  // namespace ZEL::Core::Utils
