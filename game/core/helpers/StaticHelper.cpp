/*
 * Turns amounts, durations, attribute lists and qualities into the texts the player sees, and
 * finds attribute rows in the configuration. The number formats cut the value first and then print
 * it without trailing zeros. The attribute line flows through several steps: equal types are
 * summed, each sum is adjusted by the passed store's modifier, and the survivors are joined with
 * names from the hero's store. That store is reached through one process-wide callback, which has
 * to be installed before names come out non-empty. Without loaded tables the row lookups yield
 * null instead of failing.
 */
#include "game/core/helpers/StaticHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/Saturate.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Setter and reader share this one slot; being local to the function, it exists as soon as anyone
// asks for it, even during static initialisation.
std::function<AllAttrsCtrl*()>& HeroSource() {
  static std::function<AllAttrsCtrl*()> source;
  return source;
}

// The shortest text that reads back as the same float, without exponent
// and without trailing zeros: 1.23f → "1.23", 10.0f → "10".
std::string FloatText(float f) {
  // Fixed notation of the largest float takes 39 digits, so 64 characters hold it; should the
  // conversion fail, the six-decimal form is used.
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, ptr) : std::to_string(f);
}

// q cut towards zero to two decimals, or one decimal when q > 10.
float CutDecimals(float q) {
  // 1.2345 becomes 123.45, is cut to 123 and gives 1.23; 12.3456 is cut at 123 tenths and gives
  // 12.3.
  const float d = q > 10.0f ? 10.0f : 100.0f;
  return std::trunc(q * d) / d;
}

