/*
 * Finds this device's addresses by three separate routes: the system resolver for local IPs, a
 * caller-supplied fetcher for the public one, and /sys/class/net for the hardware address. The
 * fetcher and the interface lister are process-wide settings with no locking, so they should be
 * set before other threads ask for addresses.
 */
#include "framework/utils/NetUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ZEL::Core::Utils {

namespace {

// The function-local static is built on first use, so a setter may run during another file's
// static initialization.
NetUtil::PublicIpFetcher& Fetcher() {
  static NetUtil::PublicIpFetcher f;
  return f;
}
NetUtil::InterfaceLister& Lister() {
  static NetUtil::InterfaceLister l;
  return l;
}

std::string FirstAddress(int family) {
  // One byte less is offered to gethostname, so the last byte stays zero and a truncated name is
  // still terminated.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) throw std::runtime_error("cannot read the host name");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (const int rc = ::getaddrinfo(host, nullptr, &hints, &list); rc != 0)
    throw std::runtime_error(std::string("cannot resolve '") + host + "': " + ::gai_strerror(rc));
  std::string found;
  for (addrinfo* a = list; a != nullptr && found.empty(); a = a->ai_next) {
    if (a->ai_family != family) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const void* addr = family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                         : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    if (::inet_ntop(family, addr, text, sizeof text)) found = text;
  }
  ::freeaddrinfo(list);
  if (found.empty()) throw std::runtime_error("Sequence contains no matching element");
  return found;
}

// The unreachable co_return makes this a coroutine, so the error ends up in the returned task
// instead of being thrown at GetPublicIP's caller.
Engine::Task<std::string> Faulted(std::string message) {
  throw std::runtime_error(message);
  co_return std::string();
}

}  // namespace

std::string NetUtil::GetLocalIPv4() { return FirstAddress(AF_INET); }
std::string NetUtil::GetLocalIPv6() { return FirstAddress(AF_INET6); }

void NetUtil::SetPublicIpFetcher(PublicIpFetcher fetcher) { Fetcher() = std::move(fetcher); }

Engine::Task<std::string> NetUtil::GetPublicIP() {
  if (!Fetcher()) return Faulted("no public IP service is set");
  return Fetcher()();
}

void NetUtil::SetInterfaceLister(InterfaceLister lister) { Lister() = std::move(lister); }

std::vector<NetUtil::Interface> NetUtil::SystemInterfaces() {
  namespace fs = std::filesystem;
  std::vector<Interface> out;
  std::error_code ec;
  // With the error code passed, a directory that cannot be opened gives an empty list, not an
  // exception.
  for (const auto& e : fs::directory_iterator("/sys/class/net", ec)) {
    Interface i;
    i.name = e.path().filename().string();
    std::ifstream(e.path() / "address") >> i.hardwareAddress;
    std::string state;
    std::ifstream(e.path() / "operstate") >> state;
    i.up = state == "up";
    // For example "0a:1b:2c:3d:4e:5f" becomes "0A1B2C3D4E5F".
    i.hardwareAddress.erase(std::remove(i.hardwareAddress.begin(), i.hardwareAddress.end(), ':'), i.hardwareAddress.end());
    std::transform(i.hardwareAddress.begin(), i.hardwareAddress.end(), i.hardwareAddress.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    out.push_back(std::move(i));
  }
  // Directory order is unspecified; sorting keeps GetMacAddress's choice of the first interface
  // repeatable.
  std::sort(out.begin(), out.end(), [](const Interface& a, const Interface& b) { return a.name < b.name; });
  return out;
}

std::string NetUtil::GetMacAddress() {
  const auto list = Lister() ? Lister()() : SystemInterfaces();
  if (list.empty()) return {};
  for (const auto& i : list)
    if (i.up) return i.hardwareAddress;
  return list.front().hardwareAddress;
}

}  // namespace ZEL::Core::Utils
