/*
 * Tests text entry from focus to submit: typing, caret keys, escape, length limits, content types
 * and display masking. The fixture builds a field with a text label and a placeholder, and a
 * second box elsewhere that can take the focus away. Text and keys are sent through the event
 * system and reach the field only while it has focus, so tests call Focus before they type.
 * Callbacks go to the log in the order they fire, and what is written to the text label is kept in
 * label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/InputField.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;
using Key = TextInputEventData::Key;

namespace {

class InputFieldTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    label.clear();
    // The writer is global and refers to the fixture, so TearDown removes it. Only writes to the
    // graphic called "Text" are kept, so the placeholder cannot overwrite label.
    ControlText::SetWriter([this](Graphic& g, const std::string& text) {
      if (g.name() == "Text") label = text;
      return true;
    });
    UITest::Box* box = AddBox("Input", Root(), {}, {400, 80});
    UITest::Box* text = AddBox("Text", box->sceneObject(), {}, {380, 60});
    text->SetRaycastTarget(false);
    hint = AddBox("Placeholder", box->sceneObject(), {}, {380, 60});
    hint->SetRaycastTarget(false);
    AddBox("Elsewhere", Root(), {0, 600});
    field = box->sceneObject()->AddComponent<InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->onValueChanged().AddListener([this](const std::string& s) { log.push_back("changed " + s); });
    field->onEndEdit().AddListener([this](const std::string& s) { log.push_back("end " + s); });
    field->onSubmit().AddListener([this](const std::string& s) { log.push_back("submit " + s); });
  }
  void TearDown() override {
    ControlText::SetWriter(nullptr);
    UIFixture::TearDown();
  }
  void Focus() { EventSystem::Tap(At({0, 0})); }
  // Types into a fresh field of the content type and returns what it kept.
  std::string TypeInto(InputField::ContentType type, const std::string& typed) {
    field->SetContentType(type);
    // Empties the field after the type is set, so nothing from the previous case is left in it.
    field->SetText("");
    Focus();
    EventSystem::SendText(typed);
    // Read before Return is sent, because that key ends the edit; ending it also lets the next
    // call start from an unfocused field.
    std::string kept = field->text();
    EventSystem::SendKey(Key::Return);
    return kept;
  }
  InputField* field = nullptr;
  UITest::Box* hint = nullptr;
  std::string label;
};

TEST_F(InputFieldTest, TapFocusesTypingEditsAndReturnSubmits) {
  EXPECT_TRUE(hint->enabled());
  EventSystem::SendText("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  Focus();
  ASSERT_TRUE(field->isFocused());
  EventSystem::SendText("修仙");
  EventSystem::SendText("者");
  EXPECT_EQ(field->text(), "修仙者");
  EXPECT_EQ(label, "修仙者");
  EXPECT_FALSE(hint->enabled());
  // The caret goes from 3 to 2, so Backspace removes the second character and leaves the caret at
  // 1.
  EventSystem::SendKey(Key::Left);
  EventSystem::SendKey(Key::Backspace);
  EXPECT_EQ(field->text(), "修者");
  EXPECT_EQ(field->caretPosition(), 1);
  EventSystem::SendKey(Key::Return);
  EXPECT_FALSE(field->isFocused());
  // Each typed character is reported separately, even when two arrive in one SendText. On Return,
  // submit comes before end.
  EXPECT_EQ(log, (std::vector<std::string>{"changed 修", "changed 修仙", "changed 修仙者", "changed 修者", "submit 修者",
                                            "end 修者"}));
}

TEST_F(InputFieldTest, EscapeRestoresAndLeavingEndsTheEdit) {
  field->SetText("道友");
  log.clear();
  Focus();
  EventSystem::SendText("们");
  // Puts back the text the field had when it got the focus. Listeners hear this as one more change
  // followed by end, with no submit.
  EventSystem::SendKey(Key::Escape);
  EXPECT_EQ(field->text(), "道友");
  EXPECT_EQ(log, (std::vector<std::string>{"changed 道友们", "changed 道友", "end 道友"}));

  log.clear();
  Focus();
  EventSystem::SendText("!");
  EventSystem::Tap(At({0, 600}));  // the selection moves away
  EXPECT_FALSE(field->isFocused());
  // Losing the focus keeps the edited text, unlike Escape.
  EXPECT_EQ(log, (std::vector<std::string>{"changed 道友!", "end 道友!"}));
}

TEST_F(InputFieldTest, LimitCountsUtf16UnitsAndKeepsPairsWhole) {
  field->SetCharacterLimit(4);
  // Two letters and the pair make 4 units, exactly the limit, so "cd" is cut off.
  field->SetText("ab😀cd");  // the emoji is two units
  EXPECT_EQ(field->text(), "ab😀");
  field->SetText("abc😀");  // a cut through the pair keeps it out
  EXPECT_EQ(field->text(), "abc");
  Focus();
  EventSystem::SendText("😀");  // would make 5
  EXPECT_EQ(field->text(), "abc");
  EventSystem::SendText("d");
  EXPECT_EQ(field->text(), "abcd");
  // A limit of 0 means no limit, so the emoji now fits after four letters.
  field->SetCharacterLimit(0);
  EventSystem::SendText("😀");
  EventSystem::SendKey(Key::Backspace);  // the whole emoji goes
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, ContentTypesValidateWhatIsTyped) {
  // Refused characters are skipped and typing goes on. For integers, "-12-3.4a" keeps the leading
  // minus but drops the second one, the point and the letter, giving "-1234". Decimals keep only
  // the first point. Names get capital initials and a single space between words. In an address
  // the second @ and a dot right after another dot are dropped.
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* kept;
  } cases[] = {
      {InputField::ContentType::Standard, "a 1-?", "a 1-?"},
      {InputField::ContentType::IntegerNumber, "-12-3.4a", "-1234"},
      {InputField::ContentType::DecimalNumber, "-1.2.3", "-1.23"},
      {InputField::ContentType::Alphanumeric, "ab 12_修", "ab12"},
      {InputField::ContentType::Name, "li  bai", "Li Bai"},
      {InputField::ContentType::Name, "张三丰", "张三丰"},
      {InputField::ContentType::EmailAddress, "a@b@c..d", "a@bc.d"},
      {InputField::ContentType::Pin, "12ab34", "1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeInto(c.type, c.typed), c.kept) << c.typed;
}

TEST_F(InputFieldTest, PasswordsShowAsterisksAndSingleLineDropsBreaks) {
  field->SetContentType(InputField::ContentType::Password);
  field->SetText("秘密12");
  // One asterisk per character, not per byte: these four characters take eight bytes in UTF-8.
  EXPECT_EQ(field->displayText(), "****");
  EXPECT_EQ(label, "****");
  field->SetContentType(InputField::ContentType::Standard);
  field->SetText("a\nb\tc");
  // A single-line field drops the tab as well as the line break.
  EXPECT_EQ(field->text(), "abc");
  field->SetLineType(InputField::LineType::MultiLineNewline);
  field->SetText("a\nb");
  Focus();
  // In this line type Return adds a line break and keeps the focus, where a single-line field
  // would submit.
  EventSystem::SendKey(Key::Return);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "a\nb\n");

  // A custom validator decides alone.
  field->SetOnValidateInput([](const std::string&, int, char32_t c) -> char32_t { return c == U'x' ? 0 : U'y'; });
  // The validator returns 0 for x, which drops it, and turns z into y, so one character is added.
  EventSystem::SendText("xz");
  EXPECT_EQ(field->text(), "a\nb\ny");
  // Read-only holds against typed input even while the field keeps the focus.
  field->SetReadOnly(true);
  EventSystem::SendText("z");
  EXPECT_EQ(field->text(), "a\nb\ny");
}

}  // namespace
