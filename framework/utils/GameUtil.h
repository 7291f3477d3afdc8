#pragma once
// Links, folders and folder copies.
#include <functional>
#include <string>

namespace ZEL::Core::Utils {

class GameUtil {
 public:
  // Hands the text to the device's URL handler (a browser, a store page).
  static void OpenURL(const std::string& url);
  // Hands the path, unchanged, to the same handler.
  static void OpenFolder(const std::string& path);
  // The handler; none logs a warning and opens nothing.
  static void SetUrlOpener(std::function<void(const std::string&)> opener);

  // Copies the files of sourceDir into destDir (created when missing), and
  // with `recursive` its sub-folders likewise. With `overwrite` false an
  // existing file ends the copy with an error; with `ignoreMeta` files with
  // the extension ".meta" (exactly) are skipped. Errors propagate (a missing
  // source: "Source directory not found: <full path>"); what was copied stays.
  static void CopyDirectory(const std::string& sourceDir, const std::string& destDir, bool recursive,
                            bool overwrite = true, bool ignoreMeta = false);
};

}  // namespace ZEL::Core::Utils
