/*
 * Turns the bytes of a downloaded catalogue into checked entries and a table of distinct files,
 * and supplies the hashing and path helpers for handling those files. ParseRemoteCatalogue builds
 * a local catalogue entry by entry and hands it over only after the last check, so a refused input
 * leaves the caller's object as it was. FilesOf then maps keys to files through the two maps
 * filled during parsing. The hash functions report failure as an empty string, which callers must
 * tell apart from a digest.
 */
#include "framework/ui/resources/RemoteCatalogue.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <set>

namespace ZEL::Manager {

namespace {

// Lets unique_ptr free the OpenSSL context on every return path of Sha256OfFile.
struct DigestDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::string Hex(const unsigned char* bytes, unsigned int size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // High four bits first, then the low four: byte 0xAF becomes "af".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Changes only ASCII A to Z, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return Hex(digest, size);
}

std::string Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  // Reads in pieces of 65536 bytes, so memory use does not grow with the file.
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and puts the stream in a failed state, yet gcount still
    // gives the bytes it delivered. They are hashed before the loop condition ends the loop.
    const auto n = in.gcount();
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n)) != 1) return {};
  }
  // Reaching the end of the file also sets the fail bit, so only bad() marks a real read error;
  // without this test a partly read file would yield a digest.
  if (in.bad()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return {};
  return Hex(digest, size);
}

// Accepts both letter cases; the parser lowers the digits before it stores or compares them.
bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string_view segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Looks at whole segments, so "a..b" passes while "a/../b" does not. The empty-segment test
    // also refuses "a//b" and a trailing separator, as in "a/".
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string EncodeUrlPath(std::string_view path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and index
    // outside kDigits when shifted.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                       u == '.' || u == '_' || u == '~' || u == '/';
    // The separator stays as it is, while a space becomes "%20" and '%' itself becomes "%25".
    // Encoding a path twice would therefore change it again.
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    }
  }
  return out;
}

std::vector<RemoteFile> RemoteCatalogue::FilesOf(const std::vector<std::string>& keys) const {
  std::vector<RemoteFile> out;
  std::set<std::string> seen;
  for (const auto& key : keys) {
    auto it = fileOfKey.find(key);
    // Keys without a file are skipped like unknown ones. The insert runs only for a found key and
    // fails when an earlier key already named the same file, so a shared file is listed once.
    if (it == fileOfKey.end() || !seen.insert(it->second).second) continue;
    // at() throws for a path missing from `files`; the parser fills both maps together, and code
    // that edits them must do the same.
    out.push_back(files.at(it->second));
  }
  return out;
}

std::vector<std::string> RemoteCatalogue::Keys() const {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.key);
  return out;
}

bool ParseRemoteCatalogue(std::string bytes, RemoteCatalogue& out, std::string& error) {
  // Checked before parsing, so an oversized text is never expanded into a JSON tree. The limit is
  // 4 << 20 = 4194304 bytes, and exactly that many are accepted.
  if (bytes.size() > kMaxRemoteCatalogueBytes) {
    error = "the content catalogue is larger than " + std::to_string(kMaxRemoteCatalogueBytes) + " bytes";
    return false;
  }
  // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
  // test catches.
  auto doc = nlohmann::json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    error = "the content catalogue is not a catalogue";
    return false;
  }
  if (doc["entries"].size() > kMaxRemoteEntries) {
    error = "the content catalogue has more than " + std::to_string(kMaxRemoteEntries) + " entries";
    return false;
  }
  RemoteCatalogue cat;
  std::set<std::string> keys;
  for (auto& j : doc["entries"]) {
    // Counts from 1: each earlier entry has been added by now, so the third one sees a size of 2
    // and is called entry 3.
    const std::string where = "content catalogue entry " + std::to_string(cat.entries.size() + 1);
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || j["key"].get<std::string>().empty() ||
        !j.contains("kind") || !j["kind"].is_string()) {
      error = where + " needs a key and a kind";
      return false;
    }
    Engine::ContentEntry e;
    e.key = j["key"];
    e.kind = j["kind"];
    if (!keys.insert(e.key).second) {
      error = "the content catalogue names the key '" + e.key + "' twice";
      return false;
    }
    if (auto f = j.find("file"); f != j.end()) {
      if (!f->is_string() || !IsPlainRelativePath(f->get<std::string>())) {
        error = "content entry '" + e.key + "' names a file outside its folder";
        return false;
      }
      e.file = f->get<std::string>();
      auto size = j.find("size");
      auto hash = j.find("sha256");
      // The unsigned test refuses negative and fractional numbers, and it must come before get,
      // which would convert them.
      if (size == j.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() > kMaxRemoteFileBytes) {
        error = "content entry '" + e.key + "' needs a size of 0 to " + std::to_string(kMaxRemoteFileBytes) + " bytes";
        return false;
      }
      if (hash == j.end() || !hash->is_string() || !IsSha256Hex(hash->get<std::string>())) {
        error = "content entry '" + e.key + "' needs a sha256 of 64 hexadecimal digits";
        return false;
      }
      RemoteFile file{e.file, size->get<std::uint64_t>(), Lower(hash->get<std::string>())};
      // Zero bytes have just one SHA-256, so a contradiction shows here without reading the file.
      if (file.size == 0 && file.sha256 != Sha256Hex("")) {
        error = "content entry '" + e.key + "' is an empty file with the hash of another";
        return false;
      }
      // Several keys may share a file if they agree on it. emplace leaves the first record in
      // place, and a later one is only compared with it; the hash is already in lower case, so
      // letter case causes no conflict.
      auto [it, fresh] = cat.files.emplace(file.path, file);
      if (!fresh && (it->second.size != file.size || it->second.sha256 != file.sha256)) {
        error = "the content catalogue gives the file '" + file.path + "' two sizes or hashes";
        return false;
      }
      cat.fileOfKey[e.key] = file.path;
    }
    // Labels are optional, and elements that aren't strings are passed over instead of refusing
    // the catalogue.
    for (const auto& l : j.value("labels", nlohmann::json::array()))
      if (l.is_string()) e.labels.push_back(l);
    e.root = kRemoteContentRoot;
    // The root is replaced in the JSON too, because `data` keeps a copy of it and would otherwise
    // still carry the server's value.
    j["root"] = kRemoteContentRoot;
    e.data = j;
    cat.entries.push_back(std::move(e));
  }
  // Hashes the text as received, not the changed JSON, and must run before the next line moves
  // `bytes` away.
  cat.hash = Sha256Hex(bytes);
  cat.bytes = std::move(bytes);
  out = std::move(cat);
  return true;
}

}  // namespace ZEL::Manager
