/*
 * Checks that the JSON and CBOR parsers share one nesting bound and report failures with the
 * source's name in front. Nested and NestedCbor build input of an exact depth, and ErrorOf turns
 * the thrown error into text that the tests can search.
 */
#include "platform/core/JsonReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Engine::JsonReadError;
using Engine::kMaxJsonDepth;

// Nested(2) gives "[[]]". With braces the result is not valid JSON from the second level on,
// because an object needs a key before its value.
std::string Nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

// A CBOR value of `depth` arrays, each holding the next, the last one 0.
std::vector<std::uint8_t> NestedCbor(std::size_t depth) {
  std::vector<std::uint8_t> bytes(depth, 0x81);  // an array of one element
  bytes.push_back(0x00);
  return bytes;
}

// Catches JsonReadError only, so an exception of another type escapes and fails the test.
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const JsonReadError& e) {
    return e.what();
  }
  return "no error";
}

TEST(JsonReader, NestingUpToTheBoundIsReadAndOneMoreLevelIsRefused) {
  // The outer array holds one element, the next array, hence size 1.
  EXPECT_EQ(Engine::ParseJson(Nested(kMaxJsonDepth), "a.json").size(), 1u);
  EXPECT_EQ(Engine::ParseCbor(NestedCbor(kMaxJsonDepth), "record").size(), 1u);
  const std::string objects = [] {
    std::string s;
    // The loop includes kMaxJsonDepth itself, so it opens one object more than the bound allows.
    // This shows that objects count as levels like arrays.
    for (std::size_t i = 0; i <= kMaxJsonDepth; ++i) s += "{\"k\":";
    return s + "1" + std::string(kMaxJsonDepth + 1, '}');
  }();

  // Far past the bound too: a document this deep once overflowed the stack
  // of whatever walked it.
  for (const std::size_t depth : {kMaxJsonDepth + 1, std::size_t{200000}}) {
    const std::string text = Nested(depth);
    for (const std::string& error :
         {ErrorOf([&] { Engine::ParseJson(text, "deep.json"); }),
          ErrorOf([&] { Engine::ParseOrderedJson(text, "deep.json"); }),
          ErrorOf([&] { Engine::ParseCbor(NestedCbor(depth), "deep.json"); })}) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(error.rfind("deep.json: ", 0), 0u) << error;
      EXPECT_NE(error.find("deeper than 512 levels"), std::string::npos) << error;
    }
  }
  EXPECT_NE(ErrorOf([&] { Engine::ParseJson(objects, "o.json"); }).find("deeper than 512"), std::string::npos);
  std::string error;
  // The text is both too deep and malformed, so only the refusal and the source name are checked,
  // not the reason.
  EXPECT_FALSE(Engine::TryParseJson(Nested(100000, '{', '}'), "t.json", &error));
  EXPECT_EQ(error.rfind("t.json: ", 0), 0u) << error;
}

TEST(JsonReader, ReadsDocumentsAndNamesTheSourceOfBadOnes) {
  const auto doc = Engine::ParseJson(R"({"b": [1, 2.5, "修仙", null, true], "a": {}})", "ok.json");
  EXPECT_EQ(doc["b"][2], "修仙");
  EXPECT_EQ(Engine::ParseOrderedJson(R"({"b": 1, "a": 2})", "ok.json").begin().key(), "b");  // order kept
  const auto cbor = nlohmann::json::to_cbor(doc);
  EXPECT_EQ(Engine::ParseCbor(cbor, "record"), doc);

  const struct {
    const char* text;
    const char* what;
  } bad[] = {{"", "empty"}, {"{\"a\":", "cut"}, {"[1] x", "trailing text"}, {"{'a': 1}", "not JSON"}};
  for (const auto& c : bad) {
    const std::string error = ErrorOf([&] { Engine::ParseJson(c.text, "bad.json"); });
    EXPECT_EQ(error.rfind("bad.json: not valid JSON: ", 0), 0u) << c.what << ": " << error;
    // The JSON library's own message prefix must not reach the reader of the error.
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
  }
  std::vector<std::uint8_t> trailing = cbor;
  trailing.push_back(0);
  // In turn: no bytes, an array of two that carries one element, a complete value with a byte
  // after it, and a tag.
  for (const auto& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x82, 0x01}, trailing,
                            std::vector<std::uint8_t>{0xC1, 0x00} /* a tag */}) {
    EXPECT_EQ(ErrorOf([&] { Engine::ParseCbor(bytes, "record"); }).rfind("record: not valid CBOR", 0), 0u);
  }
}

}  // namespace
