#pragma once
// The catalogue of downloadable content, as the content server hands it out
// and as the cache keeps it:
//
//   { "entries": [
//       { "key": "ShopView", "kind": "template", "file": "ui/ShopView.json",
//         "size": 2048, "sha256": "<64 hex digits>", "labels": ["ui"] },
//       { "key": "Banner", "kind": "sprite", "width": 512, "height": 128 } ] }
//
// Entries are those of the game's own catalogue (platform/content/Content.h)
// plus, for every entry with a file, the file's size in bytes and its
// SHA-256. Files are relative paths inside the content's own folder, as in
// the game's catalogue; a "root" given by the server is ignored: every
// entry reads from the downloaded copy.
//
// Parsing refuses the whole catalogue on the first fault (not JSON, a
// missing key or kind, a key twice, a file outside its folder, a missing or
// malformed size or hash, one file named with two sizes or hashes, more than
// kMaxEntries entries): a half-taken catalogue would mix two versions.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Content.h"

namespace ZEL::Manager {

inline constexpr std::size_t kMaxRemoteCatalogueBytes = 4u << 20;
inline constexpr std::uint64_t kMaxRemoteFileBytes = 256u << 20;
inline constexpr std::size_t kMaxRemoteEntries = 100000;
// The root name of downloaded entries in the content loader.
inline constexpr const char* kRemoteContentRoot = "remote";

struct RemoteFile {
  std::string path;
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
};

struct RemoteCatalogue {
  std::string hash;   // SHA-256 of `bytes`
  std::string bytes;  // as received
  std::vector<Engine::ContentEntry> entries;  // in catalogue order, root kRemoteContentRoot
  std::map<std::string, RemoteFile> files;    // by path
  std::map<std::string, std::string> fileOfKey;  // key -> path (keys with a file)

  // The distinct files of the keys, in the order first named; keys this
  // catalogue does not hold are skipped.
  std::vector<RemoteFile> FilesOf(const std::vector<std::string>& keys) const;
  std::vector<std::string> Keys() const;
};

// Fills `out` (hash and bytes included); false with `error` on a fault.
bool ParseRemoteCatalogue(std::string bytes, RemoteCatalogue& out, std::string& error);

// Lower-case hexadecimal SHA-256.
std::string Sha256Hex(std::string_view bytes);
// The SHA-256 of a file, or empty when it cannot be read.
std::string Sha256OfFile(const std::string& path);
bool IsSha256Hex(std::string_view text);
// A relative path of plain segments (no "", "." or ".." segment, no
// backslash, no NUL, not absolute).
bool IsPlainRelativePath(std::string_view path);
// `path` with every byte outside [A-Za-z0-9-._~/] percent-encoded.
std::string EncodeUrlPath(std::string_view path);

}  // namespace ZEL::Manager
