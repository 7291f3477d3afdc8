// The settings assets and the address rule.
#include <gtest/gtest.h>

#include "shell/settings/AppPreferences.h"
#include "shell/settings/ServerAddress.h"

namespace ShellTest {
namespace {

using namespace ZEL::App::Settings;

// Pins which server addresses are accepted, which candidate wins when several are given, and how
// the settings files are read or refused. An address check answers with an empty text when it
// allows and with a reason when it refuses; the choice and the parsers likewise give either a
// result or an error. No shell is started: most tests work on values they build themselves, and
// only the one for the project's settings reads files.
TEST(ServerAddressTest, HttpsAnywhereHttpOnlyToTheLocalMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://api.example.com", true},
      {"https://api.example.com:8443/base/", true},
      {"HTTPS://API.EXAMPLE.COM", true},
      {"http://127.0.0.1:8700", true},
      {"http://127.9.9.9", true},
      {"http://localhost:1234/", true},
      {"http://[::1]:8080", true},
      {"http://example.com", false},
      {"http://10.0.0.5:80", false},
      {"http://[::2]:80", false},
      {"http://localhost.example.com", false},
      {"http://127.0.0.1@example.com/", false},  // user information names another host
      {"http://user:pw@127.0.0.1/", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1:8700", false},
      {"http://", false},
      {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:99999", false},
      {"http://127.0.0.1:80 /", false},
      {"https://exa mple.com", false},
      {"", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.url);
    EXPECT_EQ(CheckAddress(k.url).empty(), k.allowed) << CheckAddress(k.url);
  }
}

TEST(ServerAddressTest, ChoiceOrderAndNormalisation) {
  AppPreferences prefs;
  prefs.server.production = "https://prod.example.com/";
  prefs.server.staging = "https://staging.example.com";
  // Neither the command line nor the environment names a server, so the preferences decide. The
  // trailing slash is dropped, so a path can be appended without doubling it.
  auto c = ChooseServer(prefs, std::nullopt, std::nullopt);
  EXPECT_EQ(c.url, "https://prod.example.com");
  EXPECT_EQ(c.source, "production");
  prefs.server.useStaging = true;
  // An empty environment value counts as not set; it neither wins nor causes an error.
  EXPECT_EQ(ChooseServer(prefs, std::nullopt, "").url, "https://staging.example.com");
  c = ChooseServer(prefs, std::nullopt, "http://127.0.0.1:8700/");
  EXPECT_EQ(c.url, "http://127.0.0.1:8700");
  EXPECT_EQ(c.source, "QX_SERVER_URL");
  // With all candidates present the command line beats the environment, which beats the
  // preferences.
  c = ChooseServer(prefs, "http://localhost:9000", "http://127.0.0.1:8700");
  EXPECT_EQ(c.url, "http://localhost:9000");
  EXPECT_EQ(c.source, "--server");
  // Refusals name the source and never fall back silently.
  c = ChooseServer(prefs, "http://game.example.com", std::nullopt);
  EXPECT_TRUE(c.url.empty());
  EXPECT_NE(c.error.find("--server"), std::string::npos);
  EXPECT_NE(c.error.find("https"), std::string::npos);
  // A query is refused even on https, since the address serves as a base for paths.
  EXPECT_FALSE(ChooseServer(prefs, "https://a.example.com/?x=1", std::nullopt).error.empty());
  // Staging is still switched on here, so its empty address is an error although production has a
  // good one.
  prefs.server.staging = "";
  EXPECT_FALSE(ChooseServer(prefs, std::nullopt, std::nullopt).error.empty());
}

TEST(AppPreferencesTest, TheProjectsSettingsLoad) {
  // The path is relative, so the test has to run from the directory that holds content.
  auto prefs = LoadAppPreferences("content/settings/AppPreferences.json");
  // Stops the test on failure, because the lines below dereference the value.
  ASSERT_TRUE(prefs.value) << prefs.error;
  EXPECT_FALSE(prefs.value->general.appIdentifier.empty());
  EXPECT_TRUE(CheckAddress(prefs.value->server.production).empty()) << "production must be https";
  EXPECT_TRUE(CheckAddress(prefs.value->server.staging).empty());
  EXPECT_FALSE(prefs.value->services.rewardedPlacements.empty());
  EXPECT_FALSE(prefs.value->agreementText.empty());
  auto scenes = LoadSceneSetting("content/settings/SceneSetting.json");
  ASSERT_TRUE(scenes.value) << scenes.error;
  // The splash test in the loader's tests counts its frames against these 3 seconds, so a change
  // here has to be followed there.
  EXPECT_DOUBLE_EQ(scenes.value->splashDuration, 3.0);
  EXPECT_EQ(scenes.value->loaderScene, "Loader");
  EXPECT_EQ(scenes.value->gameScene, "Playground");
  EXPECT_EQ(scenes.value->transitionScene, "Transition");
}

TEST(AppPreferencesTest, BadFilesAreRefusedWithTheirMember) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The second argument of the parser, "x", heads the dotted path in each message about a member,
  // so an error leads to the file and the place. The zero time-out has the right type and is
  // refused for its range.
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"server": {"production": 5}})", "x.server.production must be a text"},
      {R"({"server": []})", "x.server must be an object"},
      {R"({"general": {"targetFrameRate": 1.5}})", "x.general.targetFrameRate must be a whole number"},
      {R"({"services": {"rewardedPlacements": ["a", 1]}})", "x.services.rewardedPlacements must be a list of texts"},
      {R"({"standIns": {"adFails": "yes"}})", "x.standIns.adFails must be true or false"},
      {R"({"server": {"requestTimeoutSeconds": 0}})", "time-outs must be positive"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    auto r = ParseAppPreferences(k.json, "x");
    EXPECT_FALSE(r.value.has_value());
    EXPECT_NE(r.error.find(k.error), std::string::npos) << r.error;
  }
  // Missing members keep their defaults.
  auto r = ParseAppPreferences(R"({"standIns": {"adSeconds": 0.5}})", "x");
  ASSERT_TRUE(r.value);
  EXPECT_DOUBLE_EQ(r.value->standIns.adSeconds, 0.5);
  EXPECT_EQ(r.value->general.targetFrameRate, 60);
  // A negative duration is a valid number but not a valid wait, so no value is returned.
  EXPECT_FALSE(ParseSceneSetting(R"({"splashDuration": -1})", "s").value.has_value());
}

}  // namespace
}  // namespace ShellTest
