/*
 * Answers feature and ad-skipping questions from the server's switch records. FindSwitch picks the
 * record, ReadBlacklist splits its text into entries, and IsBlocked or BlacklistNamesUser searches
 * them. The text is parsed again on each query, so no state is kept between calls.
 */
#include "protocol/FeatureSwitch.h"

#include <algorithm>

#include "protocol/EnumText.h"
#include "protocol/TextRules.h"

namespace ZEL::Protocol {
namespace {

const FunctionInfo* FindSwitch(const FunctionList& switches, GameFunction function) {
  for (const auto& info : switches) {
    if (info.gamefunction() == function) return &info;
  }
  return nullptr;
}

}  // namespace

std::vector<BlacklistEntry> ReadBlacklist(std::string_view text) {
  std::vector<BlacklistEntry> entries;
  if (IsBlank(text)) return entries;
  for (std::string_view entryText : SplitKeepEmpty(text, '|')) {
    if (IsBlank(entryText)) continue;
    const auto elements = SplitKeepEmpty(entryText, ',');
    BlacklistEntry entry;
    entry.channel = ParseChannel(elements.front());
    for (std::size_t i = 1; i < elements.size(); ++i) entry.versions.emplace_back(elements[i]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool IsBlocked(std::string_view blacklist, GameChannel channel, std::string_view version) {
  for (const auto& entry : ReadBlacklist(blacklist)) {
    // GameChannel_None acts as a wildcard here. "TapTap,1.0.1" blocks only 1.0.1 on TapTap, while
    // "TapTap" alone leaves `versions` empty and blocks that whole channel.
    if (entry.channel != GameChannel_None && entry.channel != channel) continue;
    if (entry.versions.empty()) return true;
    if (std::find(entry.versions.begin(), entry.versions.end(), version) != entry.versions.end()) {
      return true;
    }
  }
  return false;
}

bool IsFunctionAvailable(const FunctionList& switches, GameFunction function,
                         GameChannel channel, std::string_view version, bool debug) {
  const FunctionInfo* info = FindSwitch(switches, function);
  // A missing record means unavailable, so a function must be listed to be usable, even with a
  // blank blacklist.
  if (info == nullptr) return false;
  return !IsBlocked(debug ? info->debugblacklist() : info->blacklist(), channel, version);
}

bool BlacklistNamesUser(std::string_view blacklist, std::int64_t userId) {
  // Ids are matched as text against the elements after the first. "TapTap,1001" names user 1001,
  // but "1001" alone is read as a channel and names nobody. Unlike in IsBlocked, an entry with no
  // further elements matches no one.
  const std::string id = std::to_string(userId);
  for (const auto& entry : ReadBlacklist(blacklist)) {
    if (std::find(entry.versions.begin(), entry.versions.end(), id) != entry.versions.end()) {
      return true;
    }
  }
  return false;
}

bool MaySkipAds(const FunctionList& switches, std::int64_t userId) {
  const FunctionInfo* info = FindSwitch(switches, GameFunction_Ads);
  return info != nullptr && BlacklistNamesUser(info->blacklist(), userId);
}

}  // namespace ZEL::Protocol
