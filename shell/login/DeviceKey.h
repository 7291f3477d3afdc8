#pragma once
// The per-device secret of this installation: 32 random bytes in the file
// "device.key" of the player's data folder, readable and writable by the
// owner only (0600), made on first use. It seals the stored login record and
// derives the visitor account's id; it is never logged, never sent and
// never shared with the save archive's password.
//
// A key file that others may read has its permissions narrowed (and a
// warning logged); a key file of the wrong size is moved aside to
// "device.key.corrupt" and a new key is made (what it sealed is lost: the
// player logs in again).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZEL::App::Login {

class DeviceKey {
 public:
  static constexpr const char* kFileName = "device.key";
  static constexpr std::size_t kSize = 32;

  // The key of `folder`, made when missing; none (with `error`) when it can
  // neither be read nor made.
  static std::optional<DeviceKey> LoadOrCreate(const std::filesystem::path& folder, std::string* error = nullptr);

  // For the cipher only: never log or store what this returns.
  const std::array<std::uint8_t, kSize>& Reveal() const { return _bytes; }

  // A value derived from the key for one purpose: hexadecimal
  // HMAC-SHA256(key, label). Unlike the key it may be sent.
  std::string Derive(std::string_view label) const;

 private:
  explicit DeviceKey(const std::array<std::uint8_t, kSize>& bytes) : _bytes(bytes) {}
  std::array<std::uint8_t, kSize> _bytes{};
};

// AES-256-GCM with a fresh random nonce; `context` is bound to the sealed
// text (a record sealed for one purpose doesn't open for another). The
// sealed form is text: "v1:" and the hexadecimal nonce, cipher text and tag.
std::string Seal(const DeviceKey& key, std::string_view plain, std::string_view context);
// None when the text was not sealed with this key and context, or was
// changed.
std::optional<std::string> Open(const DeviceKey& key, std::string_view sealed, std::string_view context);

}  // namespace ZEL::App::Login
