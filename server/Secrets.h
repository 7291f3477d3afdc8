#pragma once
// Random tokens and keys, their stored digests and comparisons that take the
// same time whatever the bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace ZEL::Server {

// `bytes` random bytes from the system's cryptographic generator, as
// lower-case hexadecimal. Throws std::runtime_error when the generator fails.
std::string RandomHex(std::size_t bytes);

// Lower-case hexadecimal SHA-256 of the bytes: what the store keeps of a
// token, so a copy of the database gives no usable token.
std::string Sha256Hex(std::string_view bytes);

bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace ZEL::Server
