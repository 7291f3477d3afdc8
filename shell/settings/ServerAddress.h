#pragma once
// Which addresses the client may talk to. Every server address and every
// download address goes through CheckAddress before a request is made:
//   https://host[:port][/path]   any host; certificates are always verified
//   http://host[:port][/path]    only a loopback host (localhost, 127.0.0.0/8,
//                                [::1]): the local game server
// Anything else (another scheme, user information in the address, a blank
// host, white space or control characters) is refused.
#include <optional>
#include <string>
#include <string_view>

namespace ZEL::App::Settings {

struct ParsedAddress {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for IPv6
  std::string port;    // digits, or empty
  std::string path;    // from the first "/", "?" or "#" on, or empty
};

// The parts of an absolute http(s) address, or none when it isn't one.
std::optional<ParsedAddress> ParseAddress(std::string_view url);

bool IsLoopbackHost(std::string_view host);

// Empty when the address may be used; else why not (for the log and the
// player).
std::string CheckAddress(std::string_view url);

// The base the request paths are joined to: the address without its
// trailing "/" characters. A server address carries no query or fragment.
std::string NormaliseServerAddress(std::string_view url);

}  // namespace ZEL::App::Settings
