#pragma once
// Whole-file reads and the path rules the engine applies to the content
// folder and the player's data folder.
#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Files {

// The whole content of a regular file (links followed). None, with `error`
// set to the reason, when the file is missing, is not a regular file (a
// folder, a device, a pipe: never waited on) or cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string* error = nullptr);

// The file that a save to `path` replaces: `path` itself, or, when it is a
// symbolic link (or a chain of them), the file the link names, so a save
// through a link updates the linked file and keeps the link. A loop of links
// throws std::filesystem::filesystem_error.
std::filesystem::path WriteTarget(const std::filesystem::path& path);

// Whether `path`, every link in it resolved, lies inside `root` (resolved in
// the same way). False when either cannot be resolved.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace Engine::Files
