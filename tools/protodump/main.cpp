// protodump --client|--server FILE
// Decodes a request (ClientMessage) or reply (ServerMessage) envelope from a
// file of raw bytes and prints its printable form, with tokens and archive
// bytes redacted. Exit codes: 0 decoded, 1 not a valid message, 2 usage or
// unreadable file.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "protocol/Printable.h"

namespace {

int Usage() {
  std::cerr << "usage: protodump --client|--server FILE\n"
               "  --client  FILE holds a ClientMessage (a request)\n"
               "  --server  FILE holds a ServerMessage (a reply)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string_view mode = argv[1];
  ZEL::Protocol::EnvelopeKind kind;
  if (mode == "--client") {
    kind = ZEL::Protocol::EnvelopeKind::Client;
  } else if (mode == "--server") {
    kind = ZEL::Protocol::EnvelopeKind::Server;
  } else {
    return Usage();
  }

  const std::string path = argv[2];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "protodump: cannot read " << path << ": " << std::strerror(errno) << '\n';
    return 2;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "protodump: cannot read " << path << '\n';
    return 2;
  }

  // The library's own diagnostics (e.g. a string that is not UTF-8) would
  // print field contents; the verdict below is enough.
  google::protobuf::SetLogHandler(nullptr);
  const auto result = ZEL::Protocol::DumpEnvelope(kind, bytes);
  if (!result.ok) {
    std::cerr << "protodump: " << path << ": " << result.text << '\n';
    return 1;
  }
  std::cout << result.text << '\n';
  return 0;
}
