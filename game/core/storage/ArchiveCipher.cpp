/*
 * Turns archive text into sealed bytes and back, with keys derived from a password. Seal and Open
 * both get their cipher from CipherFor, which searches a short list of recent keys before it runs
 * the slow derivation. That list, the session salt, the password and the counter live in one Keys
 * object that copies share under its mutex. Ciphers leave the lock as shared pointers to const, so
 * a key dropped from the list stays alive while another thread still works with it.
 */
#include "game/core/storage/ArchiveCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "game/core/storage/Rijndael256.h"

namespace ZEL::App::Storage {

struct ArchiveCipher::Keys {
  explicit Keys(ArchivePassword p) : password(std::move(p)) {}
  ArchivePassword password;
  std::mutex mutex;
  // Empty until the first Seal that is not given a salt.
  std::optional<Salt> sessionSalt;
  // Most recently used first.
  std::vector<std::pair<Salt, std::shared_ptr<const Rijndael256>>> kept;
  int derivations = 0;
};

ArchiveCipher::ArchiveCipher(ArchivePassword password) : _keys(std::make_shared<Keys>(std::move(password))) {}

std::shared_ptr<const Rijndael256> ArchiveCipher::CipherFor(std::span<const std::uint8_t> salt) const {
  // The copy does not check its length, so the salt must be kSaltBytes long: Seal tests the size
  // first and Open cuts exactly that many bytes.
  Salt s;
  std::copy(salt.begin(), salt.end(), s.begin());
  // Held through the derivation as well, so two threads that ask for the same new salt derive it
  // once and the second finds it in the list.
  std::lock_guard lock(_keys->mutex);
  auto& kept = _keys->kept;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].first != s) continue;
    // Copied out before the erase, which shifts the later entries and would leave a reference
    // pointing at another one.
    auto found = kept[i];
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    kept.insert(kept.begin(), found);
    return found.second;
  }
  std::vector<std::uint8_t> key(Rijndael256::kKeyBytes);
  const auto password = _keys->password.Reveal();
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), kIterations, static_cast<int>(key.size()),
                             key.data()) != 1) {
    throw std::runtime_error("the archive key could not be derived");
  }
  ++_keys->derivations;
  auto cipher = std::make_shared<const Rijndael256>(key);
  // A plain fill of a buffer about to be freed may be optimised away; this call is made not to be.
  OPENSSL_cleanse(key.data(), key.size());
  kept.insert(kept.begin(), {s, cipher});
  // The session's key is never dropped: it seals every write.
  while (kept.size() > kKeptKeys) {
    // With four keys kept, a fifth insert drops the oldest, or the one before it when the oldest
    // is the session's.
    auto last = kept.end() - 1;
    if (_keys->sessionSalt && last->first == *_keys->sessionSalt) --last;
    kept.erase(last);
  }
  return cipher;
}

std::vector<std::uint8_t> ArchiveCipher::Seal(std::string_view plain) const {
  Salt salt;
  {
    // The lock ends with this block: CipherFor takes the same mutex, which is not recursive.
    std::lock_guard lock(_keys->mutex);
    if (!_keys->sessionSalt) {
      // Stored once it is filled, so a failed draw leaves no salt behind and the next Seal tries
      // again.
      Salt fresh;
      if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1)
        throw std::runtime_error("no random bytes for the archive");
      _keys->sessionSalt = fresh;
    }
    salt = *_keys->sessionSalt;
  }
  std::uint8_t iv[kIvBytes];
  if (RAND_bytes(iv, sizeof iv) != 1) throw std::runtime_error("no random bytes for the archive");
  return Seal(plain, salt, iv);
}

std::vector<std::uint8_t> ArchiveCipher::Seal(std::string_view plain, std::span<const std::uint8_t> salt,
                                              std::span<const std::uint8_t> iv) const {
  if (salt.size() != kSaltBytes || iv.size() != kIvBytes) throw std::invalid_argument("salt and IV are 32 bytes each");
  const auto cipher = CipherFor(salt);
  std::vector<std::uint8_t> out;
  // Padding adds 1 to 32 bytes: 31 bytes of text become 32, and 32 become 64.
  const std::size_t padded = (plain.size() / Rijndael256::kBlockBytes + 1) * Rijndael256::kBlockBytes;
  out.reserve(kSaltBytes + kIvBytes + padded);
  out.insert(out.end(), salt.begin(), salt.end());
  out.insert(out.end(), iv.begin(), iv.end());
  const auto body = cipher->EncryptCbc(
      iv, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool ArchiveCipher::WellFormed(std::span<const std::uint8_t> sealed) {
  // At least 96 bytes, since even an empty text seals to one block of padding. The size test comes
  // first because the unsigned subtraction below would wrap on shorter input.
  return sealed.size() >= kSaltBytes + kIvBytes + Rijndael256::kBlockBytes &&
         (sealed.size() - kSaltBytes - kIvBytes) % Rijndael256::kBlockBytes == 0;
}

std::optional<std::string> ArchiveCipher::Open(std::span<const std::uint8_t> sealed) const {
  if (!WellFormed(sealed)) return std::nullopt;
  const auto cipher = CipherFor(sealed.subspan(0, kSaltBytes));
  auto plain = cipher->DecryptCbc(sealed.subspan(kSaltBytes, kIvBytes), sealed.subspan(kSaltBytes + kIvBytes));
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

int ArchiveCipher::Derivations() const {
  std::lock_guard lock(_keys->mutex);
  return _keys->derivations;
}

}  // namespace ZEL::App::Storage
