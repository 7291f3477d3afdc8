/*
 * Turns JSON sources into pack bytes and pack entries back into JSON, checking types and ranges
 * strictly on the way in. JsonContext keeps a stack of steps that readers push and pop, so a
 * failure deep inside a row can name its place. BuildPackFromSources encodes each source through
 * its EntryCodec, decodes the result as a check and then assembles the pack. DumpPack uses the
 * decode half alone.
 */
#include "App/Config/ConfigJson.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "App/Config/Table.h"
#include "platform/core/JsonReader.h"

namespace cfg {

// Joins the open steps in order. Row 3, key Hurt, index 0 and key Type become ": row 3", ", key
// Hurt", "[0]" and ".Type": the first key opens the path, and later steps extend it.
std::string JsonContext::Where() const {
  std::string s = _source.empty() ? std::string("<json>") : _source;
  bool keyStarted = false;
  for (const Step& step : _steps) {
    switch (step.kind) {
      case Step::Row:
        s += ": row " + std::to_string(step.index);
        keyStarted = false;
        break;
      case Step::Key:
        s += keyStarted ? "." : ", key ";
        s += step.key;
        keyStarted = true;
        break;
      case Step::Index:
        // An index with no key before it reads ", element 0". Setting keyStarted makes the
        // following steps continue that path with dots and brackets.
        if (!keyStarted) {
          s += ", element ";
          s += std::to_string(step.index);
          keyStarted = true;
        } else {
          s += "[" + std::to_string(step.index) + "]";
        }
        break;
    }
  }
  return s;
}

// Never returns, so a reader can end on this call without producing a value.
void JsonContext::Fail(const std::string& message) const { throw JsonSourceError(Where() + ": " + message); }

void JsonContext::FailUnknownKey(std::string_view key) const {
  throw JsonSourceError(Where() + ": unknown key \"" + std::string(key) + "\"");
}

// Lists and objects are named by kind instead of being printed, which keeps messages short; texts
// and numbers are shown in full.
std::string JsonContext::Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "the text \"" + j.get_ref<const std::string&>() + "\"";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    default: return "a value of another kind";
  }
}

Json FloatToJson(float f) {
  // JSON has no literal for NaN or the infinities, so they go out as the texts that FloatFromJson
  // accepts.
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Going through text keeps the output short. Casting 0.1f straight to double would print as
  // 0.10000000149011612, while its shortest text "0.1" parses to the double that prints as 0.1.
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

float FloatFromJson(const Json& j, JsonContext& ctx) {
  if (j.is_number()) {
    const double d = j.get<double>();
    // Checked before the cast, because a double such as 1e39 lies outside what a float can hold.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
      ctx.Fail("the number " + j.dump() + " is out of the range of a float");
    }
    return static_cast<float>(d);
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    // The spelling must match exactly; other texts, "1.5" included, fall through to the failure
    // below.
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  ctx.Fail("expected a number, got " + JsonContext::Describe(j));
}

void JsonCodec<std::int32_t>::Read(const Json& j, std::int32_t& v, JsonContext& ctx) {
  // Must come before the signed test, because is_number_integer is also true for unsigned values,
  // and a huge one would wrap when fetched as a signed 64-bit number.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      ctx.Fail("the number " + j.dump() + " is out of the range of an int");
    }
    v = static_cast<std::int32_t>(u);
    return;
  }
  if (j.is_number_integer()) {
    const auto n = j.get<std::int64_t>();
    // For example, -2147483648 passes and -2147483649 fails. A number held as floating point, such
    // as 3.0, matches neither branch and is refused.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
      ctx.Fail("the number " + j.dump() + " is out of the range of an int");
    }
    v = static_cast<std::int32_t>(n);
    return;
  }
  ctx.Fail("expected a whole number, got " + JsonContext::Describe(j));
}

void JsonCodec<std::int64_t>::Read(const Json& j, std::int64_t& v, JsonContext& ctx) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    // 9223372036854775807 is the largest value accepted; one more would turn negative in the cast.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      ctx.Fail("the number " + j.dump() + " is out of the range of a long");
    }
    v = static_cast<std::int64_t>(u);
    return;
  }
  if (j.is_number_integer()) {
    // A signed value is already held in 64 bits, so it needs no range check.
    v = j.get<std::int64_t>();
    return;
  }
  ctx.Fail("expected a whole number, got " + JsonContext::Describe(j));
}

void JsonCodec<bool>::Read(const Json& j, bool& v, JsonContext& ctx) {
  // Nothing is converted: 0, 1 and the text "true" are refused.
  if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonContext::Describe(j));
  v = j.get<bool>();
}

void JsonCodec<std::string>::Read(const Json& j, std::string& v, JsonContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a text, got " + JsonContext::Describe(j));
  v = j.get<std::string>();
}

void JsonCodec<Vector2>::Read(const Json& j, Vector2& v, JsonContext& ctx) {
  // The length is tested before indexing, since reading past the end of a const JSON array is
  // undefined.
  if (!j.is_array() || j.size() != 2) ctx.Fail("expected a list of two numbers, got " + JsonContext::Describe(j));
  v.x = FloatFromJson(j[0], ctx);
  v.y = FloatFromJson(j[1], ctx);
}

