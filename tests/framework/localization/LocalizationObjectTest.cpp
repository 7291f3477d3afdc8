/*
 * Follows localized texts, fonts and images from a language file to what the components show. The
 * fixture writes an English and a Chinese file, registers a sprite for each flag path and places a
 * manager in the scene. A localized object looks up its key in that manager, first when it starts
 * on a frame step and again at each language change. That is why the tests step a frame before
 * they expect any text. Cloning, destruction, the manager going first and set-up from JSON
 * templates are covered too.
 */
#include <gtest/gtest.h>

#include "framework/components/FrameworkComponents.h"
#include "framework/localization/LocalizationObject.h"
#include "platform/Engine.h"
#include "platform/content/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Core::Localization::Runtime::LocalizationManager;
using ZEL::Localization::Runtime::LocalizationComponentType;
using ZEL::Localization::Runtime::LocalizationFont;
using ZEL::Localization::Runtime::LocalizationObject;

namespace {

class LocalizationObjectTest : public ::testing::Test {
 protected:
  // The frame driver is reset first so that no object from an earlier test is left. Files and
  // sprites must be in place before the first frame, when the localized objects look up their
  // keys.
  void SetUp() override {
    FrameDriver::Reset();
    _oldDataPath = Application::dataPath();
    Application::SetDataPath(_dir.Path().string());
    _dir.Write("ZEL.Core/Localization/Examples/English.csv", "hi,Hello\nflag,Flags/en\n");
    _dir.Write("ZEL.Core/Localization/Examples/ChineseSimplified.csv", "hi,你好\nflag,Flags/zh\n");
    Resources::Add("Flags/en", _en);
    Resources::Add("Flags/zh", _zh);
    // A manager set up in the scene, adopted by the first Instance(); it
    // starts in the device's language (Chinese).
    auto o = SceneObject::Create("LocalizationManager");
    auto* m = o->AddComponent<LocalizationManager>();
    m->defaultLanguage = SystemLanguage::English;
    // Chinese is at index 0 and English at 1, so switching on from English has to wrap.
    m->languages = {SystemLanguage::ChineseSimplified, SystemLanguage::English};
  }
  // The scene is cleared before the sprites and the data path are withdrawn, so no live object is
  // left to use them.
  void TearDown() override {
    FrameDriver::Reset();
    Resources::Remove("Flags/en");
    Resources::Remove("Flags/zh");
    Application::SetDataPath(_oldDataPath);
  }

  // Type and key are set right after the component is added. They take effect when it starts on
  // the next frame step, so they must be set before that. The returned pointer is owned by the
  // scene object.
  static LocalizationObject* Localize(SceneObject& o, LocalizationComponentType type, std::string key) {
    auto* l = o.AddComponent<LocalizationObject>();
    l->componentType = type;
    l->key = std::move(key);
    return l;
  }

  ZelTest::TempDir _dir{"zel-localization-object"};
  std::string _oldDataPath;
  // The tests compare sprites by pointer, so these two must stay the same instances that were
  // registered under the flag paths.
  std::shared_ptr<Sprite> _en = std::make_shared<Sprite>("en", nullptr, Rect{0, 0, 8, 8});
  std::shared_ptr<Sprite> _zh = std::make_shared<Sprite>("zh", nullptr, Rect{0, 0, 8, 8});
};

}  // namespace

TEST_F(LocalizationObjectTest, TextsFontsAndSpritesFollowTheLanguage) {
  FontMetric kai;
  // A width unlike the standard one makes it visible whether the font was really applied.
  kai.fullWidthAdvance = 1.25f;
  auto label = SceneObject::Create("Label");
  auto* text = label->AddComponent<Text>();
  auto* font = label->AddComponent<LocalizationFont>();
  font->font = std::make_shared<Font>("Kai", kai);
  // The font component has to be linked by hand here; the template test below shows it being found
  // from the JSON.
  Localize(*label, LocalizationComponentType::Text, "hi")->SetLocalizationFont(font);
  auto flag = SceneObject::Create("Flag");
  auto* image = flag->AddComponent<Image>();
  // For an image the text found under the key is a resource path: "flag" gives "Flags/zh", and
  // that path gives the sprite.
  Localize(*flag, LocalizationComponentType::Image, "flag");
  // A text without a font of its own keeps the one it has.
  auto plain = SceneObject::Create("Plain");
  auto* plainText = plain->AddComponent<Text>();
  Localize(*plain, LocalizationComponentType::Text, "hi");

  EXPECT_EQ(text->text(), "");  // refreshed when it starts
  FrameDriver::Step(0.0f);
  EXPECT_EQ(text->text(), "你好");
  EXPECT_EQ(text->font(), kai);
  EXPECT_EQ(image->sprite(), _zh);
  EXPECT_EQ(plainText->text(), "你好");
  // Having no LocalizationFont, this text gets the new words but keeps the standard metric.
  EXPECT_EQ(plainText->font(), FontMetric::standard);

  LocalizationManager* m = LocalizationManager::Instance();
  m->ChangeLanguage(SystemLanguage::English);  // every object at once
  EXPECT_EQ(text->text(), "Hello");
  EXPECT_EQ(image->sprite(), _en);
  EXPECT_EQ(plainText->text(), "Hello");
  m->SwitchLanguage();  // wraps round to the first
  EXPECT_EQ(text->text(), "你好");
  EXPECT_EQ(image->sprite(), _zh);

  // A path with no built-in sprite clears the image; a missing key shows
  // "<Missing>".
  Resources::Remove("Flags/en");
  // The rewritten file no longer has "hi". The change below goes from Chinese to English and reads
  // the file anew, so both the missing key and the missing sprite show.
  _dir.Write("ZEL.Core/Localization/Examples/English.csv", "flag,Flags/en\n");
  m->ChangeLanguage(SystemLanguage::English);
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_EQ(text->text(), "<Missing>");
}

