#include "framework/utils/SecurityUtil.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace ZEL::Core::Utils {

struct Md5Hasher::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

namespace {
void Begin(EVP_MD_CTX* ctx) {
  if (EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 is not available");
}
}  // namespace

Md5Hasher::Md5Hasher() : _impl(std::make_unique<Impl>()) {
  _impl->ctx = EVP_MD_CTX_new();
  if (_impl->ctx == nullptr) throw std::bad_alloc();
  Begin(_impl->ctx);
}

Md5Hasher::~Md5Hasher() { EVP_MD_CTX_free(_impl->ctx); }

void Md5Hasher::Update(const void* data, std::size_t size) {
  if (size == 0) return;
  if (EVP_DigestUpdate(_impl->ctx, data, size) != 1) throw std::runtime_error("MD5 digest failed");
}

Md5Digest Md5Hasher::Final() {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(_impl->ctx, digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("MD5 digest failed");
  Begin(_impl->ctx);
  return digest;
}

Md5Digest SecurityUtil::MD5Digest(std::span<const std::uint8_t> input) {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size())
    throw std::runtime_error("MD5 digest failed");
  return digest;
}

std::string SecurityUtil::ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0x0F]);
  }
  return hex;
}

std::string SecurityUtil::MD5(std::string_view input) {
  return MD5(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}

std::string SecurityUtil::MD5(std::span<const std::uint8_t> input) { return ToHex(MD5Digest(input)); }

}  // namespace ZEL::Core::Utils
