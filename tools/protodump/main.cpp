// protodump --client|--server FILE
// Decodes a request (ClientMessage) or reply (ServerMessage) envelope from a
// file of raw bytes and prints its printable form, with tokens and archive
// bytes redacted. Exit codes: 0 decoded, 1 not a valid message, 2 usage or
// unreadable file.
#include <iostream>
#include <string>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "protocol/Printable.h"
#include "tools/common/ToolStart.h"

namespace {

const ZEL::Tools::Tool kTool("protodump",
                             "usage: protodump --client|--server FILE\n"
                             "  --client  FILE holds a ClientMessage (a request)\n"
                             "  --server  FILE holds a ServerMessage (a reply)\n");

}  // namespace

int main(int argc, char** argv) {
  using namespace ZEL::Tools;
  Arguments args(argc, argv);
  if (args.Left() != 2) return kTool.Usage();
  const std::string mode = args.Next();
  ZEL::Protocol::EnvelopeKind kind;
  if (mode == "--client") {
    kind = ZEL::Protocol::EnvelopeKind::Client;
  } else if (mode == "--server") {
    kind = ZEL::Protocol::EnvelopeKind::Server;
  } else {
    return kTool.Usage();
  }

  const std::string path = args.Next();
  const FileBytes file = ReadFile(path);
  if (!file.bytes) return kTool.Fail(kExitUsage, "cannot read " + path + ": " + file.why);

  // The library's own diagnostics (e.g. a string that is not UTF-8) would
  // print field contents; the verdict below is enough.
  google::protobuf::SetLogHandler(nullptr);
  const auto result = ZEL::Protocol::DumpEnvelope(kind, *file.bytes);
  if (!result.ok) return kTool.Fail(kExitBadInput, path + ": " + result.text);
  std::cout << result.text << '\n';
  return kExitDone;
}
