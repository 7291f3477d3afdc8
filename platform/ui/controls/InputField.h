#pragma once
// An input field: editable text. A press (or submit) focuses it; while
// focused, text and editing keys sent to the selected object
// (EventSystem::SendText / SendKey) edit it at the caret. Return finishes a
// single-line field (onSubmit, then onEndEdit); Escape finishes and puts
// back the text it had when focused; losing the selection finishes too
// (onEndEdit). onValueChanged follows every change of the text that
// notifies.
//
// Positions and the character limit count UTF-16 code units. Each added
// character passes onValidateInput when set, else the character
// validation of the content type (integer, decimal, alphanumeric, name,
// e-mail); a validator returns 0 to refuse. A single-line field drops line
// breaks and tabs from text set in code.
//
// The label: displayText() is what the text element shows (the text, or one
// asterisk per character for passwords); it is written into textComponent
// through ControlText, and the placeholder graphic is enabled exactly when
// the text is empty. Caret placement by pointer position needs the text
// element's glyph layout and is not done: a press puts the caret at the end.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Delegate.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class InputField : public ComponentOf<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputHandler {
 public:
  enum class ContentType {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
    Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9
  };
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  using OnChangeEvent = UIEvent<std::string>;
  using SubmitEvent = UIEvent<std::string>;
  // (text so far, UTF-16 index of the insertion, added character) -> the
  // character to insert, or 0 to refuse it.
  using OnValidateInput = Delegate<char32_t(const std::string&, int, char32_t)>;

  InputField() = default;
  // A copy keeps the text and settings, not the focus.
  InputField(const InputField& other);

  std::string text() const;
  void SetText(const std::string& value) { SetTextInternal(value, true); }
  void SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }
  // UTF-16 units; 0 is no limit.
  int characterLimit() const { return _characterLimit; }
  void SetCharacterLimit(int value);
  ContentType contentType() const { return _contentType; }
  void SetContentType(ContentType value);
  InputType inputType() const { return _inputType; }
  void SetInputType(InputType value);
  CharacterValidation characterValidation() const { return _characterValidation; }
  void SetCharacterValidation(CharacterValidation value);
  LineType lineType() const { return _lineType; }
  void SetLineType(LineType value);
  bool multiLine() const { return _lineType != LineType::SingleLine; }
  bool readOnly() const { return _readOnly; }
  void SetReadOnly(bool value) { _readOnly = value; }
  char32_t asteriskChar() const { return _asteriskChar; }
  void SetAsteriskChar(char32_t value);
  bool restoreOriginalTextOnEscape() const { return _restoreOriginalTextOnEscape; }
  void SetRestoreOriginalTextOnEscape(bool value) { _restoreOriginalTextOnEscape = value; }
  bool shouldActivateOnSelect() const { return _shouldActivateOnSelect; }
  void SetShouldActivateOnSelect(bool value) { _shouldActivateOnSelect = value; }

  Graphic* textComponent() const;
  void SetTextComponent(Graphic* g);
  Graphic* placeholder() const;
  void SetPlaceholder(Graphic* g);

  OnChangeEvent& onValueChanged() { return _onValueChanged; }
  SubmitEvent& onEndEdit() { return _onEndEdit; }
  SubmitEvent& onSubmit() { return _onSubmit; }
  const OnValidateInput& onValidateInput() const { return _onValidateInput; }
  void SetOnValidateInput(OnValidateInput fn) { _onValidateInput = std::move(fn); }

  bool isFocused() const { return _focused; }
  void ActivateInputField();
  void DeactivateInputField();
  int caretPosition() const { return _caret; }
  void SetCaretPosition(int value);
  int selectionAnchorPosition() const { return _caret; }
  int selectionFocusPosition() const { return _selectFocus; }
  void SetSelectionFocusPosition(int value);
  void MoveTextStart(bool shift);
  void MoveTextEnd(bool shift);
  void SelectAll();

  // What the label shows now.
  std::string displayText() const;
  // Writes the label again.
  void ForceLabelUpdate() { UpdateLabel(); }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnTextInput(TextInputEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetTextInternal(const std::string& value, bool sendCallback);
  void EnforceContentType();
  void SetToCustom();
  char32_t Validate(const std::u16string& text, int pos, char32_t ch) const;
  void Append(char32_t ch);
  void Insert(const std::u16string& piece);
  void DeleteSelection();
  void Backspace();
  void ForwardDelete();
  void MoveLeft(bool shift);
  void MoveRight(bool shift);
  void SendOnValueChanged();
  void UpdateLabel();
  int Length() const { return static_cast<int>(_text.size()); }

  std::u16string _text;
  int _characterLimit = 0;
  ContentType _contentType = ContentType::Standard;
  InputType _inputType = InputType::Standard;
  CharacterValidation _characterValidation = CharacterValidation::None;
  LineType _lineType = LineType::SingleLine;
  bool _readOnly = false;
  char32_t _asteriskChar = U'*';
  bool _restoreOriginalTextOnEscape = true;
  bool _shouldActivateOnSelect = true;
  Ref<Graphic> _textComponent;
  Ref<Graphic> _placeholder;
  OnChangeEvent _onValueChanged;
  SubmitEvent _onEndEdit;
  SubmitEvent _onSubmit;
  OnValidateInput _onValidateInput;

  bool _focused = false;
  bool _wasCanceled = false;
  std::u16string _originalText;
  int _caret = 0;        // selection anchor
  int _selectFocus = 0;  // the other end of the selection
};

}  // namespace Engine
