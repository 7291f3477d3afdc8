/*
 * Keeps a random key in a file and uses it to seal text and derive ids. LoadOrCreate reads the
 * file through ReadKey or makes it through CreateKey, which gives way to a key another start made
 * first. Seal and Open mirror each other: both depend on the order nonce, cipher text, tag and on
 * being given the same context. Seal throws on failure, whereas Open returns none.
 */
#include "shell/login/DeviceKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Log.h"

namespace ZEL::App::Login {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;
constexpr std::string_view kVersion = "v1:";

std::string Hex(const std::uint8_t* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}

// Reverses Hex and accepts only its form: an odd length, a capital letter or any other character
// gives none. "af" becomes 10 * 16 + 15 = 175.
std::optional<std::vector<std::uint8_t>> Unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::uint8_t> out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

void Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
}

// Reads exactly kSize bytes; false when the file holds another size.
bool ReadKey(const fs::path& file, std::array<std::uint8_t, DeviceKey::kSize>& bytes, std::string* error) {
  // O_NOFOLLOW makes a symbolic link under this name fail to open; LoadOrCreate then gives up
  // instead of making a new key.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    Fail(error, "cannot open " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  // Any permission bit for group or others counts: 0644 & 077 = 044, so that mode is narrowed.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
    Engine::Debug::LogWarning("device key: " + file.string() + " was readable by others; narrowed to the owner");
    ::fchmod(fd, 0600);
  }
  // One byte more than the key, so a longer file ends with total 33 and is refused rather than cut
  // to its first 32 bytes.
  std::uint8_t buffer[DeviceKey::kSize + 1];
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + total, sizeof(buffer) - total);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    if (total == sizeof(buffer)) break;
  }
  ::close(fd);
  if (total != DeviceKey::kSize) {
    Fail(error, "the device key has the wrong size");
    return false;
  }
  std::memcpy(bytes.data(), buffer, DeviceKey::kSize);
  return true;
}

// Makes the key file without ever replacing one: a unique temporary file
// (0600) is linked to the final name.
bool CreateKey(const fs::path& file, std::array<std::uint8_t, DeviceKey::kSize>& bytes, std::string* error) {
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    Fail(error, "no random bytes for the device key");
    return false;
  }
  // In the same folder as the final file, because link can't cross file systems.
  std::string tmpl = (file.parent_path() / (std::string(DeviceKey::kFileName) + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());  // 0600
  if (fd < 0) {
    Fail(error, "cannot write the device key in " + file.parent_path().string() + ": " + std::strerror(errno));
    return false;
  }
  ::fchmod(fd, 0600);
  // The bytes are complete and flushed before the final name exists, so another start can't find a
  // half-written key there.
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link fails when the name exists, where rename would replace the key. errno is saved next,
  // before unlink can change it.
  bool ok = written && ::link(name.data(), file.c_str()) == 0;
  const int linkErr = errno;
  ::unlink(name.data());
  if (!ok && written && linkErr == EEXIST) return ReadKey(file, bytes, error);  // another start made it first
  if (!ok) Fail(error, "cannot write the device key: " + std::string(std::strerror(linkErr)));
  return ok;
}

}  // namespace

std::optional<DeviceKey> DeviceKey::LoadOrCreate(const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / kFileName;
  std::array<std::uint8_t, kSize> bytes{};
  if (fs::exists(file, ec)) {
    std::string why;
    if (ReadKey(file, bytes, &why)) return DeviceKey(bytes);
    // This compares with ReadKey's message, so both texts must change together. Only a wrong size
    // leads to a new key; after other errors the file stays, as a new key couldn't open existing
    // records.
    if (why != "the device key has the wrong size") {
      Fail(error, why);
      return std::nullopt;
    }
    Engine::Debug::LogWarning("device key: the key file is damaged; a new key is made and the player logs in again");
    // The damaged file has to leave this name first, or link in CreateKey would fail on it and
    // read it again. An earlier ".corrupt" file is replaced.
    fs::rename(file, folder / (std::string(kFileName) + ".corrupt"), ec);
    if (ec) {
      Fail(error, "cannot move the damaged device key aside: " + ec.message());
      return std::nullopt;
    }
  }
  if (!CreateKey(file, bytes, error)) return std::nullopt;
  return DeviceKey(bytes);
}

std::string DeviceKey::Derive(std::string_view label) const {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), _bytes.data(), static_cast<int>(_bytes.size()), reinterpret_cast<const unsigned char*>(label.data()),
       label.size(), out, &n);
  return Hex(out, n);
}

std::string Seal(const DeviceKey& key, std::string_view plain, std::string_view context) {
  std::uint8_t nonce[kNonce];
  // GCM must not use a nonce twice under one key, so without random bytes nothing is sealed.
  if (RAND_bytes(nonce, kNonce) != 1) throw std::runtime_error("no random bytes");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // Five bytes of plain text take 12 + 5 + 16 = 33 bytes, which become 66 digits, or 69 characters
  // with the prefix.
  std::vector<std::uint8_t> out(kNonce + plain.size() + kTag);
  std::memcpy(out.data(), nonce, kNonce);
  int len = 0;
  // The update without an output buffer only authenticates the context; the tag can be fetched
  // only after the final call.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.Reveal().data(), nonce) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(context.data()),
                              static_cast<int>(context.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), out.data() + kNonce, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonce + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out.data() + kNonce + plain.size()) == 1;
  if (!ok) throw std::runtime_error("the record could not be sealed");
  return std::string(kVersion) + Hex(out.data(), out.size());
}

std::optional<std::string> Open(const DeviceKey& key, std::string_view sealed, std::string_view context) {
  if (sealed.substr(0, kVersion.size()) != kVersion) return std::nullopt;
  auto bytes = Unhex(sealed.substr(kVersion.size()));
  // The shortest record is 28 bytes, for an empty text; the check also keeps the subtraction below
  // from wrapping around.
  if (!bytes || bytes->size() < kNonce + kTag) return std::nullopt;
  const std::size_t n = bytes->size() - kNonce - kTag;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(n, '\0');
  int len = 0;
  std::uint8_t tag[kTag];
  std::memcpy(tag, bytes->data() + kNonce + n, kTag);
  // The final call compares the tag, which must be set before it. Until that succeeds plain holds
  // unverified bytes, so a failure returns none instead of them.
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.Reveal().data(), bytes->data()) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(context.data()),
                        static_cast<int>(context.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes->data() + kNonce,
                        static_cast<int>(n)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace ZEL::App::Login