// At least two digits, the sign in front: 5 → "05", -5 → "-05".
std::string D2(std::int64_t v) {
  const bool negative = v < 0;
  // Negation is done on the unsigned value because the smallest int64 has no positive counterpart
  // and negating it as signed would overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::int32_t TruncToInt(float f) {
  // NaN fails both range tests below and would reach the cast, where converting it is undefined.
  if (f != f) return 0;
  // The bound is 2^31, which a float holds exactly; the largest int32 is not representable as a
  // float.
  if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

void EraseAll(std::string& text, std::string_view what) {
  // The search resumes at the cut itself, since the rest of the text has moved there. `what` must
  // not be empty: an empty pattern is found again at once and the loop would not end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

const ::cfg::Role::AttrCfg* FirstAttrRow(AttrType type) {
  if (!ConfigManager::HasTables()) return nullptr;
  for (const auto& row : ConfigManager::Tables().Attr().DataList()) {
    if (row && row->Key() == type) return row.get();
  }
  return nullptr;
}

// Decides how GetAttrStr writes a value: these types get "值+" and a plain number, while a type not
// listed here is shown as a percentage.
bool IsBaseAttr(AttrType type) {
  switch (type) {
    case AttrType::ZS:
    case AttrType::LY:
    case AttrType::WL:
    case AttrType::LL:
    case AttrType::ZL:
    case AttrType::XY:
    case AttrType::JJ:
    case AttrType::ML:
    case AttrType::LYB:
      return true;
    default:
      return false;
  }
}

}  // namespace

void StaticHelper::SetHeroAttrsSource(std::function<AllAttrsCtrl*()> source) { HeroSource() = std::move(source); }

// The callback is asked anew on each call, so the result follows whatever store it currently
// returns; callers must expect null.
AllAttrsCtrl* StaticHelper::HeroAttrs() { return HeroSource() ? HeroSource()() : nullptr; }

std::string StaticHelper::GetColorByAchieve(::cfg::TypeQuality quality) {
  switch (quality) {
    case ::cfg::TypeQuality::A:
      return "#9B4EE5";
    case ::cfg::TypeQuality::S:
      return "#E08E23";
    case ::cfg::TypeQuality::SS:
      return "#FF4343";
    default:
      return "#4B99C8";
  }
}

std::string StaticHelper::ToShowNumber(std::int32_t n) {
  if (n < 10000) return std::to_string(n);
  const float q = static_cast<float>(n) / 10000.0f;
  return FloatText(CutDecimals(q)) + "万";
}

// The largest int32, 2147483647, gives 21.47 and is shown as "21.4亿".
std::string StaticHelper::ToShowNumberYi(std::int32_t n) {
  if (n < 100000000) return std::to_string(n);
  const float q = static_cast<float>(n) / 100000000.0f;
  const float r = q > 100.0f ? std::trunc(q) : CutDecimals(q);
  return FloatText(r) + "亿";
}

std::string StaticHelper::ToTimeFormat(std::int32_t seconds, std::string_view endStr, bool isShowHours,
                                       bool isShowZero) {
  // One text per call: no builder is shared between calls.
  std::string text;
  const std::string pad = isShowZero ? "0" : "";
  // 3725 seconds give h 1, m 62 % 60 = 2 and s 5. Hours are left out when 0 and do not roll over
  // into days, while minutes are written even when 0: 5 gives "0分5秒".
  const std::int32_t h = seconds / 3600;
  if (h > 0) {
    text += (h < 10 ? pad : std::string()) + std::to_string(h) + "小时";
    if (isShowHours) return text;
  }
  const std::int32_t m = (seconds / 60) % 60;
  text += (m < 10 ? pad : std::string()) + std::to_string(m) + "分";
  const std::int32_t s = seconds % 60;
  text += (s < 10 ? pad : std::string()) + std::to_string(s) + "秒";
  text += endStr;
  return text;
}

std::string StaticHelper::SecondsToCD(std::int64_t s, std::string_view endStr) {
  if (s < 86400) return D2(s / 3600) + ":" + D2((s % 3600) / 60) + ":" + D2(s % 60) + std::string(endStr);
  // For 90061 the day count is 1, the hour is 25 % 24 = 1, and the remaining 61 seconds make
  // 01:01.
  return std::to_string(s / 86400) + "天" + D2((s / 3600) % 24) + ":" + D2((s % 3600) / 60) + ":" + D2(s % 60) +
         std::string(endStr);
}

std::string StaticHelper::GetTimeStampStr() {
  const double now = ZEL::Core::Utils::TimeUtil::DeviceUnixTime();
  return std::to_string(static_cast<std::int64_t>(std::floor(now)));
}

std::string StaticHelper::GetAttrNameByType(AttrType type) {
  const AllAttrsCtrl* hero = HeroAttrs();
  return hero == nullptr ? std::string() : hero->GetAttrName(type);
}

std::string StaticHelper::GetAttrDescByType(AttrType type) {
  const AllAttrsCtrl* hero = HeroAttrs();
  return hero == nullptr ? std::string() : hero->GetAttrDesc(type);
}

std::string StaticHelper::GetAttrKeyNameByType(AttrType type) {
  const AllAttrsCtrl* hero = HeroAttrs();
  return hero == nullptr ? std::string() : hero->GetAttrKeyName(type);
}

StaticHelper::AttrDict StaticHelper::AttrToDict(const std::vector<::cfg::Role::AddAttr>& list) {
  AttrDict dict;
  for (const auto& a : list) {
    // A linear search keeps the order of first appearance, which a sorted or hashed map would
    // lose: LL 5, ZL 3, LL 2 becomes LL 7, ZL 3.
    auto it = std::find_if(dict.begin(), dict.end(), [&](const auto& e) { return e.first == a.Type(); });
    if (it == dict.end()) {
      dict.emplace_back(a.Type(), a.Value());
    } else {
      it->second = SaturateToInt32(static_cast<std::int64_t>(it->second) + a.Value());
    }
  }
  return dict;
}

std::string StaticHelper::GetAttrStr(const std::vector<::cfg::Role::AddAttr>& list, const AllAttrsCtrl* store,
                                     ItemBagItemType kind) {
  AttrDict shown;
  // Summing comes first so that a flat modifier is added once per type, not once per list entry.
  for (const auto& [type, v] : AttrToDict(list)) {
    std::int32_t value = v;
    const ::cfg::Role::AttrCfg* row = FirstAttrRow(type);
    // A type without a row of its own is shown unmodified.
    const AttrCtrl* modifier = row == nullptr || store == nullptr ? nullptr : store->GetAttrCtrl(row->ActOnSystemsKey());
    if (modifier != nullptr && modifier->Value() != 0) {
      const std::int32_t b = modifier->Value();
      if (row->ActOnSystemsStatus() == 1) {
        value = SaturateToInt32(static_cast<std::int64_t>(v) + b);
      } else if (row->ActOnSystemsStatus() == 2) {
        // The product is formed in 64 bits, then b percent of v is added and the fraction dropped:
        // v 15 with b 10 gives 1.5 + 15 = 16.5, shown as 16.
        const float product = static_cast<float>(static_cast<std::int64_t>(b) * v);
        value = TruncToInt(product / 100.0f + static_cast<float>(v));
      } else {
        // With a non-zero modifier and any other status the attribute is left out of the line
        // altogether.
        continue;
      }
    }
    shown.emplace_back(type, value);
  }

  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto& [type, value] = shown[i];
    // Commas are counted over `shown`, not over the input, so a skipped attribute leaves no stray
    // comma.
    const char* separator = i + 1 < shown.size() ? "," : "";
    std::string name = GetAttrNameByType(type);
    if (kind == ItemBagItemType::itemType_4) {
      EraseAll(name, "减免");
      text += std::to_string(value) + "%" + name + separator;
    } else if (IsBaseAttr(type)) {
      text += name + "值+" + std::to_string(value) + separator;
    } else {
      text += name + "+" + std::to_string(value) + "%" + separator;
    }
  }
  if (kind == ItemBagItemType::itemType_4 && !shown.empty()) text = "在下一场战斗中降低敌方" + text;
  return text;
}

std::vector<AttrCfgPtr> StaticHelper::AttrKeyListToAttrCfgList(const std::vector<AttrType>& types) {
  std::vector<AttrCfgPtr> rows;
  rows.reserve(types.size());
  for (AttrType type : types) {
    AttrCfgPtr found;
    if (ConfigManager::HasTables()) {
      for (const auto& row : ConfigManager::Tables().Attr().DataList()) {
        if (row && row->Key() == type) {
          found = row;
          break;
        }
      }
    }
    // A type without a row still gets its null entry, so result and `types` match index by index.
    rows.push_back(std::move(found));
  }
  return rows;
}

}  // namespace App::Runtime
