/*
 * Answers requests for a content catalogue, its hash and the files it names, keeping the
 * catalogue's bytes, hash and file names in memory between requests. The three request methods
 * take one mutex and then run Refresh, which reads the catalogue again when its time or size has
 * changed. A load stores its results once the checks have passed, so bytes, hash and names come
 * from the same read. A file request yields a path and a size, and the caller does the sending.
 */
#include "server/ContentShelf.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "server/Secrets.h"

namespace ZEL::Server {

namespace fs = std::filesystem;

// Cuts the path at each slash and tests the pieces: "a/b.bin" passes, while "a//b", "a/" and
// "a/../b" fail on an empty or dotted piece. It looks at the text alone; links on disk are left to
// File.
bool IsPlainRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

ContentShelf::ContentShelf(fs::path folder) : _folder(std::move(folder)) {}

bool ContentShelf::Refresh(std::string& error, int& status) {
  const fs::path file = _folder / "catalogue.json";
  std::error_code ec;
  const auto stamp = fs::last_write_time(file, ec);
  const auto size = ec ? 0 : fs::file_size(file, ec);
  if (ec) {
    status = 404;
    error = "no content catalogue";
    _loaded = false;
    return false;
  }
  if (_loaded && stamp == _stamp && size == _stampSize) return true;
  // Cleared before the checks, so a failed load is tried again on the next request even if the
  // file stays the same.
  _loaded = false;
  status = 500;
  if (size > kMaxCatalogueBytes) {
    error = "the content catalogue is larger than " + std::to_string(kMaxCatalogueBytes) + " bytes";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read the content catalogue";
    return false;
  }
  // Tested again on what was read, since the file may have grown after its size was taken.
  if (bytes.size() > kMaxCatalogueBytes) {
    error = "the content catalogue is larger than " + std::to_string(kMaxCatalogueBytes) + " bytes";
    return false;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value.
  const auto doc = nlohmann::json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    error = "the content catalogue is not a catalogue";
    return false;
  }
  std::set<std::string> files;
  for (const auto& entry : doc["entries"]) {
    if (!entry.is_object()) {
      error = "the content catalogue holds an entry that is not an object";
      return false;
    }
    auto it = entry.find("file");
    if (it == entry.end()) continue;
    if (!it->is_string() || !IsPlainRelativePath(it->get<std::string>())) {
      error = "the content catalogue names a file outside its folder: " + it->dump();
      return false;
    }
    files.insert(it->get<std::string>());
  }
  _bytes = std::move(bytes);
  _hash = Sha256Hex(_bytes);
  _files = std::move(files);
  // This is the time taken before the read: if the file changed meanwhile, the next request sees a
  // difference and loads again.
  _stamp = stamp;
  _stampSize = size;
  _loaded = true;
  return true;
}

bool ContentShelf::Refresh(Reply& failure) {
  std::string error;
  if (Refresh(error, failure.status)) return true;
  failure.body = error;
  return false;
}

ContentShelf::Reply ContentShelf::Catalogue() {
  std::lock_guard lock(_mutex);
  Reply reply;
  if (!Refresh(reply)) return reply;
  reply.status = 200;
  reply.body = _bytes;
  return reply;
}

ContentShelf::Reply ContentShelf::CatalogueHash() {
  std::lock_guard lock(_mutex);
  Reply reply;
  if (!Refresh(reply)) return reply;
  reply.status = 200;
  reply.body = _hash;
  return reply;
}

ContentShelf::Reply ContentShelf::File(const std::string& path) {
  std::lock_guard lock(_mutex);
  Reply reply;
  if (!Refresh(reply)) return reply;
  reply.status = 404;
  reply.body = "no such content file";
  // Only what the catalogue names, and only inside the folder (a link that
  // leads out is not followed).
  if (!IsPlainRelativePath(path) || _files.count(path) == 0) return reply;
  std::error_code ec;
  const fs::path root = fs::canonical(_folder, ec);
  if (ec) return reply;
  const fs::path file = fs::canonical(_folder / path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return reply;
  // Both paths have their links resolved, so a name leading outside shows up as "..": root /srv/c
  // and file /srv/x/a give "../x/a".
  const auto rel = file.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return reply;
  const auto size = fs::file_size(file, ec);
  if (ec) return reply;
  if (size > kMaxContentFileBytes) {
    reply.status = 500;
    reply.body = "the content file is larger than " + std::to_string(kMaxContentFileBytes) + " bytes";
    return reply;
  }
  reply.status = 200;
  reply.body.clear();
  reply.file = file;
  reply.size = size;
  return reply;
}

}  // namespace ZEL::Server
