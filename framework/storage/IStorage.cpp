/*
 * Converts JSON to the record bytes that the back ends keep, and back again. A record is a fixed
 * header followed by CBOR, and decoding checks the header before it parses the rest. A wrong
 * header and a parse error both go through Corrupt, which logs them.
 */
#include "framework/storage/IStorage.h"

#include <algorithm>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace ZEL::Core::Storage {

namespace {
// "ZELS" and the format version.
constexpr std::uint8_t kHeader[] = {'Z', 'E', 'L', 'S', 1};
}  // namespace

std::vector<std::uint8_t> IStorage::Encode(const nlohmann::json& json) {
  std::vector<std::uint8_t> bytes(std::begin(kHeader), std::end(kHeader));
  // to_cbor appends to the vector, so the header already in it stays in front.
  nlohmann::json::to_cbor(json, bytes);
  return bytes;
}

nlohmann::json IStorage::Decode(const std::string& filename, const std::vector<std::uint8_t>& bytes) {
  // The size test must come first, because std::equal reads as many bytes from the record as the
  // header has.
  if (bytes.size() < sizeof kHeader || !std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin()))
    throw Corrupt(filename, "it is not a stored value of this format");
  try {
    return Engine::ParseCbor(std::span(bytes).subspan(sizeof kHeader), "the stored value");
  } catch (const Engine::JsonReadError& e) {
    throw Corrupt(filename, e.what());
  }
}

// Only builds the error; the caller has to throw it.
StorageCorruptError IStorage::Corrupt(const std::string& filename, const std::string& why) {
  const std::string message = "The stored data '" + filename + "' is unreadable: " + why;
  Engine::Debug::LogError(message);
  return StorageCorruptError(message);
}

void IStorage::LogEncodeError(const std::string& filename, const std::exception& e) {
  Engine::Debug::LogError("Could not encode the data for '" + filename + "': " + e.what());
}

}  // namespace ZEL::Core::Storage
