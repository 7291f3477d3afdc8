#pragma once
// Reading the server's feature switches. A blacklist is entries separated by
// "|", each a list separated by ",": the first element is the text form of a
// GameChannel (GameChannel_None, or anything that names no channel, applies
// to every channel), the rest are application versions exactly as the client
// reports its own (for GameFunction_Ads: user ids in decimal). An entry with
// no versions applies to every version of its channel. Blank texts and blank
// entries are skipped; version elements are compared as they stand.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>

#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

struct BlacklistEntry {
  GameChannel channel = GameChannel_None;
  std::vector<std::string> versions;
};

std::vector<BlacklistEntry> ReadBlacklist(std::string_view text);

// Whether the blacklist blocks a client of this channel and version.
bool IsBlocked(std::string_view blacklist, GameChannel channel, std::string_view version);

using FunctionList = google::protobuf::RepeatedPtrField<FunctionInfo>;

// A function is available when its record exists and its blacklist (the debug
// blacklist when `debug`) doesn't block this client. The first record of the
// function counts.
bool IsFunctionAvailable(const FunctionList& switches, GameFunction function,
                         GameChannel channel, std::string_view version, bool debug = false);

// Whether the user's decimal id stands among the listed elements (after the
// channel) of any entry, whatever the entry's channel.
bool BlacklistNamesUser(std::string_view blacklist, std::int64_t userId);

// Whether the GameFunction_Ads record lets this user skip rewarded ads.
bool MaySkipAds(const FunctionList& switches, std::int64_t userId);

}  // namespace ZEL::Protocol
