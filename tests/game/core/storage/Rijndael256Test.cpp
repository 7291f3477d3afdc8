/*
 * Tests the block cipher against fixed answers first, then chaining and padding built on it, and
 * finally against two other implementations. The small helpers convert hex and produce counted or
 * random bytes for these tests. With 16-byte blocks the cipher is compared with OpenSSL's AES;
 * with 32-byte blocks it is compared with libmcrypt, where that library can be loaded. The random
 * tests use fixed seeds, so a failure comes back with the same data on the next run.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/core/storage/Rijndael256.h"

namespace {

using ZEL::App::Storage::Rijndael;
using ZEL::App::Storage::Rijndael256;
using Bytes = std::vector<std::uint8_t>;

// Takes two digits at a time and drops an odd last one: "0a1" gives the single byte 0a. A pair
// such as "zz" makes stoi throw.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
// Writes the high half of each byte first, in lower case, so the result can be compared directly
// with the vectors below.
std::string ToHex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (auto c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}
// Values wrap at 256. Counting(32, 0xA0) gives a0 to bf, while a start of 250 would run to 255 and
// go on from 0.
Bytes Counting(std::size_t n, int start = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(start + static_cast<int>(i));
  return b;
}
// Keeps the low 8 bits of each draw and advances the caller's generator by n steps, so reordering
// the calls changes the data of everything after them.
Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (auto& c : b) c = static_cast<std::uint8_t>(rng());
  return b;
}

// The block length is in bytes and the three texts are hex; the key size follows from the length
// of the key text.
struct BlockCase {
  const char* name;
  std::size_t block;
  std::string key, plain, cipher;
};

// Known answers: the 128-bit-block vectors are the AES standard's own; the
// 256-bit-block ones were produced with an independent Rijndael
// implementation (libmcrypt's rijndael-256).
TEST(Rijndael, KnownAnswersEncryptAndDecrypt) {
  const BlockCase cases[] = {
      {"AES-128", 16, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"AES-192", 16, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"AES-256", 16, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
      {"Rijndael-256/256, counting key", 32, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff0112233445566778899aabbccddeef00",
       "8270afd6679f2d6e7913cc6bee1773faa7df79ef827dc593949b1a35fe0bf997"},
      {"Rijndael-256/256, zero key", 32, std::string(64, '0'), std::string(64, '0'),
       "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rijndael r(FromHex(c.key), c.block);
    Bytes out(c.block);
    const Bytes in = FromHex(c.plain);
    r.EncryptBlock(in.data(), out.data());
    EXPECT_EQ(ToHex(out), c.cipher);
    // Decrypts the block just produced with one buffer as input and output, so DecryptBlock must
    // not overwrite input it still needs.
    r.DecryptBlock(out.data(), out.data());  // in place
    EXPECT_EQ(ToHex(out), c.plain);
  }
  // Rijndael uses six rounds more than the larger of key and block length in 32-bit words: 8 + 6 =
  // 14.
  EXPECT_EQ(Rijndael256(Counting(32)).Rounds(), 14);
}

TEST(Rijndael256, CbcKnownAnswerWithPkcs7) {
  const Rijndael256 r(Counting(32));
  const Bytes iv = Counting(32, 0xA0);
  // These 43 characters take 21 bytes of padding, which makes the two 32-byte blocks expected
  // below.
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const Bytes plain(text.begin(), text.end());
  const Bytes sealed = r.EncryptCbc(iv, plain);
  EXPECT_EQ(ToHex(sealed),
            "82c1f22ac10dea5ff87b65f826b1cf509bbd0fa8e77175f984e8d7c67c594dae"
            "5bf319d88edce6bcdc039f83a48c1921b5631dc82f8a5f0f6fc5cb2cf636e772");
  EXPECT_EQ(r.DecryptCbc(iv, sealed), plain);
}

TEST(Rijndael256, PaddingFillsWholeBlocksAndIsChecked) {
  const Rijndael256 r(Counting(32));
  const Bytes iv(32, 7);
  // The lengths lie on and around the block borders: 0 and 31 give 32 bytes, 32 gives 64, and 70
  // gives 96.
  for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 64u, 70u}) {
    SCOPED_TRACE(n);
    const Bytes plain = Counting(n, 3);
    const Bytes sealed = r.EncryptCbc(iv, plain);
    EXPECT_EQ(sealed.size(), (n / 32 + 1) * 32);  // a full block of padding when n fills its blocks
    EXPECT_EQ(r.DecryptCbc(iv, sealed), plain);
  }
  const Bytes sealed = r.EncryptCbc(iv, Counting(40));
  // Even an empty text seals to one block of padding, so an empty input cannot be a sealed text.
  EXPECT_FALSE(r.DecryptCbc(iv, {}));
  EXPECT_FALSE(r.DecryptCbc(iv, Bytes(sealed.begin(), sealed.end() - 1)));  // not whole blocks
  Bytes wrongKey = Rijndael256(Counting(32, 1)).EncryptCbc(iv, Counting(40));
  // A wrong key yields garbage whose padding almost never checks out.
  EXPECT_FALSE(r.DecryptCbc(iv, wrongKey));
  // A padding byte above the block length, or padding bytes that differ.
  Bytes bad(32, 0);
  Bytes block(32, 0);
  // Padding lengths run from 1 to 32, and these are the values just outside at either end. The
  // blocks are encrypted directly because EncryptCbc would add valid padding of its own.
  for (std::uint8_t last : {std::uint8_t{0}, std::uint8_t{33}}) {
    block.assign(32, 1);
    block[31] = last;
    r.EncryptBlock(block.data(), bad.data());  // CBC with a zero IV: first block = E(plain)
    EXPECT_FALSE(r.DecryptCbc(Bytes(32, 0), bad)) << int(last);
  }
  block.assign(32, 2);
  // The last byte claims two bytes of padding but the one before it is 3, so checking the last
  // byte alone would wrongly accept the block.
  block[30] = 3;
  r.EncryptBlock(block.data(), bad.data());
  EXPECT_FALSE(r.DecryptCbc(Bytes(32, 0), bad));
  // The three refusals are a key that is not 32 bytes, a block length of 24, and an IV shorter
  // than the block.
  EXPECT_THROW(Rijndael256(Counting(16)), std::invalid_argument);
  EXPECT_THROW(Rijndael(Counting(32), 24), std::invalid_argument);
  EXPECT_THROW((void)r.EncryptCbc(Counting(16), Counting(3)), std::invalid_argument);
}

// With a 128-bit block the cipher is AES: it must agree with OpenSSL for
// every key size, random keys, IVs and lengths.
TEST(Rijndael, AgreesWithOpenSslAesInCbcMode) {
  std::mt19937 rng(20);
  const EVP_CIPHER* kinds[] = {EVP_aes_128_cbc(), EVP_aes_192_cbc(), EVP_aes_256_cbc()};
  for (int k = 0; k < 3; ++k) {
    for (int round = 0; round < 20; ++round) {
      // The key lengths 16, 24 and 32 follow the order of kinds, so k must index both alike.
      const Bytes key = RandomBytes(rng, 16 + 8 * static_cast<std::size_t>(k));
      const Bytes iv = RandomBytes(rng, 16);
      const Bytes plain = RandomBytes(rng, rng() % 100);
      EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
      ASSERT_EQ(EVP_EncryptInit_ex(ctx, kinds[k], nullptr, key.data(), iv.data()), 1);
      // Padding can add up to one whole block, hence the 16 spare bytes. For 20 bytes of text the
      // update writes 16 and the final call 16 more; n1 + n2 is the true length.
      Bytes expected(plain.size() + 16);
      int n1 = 0, n2 = 0;
      EVP_EncryptUpdate(ctx, expected.data(), &n1, plain.data(), static_cast<int>(plain.size()));
      EVP_EncryptFinal_ex(ctx, expected.data() + n1, &n2);
      EVP_CIPHER_CTX_free(ctx);
      expected.resize(static_cast<std::size_t>(n1 + n2));
      const Rijndael r(key, 16);
      EXPECT_EQ(r.EncryptCbc(iv, plain), expected);
      EXPECT_EQ(r.DecryptCbc(iv, expected), plain);
    }
  }
}

// Cross-check with libmcrypt's rijndael-256 (CBC, zero padding: the
// padding is added by hand), loaded at run time when installed.
TEST(Rijndael256, AgreesWithLibmcrypt) {
  void* lib = dlopen("libmcrypt.so.4", RTLD_NOW);
  if (lib == nullptr) GTEST_SKIP() << "libmcrypt is not installed";
  using Open = void* (*)(const char*, const char*, const char*, const char*);
  using Init = int (*)(void*, void*, int, void*);
  using Crypt = int (*)(void*, void*, int);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(lib, "mcrypt_module_open"));
  auto init = reinterpret_cast<Init>(dlsym(lib, "mcrypt_generic_init"));
  auto crypt = reinterpret_cast<Crypt>(dlsym(lib, "mcrypt_generic"));
  auto deinit = reinterpret_cast<Close>(dlsym(lib, "mcrypt_generic_deinit"));
  auto close = reinterpret_cast<Close>(dlsym(lib, "mcrypt_module_close"));
  ASSERT_TRUE(open && init && crypt && deinit && close);
  std::mt19937 rng(256);
  for (int round = 0; round < 30; ++round) {
    Bytes key = RandomBytes(rng, 32), iv = RandomBytes(rng, 32);
    const Bytes plain = RandomBytes(rng, rng() % 200);
    Bytes padded = plain;
    // Gives 1 to 32, never 0: 20 bytes get 12 more and 64 bytes get 32 more, the same rule
    // EncryptCbc follows.
    const std::size_t pad = 32 - plain.size() % 32;
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));
    void* m = open("rijndael-256", nullptr, "cbc", nullptr);
    ASSERT_NE(m, nullptr);
    // The library takes the IV through a non-const pointer, so it gets a copy and iv stays as it
    // was for the comparison.
    Bytes ivCopy = iv;
    ASSERT_EQ(init(m, key.data(), 32, ivCopy.data()), 0);
    // Encrypts in place: from here on padded holds the expected sealed bytes, no longer the padded
    // text.
    crypt(m, padded.data(), static_cast<int>(padded.size()));
    deinit(m);
    close(m);
    const Rijndael256 r(key);
    EXPECT_EQ(r.EncryptCbc(iv, plain), padded);
    EXPECT_EQ(r.DecryptCbc(iv, padded), plain);
  }
  dlclose(lib);
}

}  // namespace
