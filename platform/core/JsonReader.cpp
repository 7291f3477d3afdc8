/*
 * Turns JSON text or CBOR bytes into nlohmann values while limiting how deep containers nest. The
 * public functions hand a library parse call to Read, which runs it over a BoundedSax: that counts
 * open containers and passes each event on to the library's own DOM builder. A refused container
 * or a syntax error makes the handler return false, which stops the parser, and Read turns the
 * cause into a message that begins with the source name. An empty message means success; otherwise
 * the callers throw JsonReadError, which TryParseJson turns into an empty result.
 */
#include "platform/core/JsonReader.h"

namespace Engine {

namespace {

// Builds the document as nlohmann's own DOM builder does, but refuses to
// open a container past the depth bound; the parser then stops at once.
template <class BasicJson>
class BoundedSax {
 public:
  using number_integer_t = typename BasicJson::number_integer_t;
  using number_unsigned_t = typename BasicJson::number_unsigned_t;
  using number_float_t = typename BasicJson::number_float_t;
  using string_t = typename BasicJson::string_t;
  using binary_t = typename BasicJson::binary_t;

  // The builder fills root in place, so root must outlive this object and can hold a partial value
  // when parsing stops early.
  BoundedSax(BasicJson& root, std::size_t maxDepth) : _dom(root, false), _maxDepth(maxDepth) {}

  bool null() { return _dom.null(); }
  bool boolean(bool v) { return _dom.boolean(v); }
  bool number_integer(number_integer_t v) { return _dom.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return _dom.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return _dom.number_float(v, s); }
  bool string(string_t& v) { return _dom.string(v); }
  bool binary(binary_t& v) { return _dom.binary(v); }
  bool key(string_t& v) { return _dom.key(v); }
  // Open comes first, so a container past the bound never reaches the builder.
  bool start_object(std::size_t n) { return Open() && _dom.start_object(n); }
  bool end_object() {
    // Closing gives the level back, so siblings do not add up: [[],[]] peaks at depth 2.
    --_depth;
    return _dom.end_object();
  }
  bool start_array(std::size_t n) { return Open() && _dom.start_array(n); }
  bool end_array() {
    --_depth;
    return _dom.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    _error = e.what();
    // "[json.exception.parse_error.101] parse error at ...": the tag says nothing to a reader.
    if (const auto close = _error.find("] "); _error.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
      _error.erase(0, close + 2);
    // False ends the parse without throwing; Read fetches the stored text through Error.
    return false;
  }

  bool TooDeep() const { return _tooDeep; }
  const std::string& Error() const { return _error; }

 private:
  bool Open() {
    // With a bound of 2, [[1]] passes and [[[1]]] is refused at its third bracket.
    if (++_depth <= _maxDepth) return true;
    _tooDeep = true;
    return false;
  }

  // This type sits in the library's internal detail namespace, so check it when upgrading
  // nlohmann.
  nlohmann::detail::json_sax_dom_parser<BasicJson> _dom;
  std::size_t _maxDepth;
  std::size_t _depth = 0;
  bool _tooDeep = false;
  std::string _error;
};

// Runs `parse` over a bounded builder; empty error text on success.
template <class BasicJson, class Parse>
std::string Read(BasicJson& out, const std::string& source, std::size_t maxDepth, const char* what, Parse parse) {
  BoundedSax<BasicJson> sax(out, maxDepth);
  bool ok = false;
  try {
    ok = parse(sax);
  } catch (const nlohmann::json::exception& e) {  // e.g. a container larger than the library allows
    return source + ": not valid " + what + ": " + e.what();
  }
  if (ok) return {};
  // Drops the partial tree built before the failure.
  out = BasicJson();
  // Tested first because a refused container stops the parser without any error text of its own.
  if (sax.TooDeep())
    return source + ": arrays and objects nest deeper than " + std::to_string(maxDepth) + " levels";
  return source + ": not valid " + what + (sax.Error().empty() ? std::string() : ": " + sax.Error());
}

template <class BasicJson>
BasicJson ParseText(std::string_view text, const std::string& source, std::size_t maxDepth) {
  BasicJson out;
  const std::string error = Read(out, source, maxDepth, "JSON", [&](auto& sax) {
    // The final true demands that the whole input is one value: "{} x" is an error.
    return BasicJson::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  });
  if (!error.empty()) throw JsonReadError(error);
  return out;
}

}  // namespace

// Object keys come out sorted, as nlohmann::json stores them; ParseOrderedJson keeps the order of
// the text.
nlohmann::json ParseJson(std::string_view text, const std::string& source, std::size_t maxDepth) {
  return ParseText<nlohmann::json>(text, source, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source, std::size_t maxDepth) {
  return ParseText<nlohmann::ordered_json>(text, source, maxDepth);
}

// On success `error` is left untouched, and it may be null. Only JsonReadError is caught, so
// running out of memory still throws.
std::optional<nlohmann::json> TryParseJson(std::string_view text, const std::string& source, std::string* error,
                                           std::size_t maxDepth) {
  try {
    return ParseText<nlohmann::json>(text, source, maxDepth);
  } catch (const JsonReadError& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

nlohmann::json ParseCbor(std::span<const std::uint8_t> bytes, const std::string& source, std::size_t maxDepth) {
  nlohmann::json out;
  const std::string error = Read(out, source, maxDepth, "CBOR", [&](auto& sax) {
    // Strict here as well: bytes left over after the value make the read fail.
    return nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax, nlohmann::json::input_format_t::cbor, true);
  });
  if (!error.empty()) throw JsonReadError(error);
  return out;
}

}  // namespace Engine
