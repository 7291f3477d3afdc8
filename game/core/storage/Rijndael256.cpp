/*
 * Implements the Rijndael block cipher for 16 and 32 byte blocks, with CBC chaining and PKCS#7
 * padding on top. Its lookup tables are computed at compile time from the field arithmetic. The
 * constructor expands the key into one schedule for encryption and a reversed, mixed one for
 * decryption, and the block calls pick the template for the block size. Afterwards the const
 * methods only read those schedules, so one object can serve many messages.
 */
#include "game/core/storage/Rijndael256.h"

#include <cstring>
#include <stdexcept>

namespace ZEL::App::Storage {

namespace {

// Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t XTime(std::uint8_t a) {
  // Doubles a in the field: a carry out of bit 7 is folded back with 0x1B, so 0x80 becomes 0x1B.
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1B : 0x00));
}
// XORs together the doublings of a that the bits of b pick: Mul(a, 3) is a ^ XTime(a).
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  while (b != 0) {
    if ((b & 1) != 0) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}
constexpr std::uint8_t Inverse(std::uint8_t a) {
  // Zero has no inverse; the S-box takes 0 for it, which makes sbox[0] 0x63.
  if (a == 0) return 0;
  // a^254 is the multiplicative inverse.
  std::uint8_t result = 1;
  std::uint8_t base = a;
  // Square and multiply: 254 is 11111110 in binary, so each power but the first is multiplied in.
  int e = 254;
  while (e > 0) {
    if ((e & 1) != 0) result = Mul(result, base);
    base = Mul(base, base);
    e >>= 1;
  }
  return result;
}
constexpr std::uint8_t Rotl8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}
// n must be 1 to 31, since a shift by 32 is undefined; MakeTables therefore treats k == 0 apart.
constexpr std::uint32_t Rotl32(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// A column is a 32-bit word with row 0 in the lowest byte.
constexpr std::uint32_t Pack(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 | static_cast<std::uint32_t>(b2) << 16 |
         static_cast<std::uint32_t>(b3) << 24;
}
constexpr std::uint8_t Byte(std::uint32_t w, int row) { return static_cast<std::uint8_t>(w >> (8 * row)); }

struct Tables {
  std::uint8_t sbox[256]{};
  std::uint8_t inverseSbox[256]{};
  // Round tables: the substituted byte of row 0 times its MixColumns
  // column; rows 1 to 3 use the same table rotated by 8, 16, 24 bits.
  std::uint32_t forward[4][256]{};
  std::uint32_t inverse[4][256]{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t b = Inverse(static_cast<std::uint8_t>(i));
    const std::uint8_t s =
        static_cast<std::uint8_t>(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
    t.sbox[i] = s;
    // The S-box is a permutation, so this fills the whole inverse. The next loop needs it
    // complete, hence two loops.
    t.inverseSbox[s] = static_cast<std::uint8_t>(i);
  }
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t s = t.sbox[i];
    // A row 0 byte adds 2, 1, 1 and 3 times itself to rows 0 to 3. For i = 0, s is 0x63 and f is
    // 0xA56363C6.
    const std::uint32_t f = Pack(Mul(s, 2), s, s, Mul(s, 3));
    const std::uint8_t v = t.inverseSbox[i];
    const std::uint32_t r = Pack(Mul(v, 14), Mul(v, 9), Mul(v, 13), Mul(v, 11));
    for (int k = 0; k < 4; ++k) {
      t.forward[k][i] = k == 0 ? f : Rotl32(f, 8 * k);
      t.inverse[k][i] = k == 0 ? r : Rotl32(r, 8 * k);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

std::uint32_t SubWord(std::uint32_t w) {
  return Pack(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)], kTables.sbox[Byte(w, 3)]);
}

// InvMixColumns of one column (for the round keys of the inverse cipher).
std::uint32_t InverseMixColumn(std::uint32_t w) {
  const std::uint8_t a0 = Byte(w, 0), a1 = Byte(w, 1), a2 = Byte(w, 2), a3 = Byte(w, 3);
  return Pack(static_cast<std::uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9)),
              static_cast<std::uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13)),
              static_cast<std::uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11)),
              static_cast<std::uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14)));
}

// ShiftRows offsets of rows 1 to 3 by block length.
struct Shifts {
  int c1, c2, c3;
};
// nb counts columns: 8 is the 32-byte block, whose rows 2 and 3 shift one column further.
constexpr Shifts ShiftsFor(int nb) { return nb == 8 ? Shifts{1, 3, 4} : Shifts{1, 2, 3}; }

