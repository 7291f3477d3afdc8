#pragma once
// Addresses of this device. The public address is asked of an IP-echo
// service through a fetcher the application sets (the service's address is
// the application's choice); without one nothing goes over the network.
#include <functional>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"

namespace ZEL::Core::Utils {

class NetUtil {
 public:
  // The first IPv4 / IPv6 address the host name resolves to. std::runtime_error
  // when the name cannot be resolved or has no address of that family.
  static std::string GetLocalIPv4();
  static std::string GetLocalIPv6();
  // The hardware address (hex digits, no separators) of the first interface
  // that is up, else of the first interface; empty when there is none.
  static std::string GetMacAddress();

  // Completes with the echo service's body unchanged (not trimmed); faults
  // with the request's error, or when no fetcher is set.
  using PublicIpFetcher = std::function<Engine::Task<std::string>()>;
  static Engine::Task<std::string> GetPublicIP();
  static void SetPublicIpFetcher(PublicIpFetcher fetcher);

  // Interface listing, replaceable for tests: (name, hardware address, up).
  struct Interface {
    std::string name;
    std::string hardwareAddress;
    bool up = false;
  };
  using InterfaceLister = std::function<std::vector<Interface>()>;
  static void SetInterfaceLister(InterfaceLister lister);  // none: the system's
  static std::vector<Interface> SystemInterfaces();
};

}  // namespace ZEL::Core::Utils
