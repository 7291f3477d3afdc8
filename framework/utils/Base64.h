#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding): the one encoder, and the
// digit lookup that the decoders (strict for stored records, lenient about
// white space for texts) share.
#include <cstdint>
#include <span>
#include <string>

namespace ZEL::Core::Utils::Base64 {

std::string Encode(std::span<const std::uint8_t> bytes);
// The value 0..63 of a Base64 digit, or -1.
int DigitValue(char c);

}  // namespace ZEL::Core::Utils::Base64
