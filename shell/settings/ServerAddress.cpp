/*
 * Splits an http or https address into parts and decides whether the client may use it.
 * CheckAddress parses with ParseAddress, accepts https for any parsed host, and asks
 * IsLoopbackHost before accepting plain http. No name is looked up: the decision rests on the text
 * alone.
 */
#include "shell/settings/ServerAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace ZEL::App::Settings {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool HasControlOrSpace(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace

std::optional<ParsedAddress> ParseAddress(std::string_view url) {
  if (url.empty() || HasControlOrSpace(url)) return std::nullopt;
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  ParsedAddress out;
  out.scheme = Lower(url.substr(0, sep));
  if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(sep + 3);
  const auto pathStart = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathStart);
  if (pathStart != std::string_view::npos) out.path = std::string(rest.substr(pathStart));
  // No user information: "http://127.0.0.1@elsewhere/" names elsewhere.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Brackets keep the colons of an IPv6 host apart from the port: "[::1]:8080" gives host "::1"
    // and port "8080".
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
    in6_addr a6{};
    if (inet_pton(AF_INET6, out.host.c_str(), &a6) != 1) return std::nullopt;
  } else {
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
      out.host = std::string(authority.substr(0, colon));
      portText = authority.substr(colon + 1);
    } else {
      out.host = std::string(authority);
    }
  }
  if (out.host.empty()) return std::nullopt;
  // The second test catches a colon with nothing after it, as in "host:", which is refused rather
  // than read as no port.
  if (!portText.empty() || (authority.size() > 0 && authority.back() == ':')) {
    // Five digits at most keeps the stoi below within int; 65536 to 99999 then fail the range
    // check.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    if (!std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
    const int port = std::stoi(std::string(portText));
    if (port < 1 || port > 65535) return std::nullopt;
    out.port = std::string(portText);
  }
  out.host = Lower(out.host);
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  if (h == "localhost") return true;
  in_addr a4{};
  if (inet_pton(AF_INET, h.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
  in6_addr a6{};
  if (inet_pton(AF_INET6, h.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
  return false;
}

std::string CheckAddress(std::string_view url) {
  const auto parsed = ParseAddress(url);
  if (!parsed) return "not an http or https address";
  if (parsed->scheme == "https") return {};
  if (IsLoopbackHost(parsed->host)) return {};
  return "plain http is allowed only to the local machine; use https";
}

std::string NormaliseServerAddress(std::string_view url) {
  std::string out(url);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace ZEL::App::Settings
