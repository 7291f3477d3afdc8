/*
 * Forwards links and folder paths to one replaceable process-wide handler, and copies directory
 * trees. OpenFolder goes through OpenURL, so both depend on SetUrlOpener having been called first.
 * CopyDirectory is independent of the handler and calls itself for each sub-folder.
 */
#include "framework/utils/GameUtil.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"

namespace ZEL::Core::Utils {

namespace fs = std::filesystem;

namespace {
std::function<void(const std::string&)>& Opener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}
}  // namespace

// Passing an empty function removes the handler, and OpenURL goes back to warning.
void GameUtil::SetUrlOpener(std::function<void(const std::string&)> opener) { Opener() = std::move(opener); }

void GameUtil::OpenURL(const std::string& url) {
  if (!Opener()) {
    Engine::Debug::LogWarning("no URL handler to open '" + url + "'");
    return;
  }
  Opener()(url);
}

void GameUtil::OpenFolder(const std::string& path) { OpenURL(path); }

void GameUtil::CopyDirectory(const std::string& sourceDir, const std::string& destDir, bool recursive, bool overwrite,
                             bool ignoreMeta) {
  const fs::path source(sourceDir);
  if (!fs::is_directory(source))
    throw fs::filesystem_error("Source directory not found: " + fs::absolute(source).string(),
                               std::make_error_code(std::errc::no_such_file_or_directory));
  std::vector<fs::path> folders;
  // Sub-folders are listed before the destination is created, so a new destination directly inside
  // the source is not copied into itself.
  for (const auto& e : fs::directory_iterator(source))
    if (e.is_directory()) folders.push_back(e.path());
  const fs::path dest(destDir);
  fs::create_directories(dest);
  for (const auto& e : fs::directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    // Looks at the last extension only: "a.meta" is skipped, "a.meta.txt" is copied, and so is a
    // file named just ".meta", which has no extension.
    if (ignoreMeta && e.path().extension().string() == ".meta") continue;
    fs::copy_file(e.path(), dest / e.path().filename(),
                  overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
  }
  if (!recursive) return;
  for (const auto& f : folders) CopyDirectory(f.string(), (dest / f.filename()).string(), true, overwrite, ignoreMeta);
}

}  // namespace ZEL::Core::Utils