std::uint32_t Load(const std::uint8_t* p) { return Pack(p[0], p[1], p[2], p[3]); }
void Store(std::uint32_t w, std::uint8_t* p) {
  p[0] = Byte(w, 0);
  p[1] = Byte(w, 1);
  p[2] = Byte(w, 2);
  p[3] = Byte(w, 3);
}

// Uses Nb key words for the start and for each of the nr rounds. The input is loaded whole before
// any output is stored, so in and out may be the same buffer, as in EncryptCbc.
template <int Nb>
void Encrypt(const std::uint32_t* rk, int nr, const std::uint8_t* in, std::uint8_t* out) {
  constexpr Shifts sh = ShiftsFor(Nb);
  std::uint32_t s[Nb], t[Nb];
  for (int j = 0; j < Nb; ++j) s[j] = Load(in + 4 * j) ^ rk[j];
  for (int round = 1; round < nr; ++round) {
    rk += Nb;
#pragma GCC unroll 8
    for (int j = 0; j < Nb; ++j) {
      // Four lookups do SubBytes, ShiftRows and MixColumns at once. With Nb 8, column 6 takes rows
      // 1 to 3 from columns 7, 1 and 2.
      t[j] = kTables.forward[0][Byte(s[j], 0)] ^ kTables.forward[1][Byte(s[(j + sh.c1) % Nb], 1)] ^
             kTables.forward[2][Byte(s[(j + sh.c2) % Nb], 2)] ^ kTables.forward[3][Byte(s[(j + sh.c3) % Nb], 3)] ^
             rk[j];
    }
    // The new state is built in t because later columns still read the old s.
    std::memcpy(s, t, sizeof s);
  }
  rk += Nb;
  for (int j = 0; j < Nb; ++j) {
    // The last round has no MixColumns, so it uses the plain S-box.
    const std::uint32_t w = Pack(kTables.sbox[Byte(s[j], 0)], kTables.sbox[Byte(s[(j + sh.c1) % Nb], 1)],
                                 kTables.sbox[Byte(s[(j + sh.c2) % Nb], 2)], kTables.sbox[Byte(s[(j + sh.c3) % Nb], 3)]);
    Store(w ^ rk[j], out + 4 * j);
  }
}

// Mirrors Encrypt with the rows shifted the other way. rk must be the _decryptKeys schedule,
// already reversed and mixed.
template <int Nb>
void Decrypt(const std::uint32_t* rk, int nr, const std::uint8_t* in, std::uint8_t* out) {
  constexpr Shifts sh = ShiftsFor(Nb);
  std::uint32_t s[Nb], t[Nb];
  for (int j = 0; j < Nb; ++j) s[j] = Load(in + 4 * j) ^ rk[j];
  for (int round = 1; round < nr; ++round) {
    rk += Nb;
#pragma GCC unroll 8
    for (int j = 0; j < Nb; ++j) {
      // Nb is added first so the index stays non-negative: column 0 with shift 3 and Nb 8 reads
      // column 5.
      t[j] = kTables.inverse[0][Byte(s[j], 0)] ^ kTables.inverse[1][Byte(s[(j + Nb - sh.c1) % Nb], 1)] ^
             kTables.inverse[2][Byte(s[(j + Nb - sh.c2) % Nb], 2)] ^
             kTables.inverse[3][Byte(s[(j + Nb - sh.c3) % Nb], 3)] ^ rk[j];
    }
    std::memcpy(s, t, sizeof s);
  }
  rk += Nb;
  for (int j = 0; j < Nb; ++j) {
    const std::uint32_t w =
        Pack(kTables.inverseSbox[Byte(s[j], 0)], kTables.inverseSbox[Byte(s[(j + Nb - sh.c1) % Nb], 1)],
             kTables.inverseSbox[Byte(s[(j + Nb - sh.c2) % Nb], 2)],
             kTables.inverseSbox[Byte(s[(j + Nb - sh.c3) % Nb], 3)]);
    Store(w ^ rk[j], out + 4 * j);
  }
}

}  // namespace

