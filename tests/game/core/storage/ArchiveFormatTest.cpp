/*
 * Follows saved data from a record in memory to the sealed bytes of a file and back. Records
 * become JSON, typed objects are gathered in a container whose text may end in a digest, and the
 * cipher seals that text behind a salt and an IV. Reading runs the other way, and each layer has
 * to refuse damaged input with a null, an empty result or an exception that gives the reason.
 * Types are looked up in a registry shared by the tests, so a test that reads typed objects
 * registers them first. Further tests cover where the password comes from and how the registry
 * treats names.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "game/core/items/ItemsData.h"
#include "game/core/storage/Rijndael256.h"
#include "game/core/storage/StorageRegistration.h"
#include "game/core/storage/StorageTypeNames.h"
#include "tests/support/game/StorageTestSupport.h"

namespace StorageTest {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using ZEL::Core::Extensions::TypeRegistry;

TEST(RecordJson, WritesEveryFieldKindInDeclaredOrder) {
  TestProfile p;
  p.level = 3;
  // Below the 32-bit minimum of -2147483648, so the value survives only if the whole path handles
  // 64 bits.
  p.gold = -9'000'000'000LL;
  p.RefreshDateTime = 2;
  // The float nearest to 0.1 is widened to double before it is written, which is why the expected
  // text shows 0.10000000149011612 and not 0.1.
  p.rate = 0.1f;
  p.vip = true;
  p.best = Quality::S;
  p.name = "名\"字\\\n\x01";
  p.plots = {1, 2};
  p.PassedEndingDict = {{10, true}};
  p.flags = {{"money", 1}};
  p.gifts = {{7, Quality::A}};
  p.notes[3] = {"x"};
  // A double with a whole value keeps its ".0", enums are written as their numbers (A is 1, S is
  // 2), and integer map keys become strings, since JSON knows no others. Members that were not set
  // still appear, as null, so the set of names in the text does not depend on the values.
  EXPECT_EQ(RecordToJson(p),
            R"({"level":3,"gold":-9000000000,"RefreshDateTime":2.0,"rate":0.10000000149011612,"vip":true,"best":2,)"
            R"("name":"名\"字\\\n\u0001","motto":null,"plots":[1,2],"EachGamePlots":null,"PassedEndingDict":{"10":true},)"
            R"("flags":{"money":1},"favourite":null,"gifts":[{"id":7,"quality":1}],"notes":{"3":["x"]}})");

  // Bytes that are not UTF-8 never spoil the text; NaN is written as null.
  TestBag bag;
  // The byte ff can never occur in UTF-8, and e4 b8 begins a three-byte character that the
  // following "e" cuts off. Each of the three bytes is replaced by one U+FFFD, written EF BF BD.
  // "end" is a separate literal because the hex escape would otherwise take in its "e" as a
  // further digit.
  bag.uid = std::string("ok\xff\xe4\xb8", 5) + "end";
  EXPECT_EQ(RecordToJson(bag), "{\"Data\":{},\"uid\":\"ok\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "end\"}");
  // With exceptions turned off, parse reports bad text through a discarded value, so this shows
  // that the repaired text is valid JSON.
  EXPECT_FALSE(nlohmann::json::parse(RecordToJson(bag), nullptr, false).is_discarded());
  p.RefreshDateTime = std::nan("");
  EXPECT_NE(RecordToJson(p).find("\"RefreshDateTime\":null"), std::string::npos);
}

TEST(RecordJson, ReadingSkipsUnknownMembersAndKeepsWhatIsMissing) {
  TestProfile p;
  // The gold value 3.0 is a floating-point number in JSON but is accepted for an integer field
  // because it has no fraction; 2.5 is refused in the mismatch test.
  ReadRecord(nlohmann::json::parse(R"({"level":9,"unknown":{"deep":[1]},"plots":[4],"EachGamePlots":[1,2],
      "motto":"m","favourite":{"id":5,"quality":3},"PassedEndingDict":{"1":true,"2":false},"gold":3.0})"),
             p);
  EXPECT_EQ(p.level, 9);
  EXPECT_EQ(p.gold, 3);
  EXPECT_EQ(p.rate, 0.5f);  // absent: as constructed
  EXPECT_EQ(p.plots, std::vector<int>{4});
  EXPECT_EQ(p.EachGamePlots, (std::vector<int>{1, 2}));
  EXPECT_EQ(p.motto, "m");
  ASSERT_NE(p.favourite, nullptr);
  // The quality is read from its number: 3 stands for SS.
  EXPECT_EQ(*p.favourite, (Gift{5, Quality::SS}));
  EXPECT_EQ(p.PassedEndingDict, (std::map<int, bool>{{1, true}, {2, false}}));

  // Null empties containers and texts, resets optional ones, leaves numbers.
  ReadRecord(nlohmann::json::parse(R"({"level":null,"plots":null,"EachGamePlots":null,"name":null,"favourite":null})"), p);
  // A number has no empty state, so null leaves the 9 from the first read in place. Reading into a
  // record that is already filled therefore does not reset it.
  EXPECT_EQ(p.level, 9);
  EXPECT_TRUE(p.plots.empty());
  EXPECT_FALSE(p.EachGamePlots);
  EXPECT_EQ(p.favourite, nullptr);
}

TEST(RecordJson, MismatchesNameTheMember) {
  // The message carries the path to the value, with an index for array elements and a dot for
  // members, as in gifts[0].id. The value 3000000000 is whole but above the 32-bit maximum of
  // 2147483647, so it must be refused and not wrapped.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"level":"high"})", "\"level\" should be an integer"},
      {R"({"level":2.5})", "\"level\" is not a whole number"},
      {R"({"level":3000000000})", "\"level\" is out of range"},
      {R"({"plots":{"a":1}})", "\"plots\" should be an array"},
      {R"({"plots":[1,"x"]})", "\"plots[1]\" should be an integer"},
      {R"({"PassedEndingDict":{"one":true}})", "the key \"one\" is not a number"},
      {R"({"gifts":[{"id":true}]})", "\"gifts[0].id\" should be an integer"},
      {R"({"vip":1})", "\"vip\" should be true or false"},
  };
  for (const auto& [text, message] : cases) {
    TestProfile p;
    try {
      ReadRecord(nlohmann::json::parse(text), p);
      // Reached only when the read did not throw, so a mismatch that is silently accepted fails
      // the test.
      ADD_FAILURE() << text;
    } catch (const RecordJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(ArchiveText, MembersComeInTheFileOrder) {
  RegisterTestRecords();
  ArchiveContainer c;
  c.progress = 12;
  c.userId = 9'000'000'001LL;
  auto bag = ArchiveObject::Create(TypeRegistry::Of<TestBag>());
  bag->As<TestBag>()->Data[1] = 2;
  c.archiveObjects.push_back(bag);
  const std::string text = ArchiveToJson(c);
  // The order of members is part of the expected text: data stands before the assembly and type
  // that say which record it belongs to.
  EXPECT_EQ(text, R"({"progress":12,"userId":9000000001,"archiveObjects":[{"data":{"Data":{"1":2},"uid":""},)"
                  R"("assembly":"App.Runtime","type":"Tests.Storage.TestBag"}]})");
  const auto back = ArchiveFromJson(text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->progress, 12);
  EXPECT_EQ(back->userId, 9'000'000'001LL);
  ASSERT_EQ(back->archiveObjects.size(), 1u);
  EXPECT_EQ(back->archiveObjects[0]->As<TestBag>()->Data.at(1), 2);

  // Texts that are no archive.
  for (const char* bad : {"", "[]", "{", R"({"progress":"1"})", R"({"userId":1.5})", R"({"archiveObjects":{}})"})
    EXPECT_EQ(ArchiveFromJson(bad), nullptr) << bad;
}

TEST(ArchiveText, TheReportTellsWhatWasKeptAndWhy) {
  RegisterTestRecords();
  std::vector<ArchiveElementReport> report;
  LogCapture log;
  // The four elements are a good one, one whose assembly is not registered, one whose data is an
  // array and one that is not an object at all. A bad element costs only itself: the container
  // still comes back with the good one, and the report holds one entry for each element in the
  // order of the text.
  const auto c = ArchiveFromJson(
      R"({"progress":1,"userId":2,"archiveObjects":[)"
      R"({"data":{"uid":"u"},"assembly":"App.Runtime","type":"Tests.Storage.TestBag"},)"
      R"({"data":{},"assembly":"Other, Version=1","type":"Tests.Storage.TestBag"},)"
      R"({"data":[],"assembly":"App.Runtime","type":"Tests.Storage.TestProfile"},)"
      R"(7]})",
      &report);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->archiveObjects.size(), 1u);
  ASSERT_EQ(report.size(), 4u);
  EXPECT_TRUE(report[0].kept);
  EXPECT_FALSE(report[1].kept);
  // The lookup key joins assembly and type with a bar, so a known type name under a foreign
  // assembly does not match.
  EXPECT_NE(report[1].reason.find("no storage record is registered as \"Other, Version=1|Tests.Storage.TestBag\""),
            std::string::npos);
  EXPECT_NE(report[2].reason.find("should be an object"), std::string::npos);
  EXPECT_FALSE(report[3].kept);
  EXPECT_TRUE(log.Contains(LogType::Error, "Tests.Storage.TestProfile存档数据存在错误："));
}

// Every record the game registers (and the tests' own) reads back what it wrote.
TEST(ArchiveText, EveryRegisteredRecordRoundTrips) {
  RegisterStorageModels();
  RegisterTestRecords();
  ArchiveContainer c;
  std::shared_ptr<TestProfile> p;
  // As gives null for an object of another type, so p ends up at the profile inside the container.
  // The changes to p below therefore alter what c writes.
  for (Type t : AllStorageModels()) {
    c.archiveObjects.push_back(ArchiveObject::Create(t));
    if (auto profile = c.archiveObjects.back()->As<TestProfile>()) p = profile;
  }
  ASSERT_NE(p, nullptr);
  // A null from As and a type text other than kProfileType must go together, whichever model
  // happens to come first.
  EXPECT_EQ(c.archiveObjects.front()->As<TestProfile>() == nullptr, c.archiveObjects.front()->type != kProfileType);
  p->gifts = {{1, Quality::SS}};
  p->motto = "x";
  const std::string text = ArchiveToJson(c);
  const auto back = ArchiveFromJson(text);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->archiveObjects.size(), c.archiveObjects.size());
  // Comparing the two texts covers record types whose fields this test knows nothing about.
  EXPECT_EQ(ArchiveToJson(*back), text);
}

// The inventory's record keeps its own shape: item ids as keys, in the order
// they were first held.
TEST(ArchiveText, ItemsDataKeepsItsArchiveShape) {
  RegisterStorageModels();
  ASSERT_TRUE(FindStorageModel(kGameModuleIdentity, StorageTypeNames::ItemsData));
  App::Runtime::ItemsData items;
  // The larger id goes in first, so a container sorted by number would write 1001 ahead of 4005002
  // and fail the text comparison.
  items.Data.Set(4005002, 30);
  items.Data.Set(1001, 2);
  items.uid = "7";
  const std::string text = RecordToJson(items);
  EXPECT_EQ(text, R"({"Data":{"4005002":30,"1001":2},"uid":"7"})");
  App::Runtime::ItemsData back;
  ReadRecord(nlohmann::json::parse(text), back);
  // nlohmann::json keeps object keys sorted, so the order of the text is already gone once it is
  // parsed; these checks look items up by id only.
  ASSERT_EQ(back.Data.size(), 2u);
  EXPECT_EQ(*back.Data.Find(4005002), 30);
  EXPECT_EQ(*back.Data.Find(1001), 2);
  EXPECT_EQ(back.uid, "7");
  App::Runtime::ItemsData bad;
  EXPECT_THROW(ReadRecord(nlohmann::json::parse(R"({"Data":{"x":1}})"), bad), RecordJsonError);
}

TEST(ArchiveCipher, SealsAsSaltIvAndRijndaelOfTheDerivedKey) {
  const ArchiveCipher cipher(TestPassword());
  // The salt counts up from 0 and the IV counts down from 255, so swapping the two in the sealed
  // bytes would show.
  std::vector<std::uint8_t> salt(32), iv(32);
  for (int i = 0; i < 32; ++i) {
    salt[i] = static_cast<std::uint8_t>(i);
    iv[i] = static_cast<std::uint8_t>(255 - i);
  }
  const std::string plain = R"({"progress":1})";
  const auto sealed = cipher.Seal(plain, salt, iv);
  // 64 bytes hold the salt and the IV. The text has 14 characters and is padded with 18 bytes to
  // one 32-byte block.
  ASSERT_EQ(sealed.size(), 64u + 32u);
  EXPECT_TRUE(std::equal(salt.begin(), salt.end(), sealed.begin()));
  EXPECT_TRUE(std::equal(iv.begin(), iv.end(), sealed.begin() + 32));
  std::vector<std::uint8_t> key(32);
  // The key is derived a second time with OpenSSL alone, which pins the format: PBKDF2 with
  // HMAC-SHA1, 1000 iterations and a 32-byte key. Changing any of these in the cipher would leave
  // existing files unreadable.
  ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(kTestPassword, 32, salt.data(), 32, 1000, 32, key.data()), 1);
  const Rijndael256 r(key);
  const std::vector<std::uint8_t> body(sealed.begin() + 64, sealed.end());
  const auto opened = r.DecryptCbc(iv, body);
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::string(opened->begin(), opened->end()), plain);
  EXPECT_EQ(cipher.Open(sealed), plain);

  // A fresh salt and IV every time.
  const auto a = cipher.Seal(plain), b = cipher.Seal(plain);
  // Salt and IV are compared as one run of 64 bytes, so a difference in either is enough.
  EXPECT_NE(std::vector<std::uint8_t>(a.begin(), a.begin() + 64), std::vector<std::uint8_t>(b.begin(), b.begin() + 64));
  EXPECT_EQ(cipher.Open(a), plain);
  EXPECT_EQ(cipher.Open(b), plain);

  // Too short or cut: nothing. Another password never gives the text back;
  // the format carries no check of its own, so about one time in 256 the
  // padding of the wrong plain text happens to look right and garbage comes
  // out (the store then refuses it as JSON).
  EXPECT_FALSE(cipher.Open(std::vector<std::uint8_t>(a.begin(), a.begin() + 95)));
  // The sealed form here is 96 bytes long, so 95 remain. That leaves 31 bytes after the salt and
  // IV, which is not a whole block.
  EXPECT_FALSE(cipher.Open(std::vector<std::uint8_t>(a.begin(), a.end() - 1)));
  const ArchiveCipher other(*ArchivePassword::FromText("Another-Password-0123456789abcde"));
  EXPECT_NE(other.Open(a), std::optional<std::string>(plain));
}

TEST(ArchivePassword, SettingsAndEnvironment) {
  ZelTest::TempDir dir("archive-password");
  // The environment is passed in as a function, so a variable set on the machine running the test
  // cannot change the result.
  const EnvironmentLookup none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  const auto file = dir.Write("storage.json", R"({"archivePassword": "Test-Archive-Password-0123456789"})");
  auto load = LoadArchivePassword(file, none);
  ASSERT_TRUE(load.password) << load.error;
  EXPECT_EQ(load.password->Reveal(), kTestPassword);

  const EnvironmentLookup env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "ZEL_ARCHIVE_PASSWORD") return "Environment-Password-0123456789a";
    return std::nullopt;
  };
  // The file still holds a valid password, so this shows that the environment takes precedence
  // over it.
  load = LoadArchivePassword(file, env);
  ASSERT_TRUE(load.password) << load.error;
  EXPECT_EQ(load.password->Reveal(), "Environment-Password-0123456789a");
  EXPECT_EQ(load.source, "environment");

  // Malformed values are errors that never show the value.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"archivePassword": "ShortSecretValue"})", "32 characters"},
      {R"({"archivePassword": "Has a space in the password 1234"})", "printable"},
      {R"({"archivePassword": 5})", "no text setting"},
      {"not json ShortSecretValue", "not a JSON object"},
  };
  // The password with spaces is exactly 32 characters long, so it passes the length rule and can
  // fail only on its characters.
  for (const auto& [text, why] : cases) {
    load = LoadArchivePassword(dir.Write("bad.json", text), none);
    EXPECT_FALSE(load.password) << text;
    EXPECT_NE(load.error.find(why), std::string::npos) << load.error;
    // These two texts are parts of the refused values, so an error message that quoted its input
    // would be caught here.
    EXPECT_EQ(load.error.find("ShortSecretValue"), std::string::npos);
    EXPECT_EQ(load.error.find("Has a space"), std::string::npos);
  }
  const EnvironmentLookup badEnv = [](const char*) -> std::optional<std::string> { return "tooShortSecret"; };
  load = LoadArchivePassword(file, badEnv);
  // The file offers a valid password, yet the 14-character value from the environment ends the
  // search with an error. Falling back would seal files under a password the user did not choose.
  EXPECT_FALSE(load.password);  // no silent fall-back to the file
  EXPECT_EQ(load.error.find("tooShortSecret"), std::string::npos);

  // The shipped setting is a well-formed placeholder.
  EXPECT_TRUE(LoadArchivePassword("content/settings/storage.json", none).password);
}

TEST(StorageModelRegistry, RegistrationIsIdempotentAndNamesAreChecked) {
  RegisterTestRecords();
  Type bag = TypeRegistry::Of<TestBag>();
  EXPECT_EQ(RegisterStorageModel<TestBag>(kBagType), bag);
  // A type keeps the one name it was first registered with, because that name is written into the
  // archive and used to find the type again.
  EXPECT_THROW(RegisterStorageModel<TestBag>("Tests.Storage.Renamed"), std::invalid_argument);
  EXPECT_EQ(FindStorageModel(kGameModuleIdentity, kBagType), bag);
  EXPECT_EQ(FindStorageModel(kGameModuleIdentity, "Tests.Storage.Nope"), nullptr);
  EXPECT_EQ(FindStorageModel("Elsewhere", kBagType), nullptr);
  // Eighteen fixed type texts, none twice.
  std::set<std::string> names(std::begin(StorageTypeNames::kAll), std::end(StorageTypeNames::kAll));
  EXPECT_EQ(names.size(), 18u);
  EXPECT_TRUE(names.count("GeneralSoulModel+GeneralSoulData"));
}

TEST(RecordJson, CopiesShareNothingWithTheRecord) {
  TestProfile p;
  // Copying the shared pointer alone would leave both records with the same Gift, which the
  // comparison of addresses below rules out.
  p.favourite = std::make_shared<Gift>(Gift{5, Quality::S});
  p.gifts = {{1, Quality::A}};
  p.notes[3] = {"x"};
  const auto copy = CopyRecord(p);
  ASSERT_NE(copy->favourite, nullptr);
  EXPECT_NE(copy->favourite.get(), p.favourite.get());
  // The original is changed through the pointer, in a vector element and in a vector inside a map,
  // so a copy that shared storage at any of these depths would show the change.
  p.favourite->id = 6;
  p.gifts[0].id = 2;
  p.notes[3].push_back("y");
  // The expected text comes from a new record built with the values from before the changes.
  EXPECT_EQ(RecordToJson(*copy), RecordToJson([] {
              TestProfile q;
              q.favourite = std::make_shared<Gift>(Gift{5, Quality::S});
              q.gifts = {{1, Quality::A}};
              q.notes[3] = {"x"};
              return q;
            }()));
}

// The game's text ends with a check of the rest; texts without it (older
// files) read as they are; a check that differs, or is out of place, and a
// text without one of the three members are damage, not an empty archive.
TEST(ArchiveText, TheCheckFindsDamageAndOlderTextsStillRead) {
  RegisterTestRecords();
  ArchiveContainer c;
  c.progress = 7;
  c.userId = 42;
  c.archiveObjects.push_back(ArchiveObject::Create(TypeRegistry::Of<TestBag>()));
  const std::string plain = ArchiveToJson(c);
  const std::string checked = ArchiveToCheckedJson(c);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // checked text begins with the plain one minus its closing brace.
  ASSERT_EQ(checked.rfind(plain.substr(0, plain.size() - 1), 0), 0u);
  EXPECT_EQ(checked.substr(plain.size() - 1, 11), R"(,"sha256":")");
  std::string body;
  // The body handed back has the digest member removed and the closing brace restored, so it
  // equals the text that was written without a check.
  EXPECT_EQ(CheckArchiveDigest(checked, &body), ArchiveDigest::Matches);
  EXPECT_EQ(body, plain);
  EXPECT_EQ(CheckArchiveDigest(plain), ArchiveDigest::Absent);
  ASSERT_NE(ArchiveFromJson(plain), nullptr);
  ASSERT_NE(ArchiveFromJson(checked), nullptr);
  EXPECT_EQ(ArchiveFromJson(checked)->archiveObjects.size(), 1u);

  // The first "42" is the user id, because the progress before it is 7. The changed text is still
  // valid JSON with its three members, so only the digest can tell.
  std::string otherUser = checked;
  otherUser.replace(otherUser.find("42"), 2, "43");
  std::string why;
  const std::string misplaced = R"({"sha256":"00","progress":1,"userId":2,"archiveObjects":[]})";
  for (const std::string& bad : {otherUser, misplaced, std::string(R"({})"), std::string(R"({"progress":1,"userId":2})"),
                                 std::string(R"({"progress":1,"archiveObjects":[]})"),
                                 std::string(R"({"userId":2,"archiveObjects":[]})"),
                                 std::string(R"({"progress":1,"userId":2,"archiveObjects":null})")}) {
    EXPECT_EQ(ArchiveFromJson(bad, nullptr, false, &why), nullptr) << bad;
    EXPECT_FALSE(why.empty());
  }
}

TEST(ArchiveCipher, EveryFlipInTheSaltOrIvIsDamageNotAnotherArchive) {
  RegisterTestRecords();
  const ArchiveCipher cipher(TestPassword());
  ArchiveContainer c;
  c.progress = 120;
  c.userId = 4242;
  c.archiveObjects.push_back(ArchiveObject::Create(TypeRegistry::Of<TestBag>()));
  const auto sealed = cipher.Seal(ArchiveToCheckedJson(c));
  ASSERT_NE(DecodeArchive(sealed, cipher, nullptr, false), nullptr);
  int accepted = 0;
  // Tries 512 single-bit flips, 256 in the salt and 256 in the IV. A flipped salt bit gives
  // another key and garbles the text. In CBC a flipped IV bit changes only the same bit of the
  // first block and leaves later padding intact: bit 368 is the lowest bit of byte 46, which turns
  // progress 120 into 121 in text that still parses. The digest has to catch that.
  for (std::size_t bit = 0; bit < 8 * (ArchiveCipher::kSaltBytes + ArchiveCipher::kIvBytes); ++bit) {
    auto damaged = sealed;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    // Starts as Whole so that the check below fails unless DecodeArchive itself reports another
    // state.
    ArchiveFileState state = ArchiveFileState::Whole;
    if (DecodeArchive(damaged, cipher, nullptr, false, &state) != nullptr) ++accepted;
    else EXPECT_NE(state, ArchiveFileState::Whole);
  }
  EXPECT_EQ(accepted, 0);
  // Cut short: damaged whatever the password.
  ArchiveFileState state = ArchiveFileState::Whole;
  // A sealed file is 64 bytes plus a multiple of 32, so with 5 bytes missing it cannot hold whole
  // blocks.
  EXPECT_EQ(DecodeArchive(std::span(sealed).first(sealed.size() - 5), cipher, nullptr, false, &state), nullptr);
  EXPECT_EQ(state, ArchiveFileState::Damaged);
}

TEST(ArchiveCipher, OneKeyDerivationPerSaltAndAFreshIvPerFile) {
  const ArchiveCipher cipher(TestPassword());
  const auto a = cipher.Seal("{\"a\":1}");
  const auto b = cipher.Seal("{\"a\":1}");
  // Key derivation is slow by design, so the key is kept for its salt: two seals, and the two
  // opens below, cost one derivation in all.
  EXPECT_EQ(cipher.Derivations(), 1);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 32, b.begin()));              // the session's salt
  EXPECT_FALSE(std::equal(a.begin() + 32, a.begin() + 64, b.begin() + 32));  // a fresh IV each
  EXPECT_EQ(cipher.Open(a), "{\"a\":1}");
  EXPECT_EQ(cipher.Open(b), "{\"a\":1}");
  EXPECT_EQ(cipher.Derivations(), 1);
  // Files of another session: one derivation each, kept for the next open.
  const ArchiveCipher earlier(TestPassword());
  // The other cipher seals under its own salt, so the first open of this file has to derive a
  // second key although the password is the same.
  const auto old = earlier.Seal("{\"b\":2}");
  EXPECT_EQ(cipher.Open(old), "{\"b\":2}");
  EXPECT_EQ(cipher.Open(old), "{\"b\":2}");
  EXPECT_EQ(cipher.Derivations(), 2);
  // A copy shares the keys.
  const ArchiveCipher copy = cipher;
  EXPECT_EQ(copy.Open(a), "{\"a\":1}");
  EXPECT_EQ(cipher.Derivations(), 2);
}

}  // namespace
}  // namespace StorageTest
