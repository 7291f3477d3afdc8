/*
 * Checks where LoadSigningKey takes the redeem signing key from and what it reports when it cannot
 * get one. Each fixture test writes a small JSON file into its own temporary folder and passes it
 * in with a function that stands in for the process environment. A result carries either a key and
 * its source or an error text, and that text must not contain the rejected value. The last test
 * reads the real settings file instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "protocol/SigningKey.h"
#include "tests/support/TempDir.h"

namespace {

using namespace ZEL::Protocol;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so no settings file carries over from one
// test to the next.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = _tmp.Path();
    fs::create_directories(_dir);
  }
  fs::path Write(const std::string& text) {
    const fs::path path = _dir / "protocol.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned. A second call truncates the file, so one test can try
    // several texts in turn.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  ZelTest::TempDir _tmp;
  fs::path _dir;
};

// Answers that no variable is set, so a key in the environment of the machine running the tests
// cannot change a result.
const EnvironmentLookup kNoEnvironment = [](const char*) -> std::optional<std::string> { return std::nullopt; };

TEST_F(SettingsFile, ReadsTheKeyFromTheFile) {
  const auto path = Write(R"({"redeemSigningKey": "TestKeyForRedeemSigning1", "other": 3})");
  const auto load = LoadSigningKey(path, kNoEnvironment);
  ASSERT_TRUE(load.key) << load.error;
  EXPECT_EQ(load.key->Reveal(), "TestKeyForRedeemSigning1");
  EXPECT_EQ(load.source, path.string());
}

TEST_F(SettingsFile, EnvironmentWins) {
  const auto path = Write(R"({"redeemSigningKey": "TestKeyForRedeemSigning1"})");
  const EnvironmentLookup env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "ZEL_REDEEM_SIGN_KEY") return "EnvironmentKeyForSigning";
    return std::nullopt;
  };
  const auto load = LoadSigningKey(path, env);
  ASSERT_TRUE(load.key) << load.error;
  EXPECT_EQ(load.key->Reveal(), "EnvironmentKeyForSigning");
  EXPECT_EQ(load.source, "environment");
}

TEST_F(SettingsFile, BadSettingsAreErrorsThatNeverShowTheValue) {
  // The key with spaces is exactly 24 characters long, so the length rule cannot be what refuses
  // it; ShortSecretValue has only 16.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"redeemSigningKey": "ShortSecretValue"})", "24 characters"},
      {R"({"redeemSigningKey": "Has a space in the key!!"})", "printable"},
      {R"({"redeemSigningKey": 5})", "no text setting"},
      {R"({"other": "x"})", "no text setting"},
      {R"(not json ShortSecretValue)", "not a JSON object"},
  };
  for (const auto& [text, why] : cases) {
    const auto load = LoadSigningKey(Write(text), kNoEnvironment);
    EXPECT_FALSE(load.key) << text;
    EXPECT_NE(load.error.find(why), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find("ShortSecretValue"), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find("Has a space"), std::string::npos) << load.error;
  }
  const auto missing = LoadSigningKey(_dir / "absent.json", kNoEnvironment);
  EXPECT_FALSE(missing.key);
  EXPECT_NE(missing.error.find("cannot read"), std::string::npos);

  const EnvironmentLookup badEnv = [](const char*) -> std::optional<std::string> { return "tooShortSecret"; };
  const auto fromEnv = LoadSigningKey(Write(R"({"redeemSigningKey": "TestKeyForRedeemSigning1"})"), badEnv);
  EXPECT_FALSE(fromEnv.key);  // no silent fall-back to the file
  EXPECT_EQ(fromEnv.error.find("tooShortSecret"), std::string::npos);
}

TEST_F(SettingsFile, DeeplyNestedOrOddSettingsAreErrors) {
  // The 100000 open brackets would exhaust the stack of a parser that recurses without a depth
  // limit. An ordinary error is expected.
  const auto deep = LoadSigningKey(Write(R"({"other":)" + std::string(100000, '[') + "}"), kNoEnvironment);
  EXPECT_FALSE(deep.key);
  EXPECT_NE(deep.error.find("is not a JSON object"), std::string::npos) << deep.error;
  // A folder is a path that exists but holds no text to read. Only the presence of an error is
  // required, not its wording.
  fs::create_directory(_dir / "folder.json");
  const auto folder = LoadSigningKey(_dir / "folder.json", kNoEnvironment);
  EXPECT_FALSE(folder.key);
  EXPECT_FALSE(folder.error.empty());
}

TEST(ShippedSettings, DefaultKeyLoads) {
  const auto load = LoadSigningKey(kProtocolSettingsFile, kNoEnvironment);
  EXPECT_TRUE(load.key) << load.error;
}

}  // namespace