void JsonCodec<Vector3>::Read(const Json& j, Vector3& v, JsonContext& ctx) {
  // A list of two numbers fails here instead of leaving z unset.
  if (!j.is_array() || j.size() != 3) ctx.Fail("expected a list of three numbers, got " + JsonContext::Describe(j));
  v.x = FloatFromJson(j[0], ctx);
  v.y = FloatFromJson(j[1], ctx);
  v.z = FloatFromJson(j[2], ctx);
}

// The result points into the caller's span and is valid as long as that storage is; null means no
// codec has the name.
const EntryCodec* FindCodec(std::span<const EntryCodec> codecs, std::string_view entryName) {
  for (const EntryCodec& c : codecs) {
    if (c.entryName == entryName) return &c;
  }
  return nullptr;
}

namespace {

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw JsonSourceError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Opening can succeed and a later read still fail, hence the second test. An empty file sets the
  // fail bit on `text`, not on `in`, and gives an empty string for the parser to judge.
  if (in.bad()) throw JsonSourceError(path.string() + ": cannot be read");
  return text.str();
}

}  // namespace

ByteBuffer BuildPackFromSources(const std::filesystem::path& sourceDir, std::span<const EntryCodec> codecs,
                                std::vector<std::string>* missing) {
  std::error_code ec;
  // The error_code form makes a missing folder return false instead of throwing a filesystem
  // error.
  if (!std::filesystem::is_directory(sourceDir, ec)) {
    throw JsonSourceError(sourceDir.string() + ": not a folder");
  }
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(sourceDir)) {
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  }
  // Directory order is unspecified; sorting makes it repeatable which of several faulty sources is
  // reported first.
  std::sort(files.begin(), files.end());

  // Holds the encoded entries until the pack is written in codec order. std::less<> lets find take
  // a string_view without building a string.
  std::map<std::string, ByteBuffer, std::less<>> encoded;
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    const std::string where = file.string();
    const EntryCodec* codec = FindCodec(codecs, name);
    if (!codec) throw JsonSourceError(where + ": no table reads an entry named \"" + name + "\"");
    Json source;
    try {
      source = Engine::ParseOrderedJson(ReadTextFile(file), where);
    } catch (const Engine::JsonReadError& e) {
      throw JsonSourceError(e.what());
    }
    JsonContext ctx(where);
    ByteBuffer bytes = codec->encode(source, ctx);
    try {
      // Loads the new bytes through the entry's own table. This finds faults that span rows, such
      // as a repeated key, and RequireAllRead refuses leftover bytes.
      ConfigReader check(bytes);
      codec->decode(check);
      RequireAllRead(check);
    } catch (const PackFormatError& e) {
      throw JsonSourceError(where + ": " + e.Detail());
    }
    encoded.emplace(name, std::move(bytes));
  }

  PackWriter pack;
  // Following the codec list makes the entry order independent of file names.
  for (const EntryCodec& c : codecs) {
    const auto it = encoded.find(c.entryName);
    if (it == encoded.end()) {
      if (missing) missing->emplace_back(c.entryName);
      continue;
    }
    pack.AddEntry(c.entryName, it->second);
  }
  return pack.Finish();
}

Json DumpPack(const ConfigPack& pack, std::span<const EntryCodec> codecs, const std::vector<std::string>& entries,
              std::vector<std::string>* skipped) {
  Json out = Json::object();
  const auto dumpOne = [&](const PackEntry& entry, const EntryCodec& codec) {
    try {
      ConfigReader reader = entry.Reader();
      Json rows = codec.decode(reader);
      // Runs before the rows are stored, so an entry with leftover bytes adds nothing to the
      // result.
      RequireAllRead(reader);
      out[entry.name] = std::move(rows);
    } catch (PackFormatError& e) {
      // Caught by non-const reference so that the bare throw passes on the same exception with the
      // name filled in. A name already set is kept.
      if (e.Entry().empty()) e.SetEntry(entry.name);
      throw;
    }
  };
  // Without names, the output follows the pack's order; with names, it follows the order asked
  // for, because ordered_json keeps insertion order.
  if (entries.empty()) {
    for (const PackEntry& entry : pack.Entries()) {
      const EntryCodec* codec = FindCodec(codecs, entry.name);
      if (!codec) {
        if (skipped) skipped->push_back(entry.name);
        continue;
      }
      dumpOne(entry, *codec);
    }
    return out;
  }
  for (const std::string& name : entries) {
    const PackEntry* entry = pack.Find(name);
    // A name the caller asked for must exist, so it raises an error here where the branch above
    // would skip.
    if (!entry) throw std::invalid_argument("the pack has no entry named \"" + name + "\"");
    const EntryCodec* codec = FindCodec(codecs, name);
    if (!codec) throw std::invalid_argument("no table reads an entry named \"" + name + "\"");
    dumpOne(*entry, *codec);
  }
  return out;
}

}  // namespace cfg