Rijndael::Rijndael(std::span<const std::uint8_t> key, std::size_t blockBytes) {
  if (blockBytes != 16 && blockBytes != 32) throw std::invalid_argument("Rijndael block must be 16 or 32 bytes");
  if (key.size() != 16 && key.size() != 24 && key.size() != 32)
    throw std::invalid_argument("Rijndael key must be 16, 24 or 32 bytes");
  _nb = static_cast<int>(blockBytes / 4);
  _nk = static_cast<int>(key.size() / 4);
  // The larger of block and key decides: a 32-byte block gets 14 rounds with any key, a 16-byte
  // block with a 16-byte key gets 10.
  _nr = (_nb > _nk ? _nb : _nk) + 6;

  // Key expansion.
  const int words = _nb * (_nr + 1);
  for (int i = 0; i < _nk; ++i) _encryptKeys[i] = Load(key.data() + 4 * i);
  std::uint8_t rcon = 1;
  // Each word needs the one before it and the one _nk back, so the order is fixed. A 32-byte block
  // takes 8 * 15 = 120 words.
  for (int i = _nk; i < words; ++i) {
    std::uint32_t temp = _encryptKeys[i - 1];
    if (i % _nk == 0) {
      temp = SubWord(Rotl32(temp, 24)) ^ rcon;  // RotWord moves row 1 to row 0
      rcon = XTime(rcon);
    } else if (_nk > 6 && i % _nk == 4) {
      // Reached with 32-byte keys only: one more substitution halfway through each group of 8
      // words.
      temp = SubWord(temp);
    }
    _encryptKeys[i] = _encryptKeys[i - _nk] ^ temp;
  }

  // The equivalent inverse cipher: round keys in reverse order, with
  // InvMixColumns applied to all but the first and the last.
  for (int round = 0; round <= _nr; ++round) {
    for (int j = 0; j < _nb; ++j) {
      const std::uint32_t w = _encryptKeys[(_nr - round) * _nb + j];
      // InvMixColumns is linear, so mixing the keys beforehand lets Decrypt XOR them in after its
      // combined table lookups.
      _decryptKeys[round * _nb + j] = round == 0 || round == _nr ? w : InverseMixColumn(w);
    }
  }
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  // The constructor admits only 4 or 8 columns, so the other branch is the 16-byte block.
  if (_nb == 8) Encrypt<8>(_encryptKeys.data(), _nr, in, out);
  else Encrypt<4>(_encryptKeys.data(), _nr, in, out);
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  if (_nb == 8) Decrypt<8>(_decryptKeys.data(), _nr, in, out);
  else Decrypt<4>(_decryptKeys.data(), _nr, in, out);
}

std::vector<std::uint8_t> Rijndael::EncryptCbc(std::span<const std::uint8_t> iv,
                                               std::span<const std::uint8_t> plain) const {
  const std::size_t block = BlockSize();
  if (iv.size() != block) throw std::invalid_argument("the IV must be one block long");
  // Padding is always added: with 32-byte blocks, 5 bytes get 27 bytes of value 27, and an empty
  // or exactly full input gets a whole extra block.
  const std::size_t pad = block - plain.size() % block;
  std::vector<std::uint8_t> out(plain.size() + pad);
  // An empty span may hold a null pointer, which memcpy must not be given.
  if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());
  std::memset(out.data() + plain.size(), static_cast<int>(pad), pad);
  std::uint8_t chain[32];
  std::memcpy(chain, iv.data(), block);
  for (std::size_t at = 0; at < out.size(); at += block) {
    for (std::size_t k = 0; k < block; ++k) out[at + k] ^= chain[k];
    EncryptBlock(out.data() + at, out.data() + at);
    // The block just encrypted masks the next plain one, so blocks must go in order.
    std::memcpy(chain, out.data() + at, block);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Rijndael::DecryptCbc(std::span<const std::uint8_t> iv,
                                                              std::span<const std::uint8_t> sealed) const {
  const std::size_t block = BlockSize();
  if (iv.size() != block) throw std::invalid_argument("the IV must be one block long");
  // A wrong IV length is the caller's mistake and throws; unusable data gives nullopt.
  if (sealed.empty() || sealed.size() % block != 0) return std::nullopt;
  std::vector<std::uint8_t> out(sealed.size());
  // Can point into sealed without a copy, because the output goes to a separate buffer.
  const std::uint8_t* previous = iv.data();
  for (std::size_t at = 0; at < sealed.size(); at += block) {
    DecryptBlock(sealed.data() + at, out.data() + at);
    for (std::size_t k = 0; k < block; ++k) out[at + k] ^= previous[k];
    previous = sealed.data() + at;
  }
  const std::size_t pad = out.back();
  // At least one block is present here, so a pad within 1 to block keeps the subtraction below
  // from passing the start.
  if (pad == 0 || pad > block) return std::nullopt;
  for (std::size_t k = out.size() - pad; k < out.size(); ++k)
    if (out[k] != pad) return std::nullopt;
  out.resize(out.size() - pad);
  return out;
}

Rijndael256::Rijndael256(std::span<const std::uint8_t> key) : Rijndael(key, kBlockBytes) {
  // The base constructor runs first and also admits 16 and 24 byte keys; those are refused here.
  if (key.size() != kKeyBytes) throw std::invalid_argument("the archive key must be 32 bytes");
}

}  // namespace ZEL::App::Storage
