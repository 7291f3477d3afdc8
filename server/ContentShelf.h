#pragma once
// The downloadable content the server hands out, from one folder:
//
//   <folder>/catalogue.json   the remote catalogue: entries as in the game's
//                             own catalogue, each file with its "size" and
//                             "sha256"
//   <folder>/<file>           the files the catalogue names
//
// Served by GET (base "/content/"):
//   catalogue.hash            the SHA-256 of catalogue.json (64 hex digits)
//   catalogue.json            the catalogue's bytes as they stand
//   files/<file>              a file the catalogue names, nothing else
//
// The catalogue is read again whenever it changes on disk, so content can be
// published while the server runs. Sizes are bounded: a catalogue over
// kMaxCatalogueBytes or a file over kMaxContentFileBytes is not served. A
// catalogue that is not JSON or names a file outside the folder is refused
// as a whole (every content request then fails until it is mended).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace ZEL::Server {

inline constexpr std::uintmax_t kMaxCatalogueBytes = 4u << 20;
inline constexpr std::uintmax_t kMaxContentFileBytes = 256u << 20;

class ContentShelf {
 public:
  explicit ContentShelf(std::filesystem::path folder);

  struct Reply {
    int status = 404;
    std::string body;         // the reply, or why not (plain text)
    std::filesystem::path file;  // a file to send (status 200 of File)
    std::uintmax_t size = 0;
  };

  Reply Catalogue();
  Reply CatalogueHash();
  // `path` as requested (already URL-decoded), relative to the folder.
  Reply File(const std::string& path);

  const std::filesystem::path& Folder() const { return _folder; }

 private:
  // Re-reads the catalogue when it changed; false with `error` when it is
  // missing or unusable.
  bool Refresh(std::string& error, int& status);
  // The same, with a failure told in the reply (status and text).
  bool Refresh(Reply& failure);

  std::filesystem::path _folder;
  std::mutex _mutex;
  bool _loaded = false;
  std::filesystem::file_time_type _stamp{};
  std::uintmax_t _stampSize = 0;
  std::string _bytes;
  std::string _hash;
  std::set<std::string> _files;
};

// True for a relative path of plain segments: not empty, no "." or ".."
// segment, no empty segment, no backslash or NUL.
bool IsPlainRelativePath(const std::string& path);

}  // namespace ZEL::Server
