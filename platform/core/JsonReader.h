#pragma once
// Reading JSON (and the CBOR form of stored values) that comes from outside
// the program: content files, the player's data folder, a server. Every read
// bounds how deeply arrays and objects nest, so a hostile document cannot
// exhaust the stack of the code that walks the result (copies, dumps and
// builders recurse once per level). Real documents nest a few dozen levels at
// most; a view template takes two levels per scene object.
//
// Failures raise JsonReadError (or fill `error` for TryParseJson) with a
// message that starts with the source's name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// The deepest nesting accepted: arrays and objects inside each other, the
// outermost one counted as the first level.
inline constexpr std::size_t kMaxJsonDepth = 512;

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses JSON text; `source` names it in errors ("content/catalogue.json").
nlohmann::json ParseJson(std::string_view text, const std::string& source, std::size_t maxDepth = kMaxJsonDepth);
nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source,
                                        std::size_t maxDepth = kMaxJsonDepth);
// The same without throwing: none with `error` set.
std::optional<nlohmann::json> TryParseJson(std::string_view text, const std::string& source, std::string* error,
                                           std::size_t maxDepth = kMaxJsonDepth);
// Decodes CBOR bytes (no tags allowed, nothing after the value).
nlohmann::json ParseCbor(std::span<const std::uint8_t> bytes, const std::string& source,
                         std::size_t maxDepth = kMaxJsonDepth);

}  // namespace Engine
