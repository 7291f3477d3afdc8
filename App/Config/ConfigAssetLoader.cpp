/*
 * Fetches asset bytes by key, from disk through a fixed key table or from a buffer already in
 * memory. Both loaders report failure by throwing ConfigAssetError, so a returned pointer is never
 * null.
 */
#include "App/Config/ConfigAssetLoader.h"

#include <array>
#include <fstream>
#include <system_error>
#include <utility>


namespace ZEL::App::Config {

namespace {

struct KeyFile {
  std::string_view key;
  std::string_view file;
};

constexpr std::array<KeyFile, 1> kContentFiles = {{
    {"AllConfigData", "App/Config/GenData/AllConfigData.bytes"},
}};

}  // namespace

std::filesystem::path ContentFileAssetLoader::DefaultContentRoot() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a usable link the folder is taken relative to the working directory.
  if (ec || exe.empty()) return std::filesystem::path("content");
  // For /build/bin/app the two parent steps give /build, and the result is /build/content.
  return (exe.parent_path().parent_path() / "content").lexically_normal();
}

std::filesystem::path ContentFileAssetLoader::RelativePathOf(std::string_view key) {
  for (const KeyFile& kf : kContentFiles) {
    if (kf.key == key) return std::filesystem::path(kf.file);
  }
  // An empty path marks an unknown key, which LoadAssetBytes turns into an error.
  return {};
}

::cfg::SharedBytes ContentFileAssetLoader::LoadAssetBytes(std::string_view key) {
  const std::filesystem::path relative = RelativePathOf(key);
  if (relative.empty()) throw ConfigAssetError("no content file is known for asset key \"" + std::string(key) + "\"");
  const std::filesystem::path path = _root / relative;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw ConfigAssetError("cannot open \"" + path.string() + "\" for asset \"" + std::string(key) + "\"");
  // The stream was opened at its end, so the position is the file size; the seek below must come
  // before reading.
  const std::streamoff size = in.tellg();
  if (size < 0) throw ConfigAssetError("cannot read \"" + path.string() + "\"");
  auto bytes = std::make_shared<::cfg::ByteBuffer>(static_cast<std::size_t>(size));
  in.seekg(0);
  // A short read also fails here. An empty file skips the read and gives an empty buffer.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) {
    throw ConfigAssetError("cannot read \"" + path.string() + "\"");
  }
  return bytes;
}

::cfg::SharedBytes MemoryAssetLoader::LoadAssetBytes(std::string_view key) {
  // A null buffer counts as a missing asset. On success callers share the one buffer, not a copy.
  if (key != _key || !_bytes) throw ConfigAssetError("no asset under key \"" + std::string(key) + "\"");
  return _bytes;
}

}  // namespace ZEL::App::Config
