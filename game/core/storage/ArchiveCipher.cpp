#include "game/core/storage/ArchiveCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "game/core/storage/Rijndael256.h"

namespace ZEL::App::Storage {

std::vector<std::uint8_t> ArchiveCipher::DeriveKey(std::span<const std::uint8_t> salt) const {
  std::vector<std::uint8_t> key(Rijndael256::kKeyBytes);
  const auto password = _password.Reveal();
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), kIterations, static_cast<int>(key.size()),
                             key.data()) != 1) {
    throw std::runtime_error("the archive key could not be derived");
  }
  return key;
}

std::vector<std::uint8_t> ArchiveCipher::Seal(std::string_view plain) const {
  std::uint8_t salt[kSaltBytes];
  std::uint8_t iv[kIvBytes];
  if (RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(iv, sizeof iv) != 1)
    throw std::runtime_error("no random bytes for the archive");
  return Seal(plain, salt, iv);
}

std::vector<std::uint8_t> ArchiveCipher::Seal(std::string_view plain, std::span<const std::uint8_t> salt,
                                              std::span<const std::uint8_t> iv) const {
  if (salt.size() != kSaltBytes || iv.size() != kIvBytes) throw std::invalid_argument("salt and IV are 32 bytes each");
  auto key = DeriveKey(salt);
  const Rijndael256 cipher(key);
  OPENSSL_cleanse(key.data(), key.size());
  const auto body = cipher.EncryptCbc(
      iv, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
  std::vector<std::uint8_t> out;
  out.reserve(kSaltBytes + kIvBytes + body.size());
  out.insert(out.end(), salt.begin(), salt.end());
  out.insert(out.end(), iv.begin(), iv.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::optional<std::string> ArchiveCipher::Open(std::span<const std::uint8_t> sealed) const {
  if (sealed.size() < kSaltBytes + kIvBytes + Rijndael256::kBlockBytes) return std::nullopt;
  auto key = DeriveKey(sealed.subspan(0, kSaltBytes));
  const Rijndael256 cipher(key);
  OPENSSL_cleanse(key.data(), key.size());
  auto plain = cipher.DecryptCbc(sealed.subspan(kSaltBytes, kIvBytes), sealed.subspan(kSaltBytes + kIvBytes));
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

}  // namespace ZEL::App::Storage
