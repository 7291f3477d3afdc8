/*
 * Converts record bytes to Base64 text and back, so that they fit in a preference string. Reading
 * takes an empty text as no record; this is unambiguous because Serialize puts a header in front
 * of each value. Writing only sets the string, and WriteToDisk then asks the store to save.
 */
#include "framework/storage/PlayerPrefsStorage.h"

#include "framework/storage/PlayerPrefs.h"
#include "framework/utils/Base64.h"

namespace ZEL::Core::Storage {

std::string PlayerPrefsStorage::ToBase64(std::span<const std::uint8_t> bytes) { return Utils::Base64::Encode(bytes); }

std::optional<std::vector<std::uint8_t>> PlayerPrefsStorage::FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group of four: "TWE=" gives 1 and "TQ==" gives 2.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    int s[4];
    for (int k = 0; k < 4 - pad; ++k) {
      s[k] = Utils::Base64::DigitValue(text[i + k]);
      if (s[k] < 0) return std::nullopt;
    }
    for (int k = 4 - pad; k < 4; ++k) s[k] = 0;
    // Four 6-bit digits make 24 bits. "TQ==" has digits 19 and 16, so v is 0x4D0000 and yields the
    // single byte 0x4D. "TR==" gives 0x4D1000, whose leftover bits get it refused below.
    const std::uint32_t v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    // Canonical form only: the bits cut by the padding must be zero.
    if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
  }
  return out;
}

std::string PlayerPrefsStorage::GetFullPath(const std::string&) { return ""; }

bool PlayerPrefsStorage::FileExists(const std::string& filename) {
  return !PlayerPrefs::GetString(filename, "").empty();
}

void PlayerPrefsStorage::Delete(const std::string& filename) {
  // Without this test, deleting an unknown name would create its key.
  if (PlayerPrefs::HasKey(filename)) PlayerPrefs::SetString(filename, "");
}

void PlayerPrefsStorage::WriteToDisk() { PlayerPrefs::Save(); }

bool PlayerPrefsStorage::WriteRecord(const std::string& filename, std::span<const std::uint8_t> bytes) {
  PlayerPrefs::SetString(filename, ToBase64(bytes));
  return true;
}

std::optional<std::vector<std::uint8_t>> PlayerPrefsStorage::ReadRecord(const std::string& filename) {
  const std::string text = PlayerPrefs::GetString(filename, "");
  if (text.empty()) return std::nullopt;
  auto bytes = FromBase64(text);
  if (!bytes) throw Corrupt(filename, "the preference string is not Base64 text");
  return bytes;
}

}  // namespace ZEL::Core::Storage
