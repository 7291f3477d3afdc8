/*
 * Checks how language files are read and how the manager moves from one language to another. The
 * fixture points the application's data path at a temporary folder, and the tests write their
 * language files below it, where the manager looks for a file named after the language. The loader
 * test calls the static readers directly. The switching test drives one manager through a chain of
 * changes, so each expectation there depends on the language and the listener count left by the
 * steps before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace ZEL::Core::Localization::Runtime;
using Engine::SystemLanguage;
namespace fs = std::filesystem;

namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  // The data path is shared by the whole process, so the old value is saved before it is replaced
  // and put back in TearDown.
  void SetUp() override {
    _oldDataPath = Engine::Application::dataPath();
    _dir = _tmp.Path();
    fs::create_directories(_dir / "ZEL.Core/Localization/Examples");
    Engine::Application::SetDataPath(_dir.string());
  }
  void TearDown() override {
    Engine::Application::SetDataPath(_oldDataPath);
  }
  // Binary mode keeps the line ends as written, which matters for the mixed \r\n and \n in the CSV
  // case. An existing file of the same name is replaced.
  std::string Write(const std::string& name, const std::string& text) {
    auto path = (_dir / "ZEL.Core/Localization/Examples" / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  ZelTest::TempDir _tmp;
  fs::path _dir;
  std::string _oldDataPath;
};

}  // namespace

TEST_F(LocalizationTest, LoadersReadTheirFormats) {
  // Only the second field is the value, so "title,Hello,world" gives "Hello". An empty value is
  // kept as "", while the blank line and the line without a comma are skipped.
  auto csv = LocalizationManager::LoadCSVFile(Write("a.csv", "title,Hello,world\r\ngreeting,\n\nnocomma\n名字,修仙\n"));
  EXPECT_EQ(csv, (Dictionary{{"title", "Hello"}, {"greeting", ""}, {"名字", "修仙"}}));
  // The comment and the unfinished "half line add nothing to the result.
  auto strings = LocalizationManager::LoadStringsFile(Write("a.strings", "/* c */\n\"ok\" = \"OK\";\n\"half\n"));
  EXPECT_EQ(strings, (Dictionary{{"ok", "OK"}}));
  auto json = LocalizationManager::LoadJsonFile(
      Write("a.json", R"({"items":[{"key":"k","value":"v"},{"key":"e","value":""}]})"));
  EXPECT_EQ(json, (Dictionary{{"k", "v"}, {"e", ""}}));

  Engine::LogCapture log;
  // JSON without an items list, broken JSON and a missing file give an empty dictionary rather
  // than an exception.
  EXPECT_TRUE(LocalizationManager::LoadJsonFile(Write("b.json", "{\"no\":1}")).empty());
  EXPECT_TRUE(LocalizationManager::LoadJsonFile(Write("c.json", "{broken")).empty());
  EXPECT_TRUE(LocalizationManager::LoadCSVFile((_dir / "none.csv").string()).empty());
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "File not found: "));
  // A repeated key is the case that throws, so callers must expect both an empty result and an
  // exception.
  EXPECT_THROW(LocalizationManager::LoadCSVFile(Write("d.csv", "a,1\na,2\n")), std::runtime_error);
}

TEST_F(LocalizationTest, ChangeAndSwitchLanguage) {
  Write("English.csv", "hi,Hello\nempty,\n");
  Write("ChineseSimplified.csv", "hi,你好\n");
  auto m = std::make_shared<LocalizationManager>();
  m->defaultLanguage = SystemLanguage::English;
  m->languages = {SystemLanguage::English, SystemLanguage::ChineseSimplified};
  int changed = 0;
  m->AddLanguageChangedListener([&] { ++changed; });

  {
    Engine::LogCapture log;
    EXPECT_EQ(m->GetLocalizationValue("hi"), "<Missing>");  // nothing loaded yet
  }
  m->ChangeLanguage(SystemLanguage::ChineseSimplified);  // the initial value still loads
  EXPECT_EQ(m->GetLocalizationValue("hi"), "你好");
  EXPECT_EQ(m->LanguageIndex(), 1);
  // Asking again for the language already loaded notifies no one, so the count stays at 1.
  m->ChangeLanguage(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(changed, 1);

  // Chinese is the last of the two languages, so the switch goes back to English at index 0.
  m->SwitchLanguage();
  EXPECT_EQ(m->CurrentLanguage(), SystemLanguage::English);
  EXPECT_EQ(m->GetLocalizationValue("hi"), "Hello");
  // An empty text in the file is reported just like an absent key.
  EXPECT_EQ(m->GetLocalizationValue("empty"), "<Missing>");
  EXPECT_EQ(m->GetLocalizationValue("absent"), "<Missing>");

  m->ChangeLanguage(SystemLanguage::Unknown);  // not offered: the default
  EXPECT_EQ(m->CurrentLanguage(), SystemLanguage::English);
  EXPECT_EQ(m->LanguageIndex(), 0);

  // A repeated key keeps the texts already loaded and tells no one.
  Write("ChineseSimplified.csv", "hi,1\nhi,2\n");
  EXPECT_THROW(m->ChangeLanguage(SystemLanguage::ChineseSimplified), std::runtime_error);
  EXPECT_EQ(m->GetLocalizationValue("hi"), "Hello");
  // The three calls are the first change to Chinese, the switch to English, and the fall back from
  // Unknown, which notifies although English was already current.
  EXPECT_EQ(changed, 3);
}