// A destroyed object must drop its listener, or the next language change would call into a
// component that is gone. A clone must register a listener of its own, not share the one of its
// source.
TEST_F(LocalizationObjectTest, ObjectsStopListeningWhenDestroyedAndClonesListenOnTheirOwn) {
  auto label = SceneObject::Create("Label");
  auto* text = label->AddComponent<Text>();
  Localize(*label, LocalizationComponentType::Text, "hi");
  auto gone = SceneObject::Create("Gone");
  gone->AddComponent<Text>();
  Localize(*gone, LocalizationComponentType::Text, "hi");
  FrameDriver::Step(0.0f);
  auto clone = Instantiate(*label);
  // The clone needs a frame of its own to start and begin listening.
  FrameDriver::Step(0.0f);
  Object::DestroyImmediate(gone.get());
  // The last reference held here is released as well, so the change below runs with the object
  // really out of the way.
  gone.reset();

  LocalizationManager::Instance()->ChangeLanguage(SystemLanguage::English);
  EXPECT_EQ(text->text(), "Hello");
  EXPECT_EQ(clone->GetComponent<Text>()->text(), "Hello");
  // With the clone destroyed, the original must still follow the next change, so removing one
  // listener leaves the other in place.
  Object::DestroyImmediate(clone.get());
  LocalizationManager::Instance()->ChangeLanguage(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(text->text(), "你好");

  // The manager goes first: the objects destroyed after it let go quietly.
  LocalizationManager::Instance()->Dispose();
  // The step lets a frame run without the manager before the label is destroyed, whose clean-up
  // then finds no manager to unregister from.
  FrameDriver::Step(0.0f);
  Object::DestroyImmediate(label.get());
}

TEST_F(LocalizationObjectTest, TemplatesSetUpLocalizedObjects) {
  // The template parser knows component types by name, so the framework's own must be registered
  // before Parse sees them.
  ZEL::Components::RegisterFrameworkComponents();
  // The component type may be given by name or by number: "Text" on the title, 1 for the image on
  // its child.
  auto t = Template::Parse(R"({
    "name": "Title",
    "components": [ { "type": "Text" }, { "type": "LocalizationFont", "font": "Arial.ttf" },
                    { "type": "LocalizationObject", "componentType": "Text", "key": "hi", "localizationFont": "" } ],
    "children": [ { "name": "Flag", "components": [ { "type": "Image" },
                    { "type": "LocalizationObject", "componentType": 1, "key": "flag" } ] } ]
  })");
  auto title = Instantiate(*t);
  FrameDriver::Step(0.0f);
  EXPECT_EQ(title->GetComponent<Text>()->text(), "你好");
  // An empty "localizationFont" in the template ends up as the LocalizationFont on the same
  // object.
  EXPECT_EQ(title->GetComponent<LocalizationObject>()->localizationFont(), title->GetComponent<LocalizationFont>());
  EXPECT_EQ(title->transform()->Find("Flag")->sceneObject()->GetComponent<Image>()->sprite(), _zh);
  // An unknown component type or font name is refused while parsing, before any object is made
  // from the template.
  EXPECT_THROW(Template::Parse(R"({"name":"A","components":[{"type":"LocalizationObject","componentType":"Sprite"}]})"),
               TemplateError);
  EXPECT_THROW(Template::Parse(R"({"name":"A","components":[{"type":"LocalizationFont","font":"Nope.ttf"}]})"),
               TemplateError);
}
