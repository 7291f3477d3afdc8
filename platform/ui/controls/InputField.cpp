/*
 * Edits a UTF-16 string through a caret and a selection end, and hands it out as UTF-8 to callers,
 * listeners and the label. While the field has focus, OnTextInput passes characters to Append,
 * which filters them, and on to Insert, which replaces the selection, applies the limit, raises
 * the change event and rewrites the label. Text set in code goes through SetTextInternal, which
 * checks the whole string at once. ActivateInputField saves the text, and DeactivateInputField
 * ends the edit and can bring that text back. _caret and _selectFocus must stay between 0 and
 * Length(), because the editing methods index with them unchecked.
 */
#include "platform/ui/controls/InputField.h"

#include <algorithm>

#include "platform/input/Clipboard.h"
#include "platform/ui/Graphic.h"
#include "platform/text/Text.h"

namespace Engine {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Letters: ASCII letters and the letters beyond ASCII (Latin, CJK, ...),
// leaving out the common punctuation and symbol blocks.
bool IsLetter(char32_t c) {
  if (c < 0x80) return IsAsciiLetter(c);
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit in the middle of the
  // accented Latin letters.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
  if (c >= 0xFF3B && c <= 0xFF40) return false;
  if (c >= 0xFF5B && c <= 0xFF65) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;  // private use
  if (c >= 0x1F000) return false;                // emoji and pictographs
  return true;
}
bool IsUpper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool IsLower(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7); }
// Covers ASCII and Latin-1 only, where the two cases lie 32 apart. 0xDF and 0xFF count as lower
// case but have no capital 32 below, so they come back unchanged, as do letters of other scripts.
char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}
char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// Gives one unit, or a surrogate pair for a code point above 0xFFFF, so callers must count the
// result's size against the limit rather than count 1.
std::u16string ToUnits(char32_t cp) {
  std::string utf8;
  Utf16::AppendUtf8(utf8, cp);
  return Utf16::ToUtf16(utf8);
}

// Code points of a UTF-16 text.
std::u32string CodePoints(const std::u16string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
      // surrogate without its partner takes the else branch and passes through as its own value.
      out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(s[i + 1]) - 0xDC00));
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Neither '@' nor '.' is in this list, because Validate has separate rules for them.
const char16_t kEmailSpecial[] = u"!#$%&'*+-/=?^_`{|}~";

}  // namespace

// The focus flag, the cancel flag, the saved text and both caret positions are left to their
// default initializers, so a copy starts unfocused with its caret at 0.
InputField::InputField(const InputField& other)
    : IEventSystemHandler(other),
      ComponentOf<InputField, Selectable>(other),
      IPointerClickHandler(other),
      ISubmitHandler(other),
      ITextInputHandler(other),
      _text(other._text),
      _characterLimit(other._characterLimit),
      _contentType(other._contentType),
      _inputType(other._inputType),
      _characterValidation(other._characterValidation),
      _lineType(other._lineType),
      _readOnly(other._readOnly),
      _asteriskChar(other._asteriskChar),
      _restoreOriginalTextOnEscape(other._restoreOriginalTextOnEscape),
      _shouldActivateOnSelect(other._shouldActivateOnSelect),
      _textComponent(other._textComponent),
      _placeholder(other._placeholder),
      _onValueChanged(other._onValueChanged),
      _onEndEdit(other._onEndEdit),
      _onSubmit(other._onSubmit),
      _onValidateInput(other._onValidateInput) {}

std::string InputField::text() const { return Utf16::ToUtf8(_text); }

Graphic* InputField::textComponent() const { return _textComponent.Get(); }

void InputField::SetTextComponent(Graphic* g) {
  _textComponent = g;
  UpdateLabel();
}

Graphic* InputField::placeholder() const { return _placeholder.Get(); }

void InputField::SetPlaceholder(Graphic* g) {
  _placeholder = g;
  UpdateLabel();
}

// A negative value becomes 0, which means no limit. Text already in the field is not shortened;
// the limit is applied when text is next set or inserted.
void InputField::SetCharacterLimit(int value) {
  _characterLimit = std::max(0, value);
  UpdateLabel();
}

void InputField::SetContentType(ContentType value) {
  _contentType = value;
  EnforceContentType();
}

// An input type chosen by hand may no longer match the preset, so the content type turns to
// Custom. Otherwise the next EnforceContentType, for example from OnEnable, would overwrite the
// choice. The label is rewritten because masking depends on the input type.
void InputField::SetInputType(InputType value) {
  _inputType = value;
  SetToCustom();
  UpdateLabel();
}

void InputField::SetCharacterValidation(CharacterValidation value) {
  _characterValidation = value;
  SetToCustom();
}

void InputField::SetLineType(LineType value) {
  _lineType = value;
  // Standard and Autocorrected leave the line type open, so they survive the change. The other
  // presets force SingleLine and would undo it when enforced again.
  if (_contentType != ContentType::Standard && _contentType != ContentType::Autocorrected) SetToCustom();
}

void InputField::SetAsteriskChar(char32_t value) {
  _asteriskChar = value;
  UpdateLabel();
}

void InputField::SetToCustom() { _contentType = ContentType::Custom; }

// Expands the content type into line type, input type and validation. Custom changes none of them,
// which is what preserves settings made one by one.
void InputField::EnforceContentType() {
  switch (_contentType) {
    case ContentType::Standard:
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::None;
      break;
    case ContentType::Autocorrected:
      _inputType = InputType::AutoCorrect;
      _characterValidation = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::Integer;
      break;
    case ContentType::DecimalNumber:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::Decimal;
      break;
    case ContentType::Alphanumeric:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::Alphanumeric;
      break;
    case ContentType::Name:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::Name;
      break;
    case ContentType::EmailAddress:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Standard;
      _characterValidation = CharacterValidation::EmailAddress;
      break;
    case ContentType::Password:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Password;
      _characterValidation = CharacterValidation::None;
      break;
    case ContentType::Pin:
      _lineType = LineType::SingleLine;
      _inputType = InputType::Password;
      _characterValidation = CharacterValidation::Integer;
      break;
    case ContentType::Custom:
      break;
  }
  UpdateLabel();
}

void InputField::SetTextInternal(const std::string& value, bool sendCallback) {
  std::u16string incoming = Utf16::ToUtf16(value);
  // Zero has to go because it is the value a validator returns for refusal; Append refuses it for
  // typed characters too.
  std::erase(incoming, u'\0');
  if (_lineType == LineType::SingleLine)
    std::erase_if(incoming, [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
  // Setting the same text again raises no event and leaves the caret alone. The comparison uses
  // the cleaned input, before validation and the limit.
  if (incoming == _text) return;
  const int limit = _characterLimit;
  if (_onValidateInput || _characterValidation != CharacterValidation::None) {
    _text.clear();
    // Validate reads the caret to see whether a selection touches the start. Moving both ends to
    // the end of the input stops a stale caret at 0 from letting a minus through in mid-text:
    // "1-2" in an integer field becomes "12".
    _caret = _selectFocus = static_cast<int>(incoming.size());
    for (char32_t c : CodePoints(incoming)) {
      char32_t accepted = _onValidateInput ? _onValidateInput(Utf16::ToUtf8(_text), Length(), c)
                                           : Validate(_text, Length(), c);
      if (accepted == 0) continue;
      const std::u16string units = ToUnits(accepted);
      // Stops at the first character that does not fit instead of skipping it, so the result has
      // no gap at the limit. With limit 3, "ab", a surrogate pair and "c" give "ab", not "abc".
      if (limit > 0 && Length() + static_cast<int>(units.size()) > limit) break;
      _text += units;
    }
  } else if (limit > 0 && static_cast<int>(incoming.size()) > limit) {
    std::size_t cut = static_cast<std::size_t>(limit);
    if (IsLowSurrogate(incoming[cut]) && cut > 0 && IsHighSurrogate(incoming[cut - 1])) --cut;  // keep pairs whole
    _text = incoming.substr(0, cut);
  } else {
    _text = incoming;
  }
  // The new text may be shorter than the old caret position. Clamping comes before the event so
  // that listeners already see valid positions.
  _caret = std::min(_caret, Length());
  _selectFocus = std::min(_selectFocus, Length());
  if (sendCallback) SendOnValueChanged();
  UpdateLabel();
}

// Returns the character to insert, perhaps with its case changed, or 0 to refuse it. pos is where
// it would go in text, which still contains any selection about to be replaced. While enabled() is
// false, characters pass unchanged.
char32_t InputField::Validate(const std::u16string& text, int pos, char32_t ch) const {
  if (_characterValidation == CharacterValidation::None || !enabled()) return ch;
  const int len = static_cast<int>(text.size());
  if (_characterValidation == CharacterValidation::Integer || _characterValidation == CharacterValidation::Decimal) {
    // Nothing may go in front of a leading minus unless the selection covers that minus. With "-5"
    // and the caret at 0, '3' is refused; with the minus selected, '3' is accepted and the text
    // becomes "35".
    const bool cursorBeforeDash = pos == 0 && len > 0 && text[0] == u'-';
    const bool dashInSelection =
        len > 0 && text[0] == u'-' && ((_caret == 0 && _selectFocus > 0) || (_selectFocus == 0 && _caret > 0));
    const bool selectionAtStart = _caret == 0 || _selectFocus == 0;
    if (!cursorBeforeDash || dashInSelection) {
      if (IsDigit(ch)) return ch;
      if (ch == U'-' && (pos == 0 || selectionAtStart)) return ch;
      if (ch == U'.' && _characterValidation == CharacterValidation::Decimal && text.find(u'.') == std::u16string::npos)
        return ch;
    }
  } else if (_characterValidation == CharacterValidation::Alphanumeric) {
    if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
  } else if (_characterValidation == CharacterValidation::Name) {
    const char16_t before = pos > 0 && pos <= len ? text[static_cast<std::size_t>(pos - 1)] : u'\0';
    const char16_t after = pos < len ? text[static_cast<std::size_t>(pos)] : u'\0';
    if (IsLetter(ch)) {
      // Capitalizes the first letter of each word: "anna" becomes "Anna". The next line lowers
      // capitals inside a word, but one after an apostrophe stays, so "O'Neil" is kept while
      // "McDonald" becomes "Mcdonald".
      if (IsLower(ch) && (pos == 0 || before == u' ')) return ToUpper(ch);
      if (IsUpper(ch) && pos > 0 && before != u' ' && before != u'\'') return ToLower(ch);
      return ch;
    }
    // Keeps spaces and apostrophes from standing next to each other, looking at both neighbours of
    // the insertion point. The position tests keep the text's edges from counting as separators.
    const bool besideSeparator = (pos > 0 && (before == u' ' || before == u'\'')) || (pos < len && (after == u' ' || after == u'\''));
    if (ch == U'\'' && text.find(u'\'') == std::u16string::npos && !besideSeparator) return ch;
    if (ch == U' ' && pos != 0 && !besideSeparator) return ch;
  } else if (_characterValidation == CharacterValidation::EmailAddress) {
    if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
    if (ch == U'@' && text.find(u'@') == std::u16string::npos) return ch;
    if (ch < 0x80 && std::u16string_view(kEmailSpecial).find(static_cast<char16_t>(ch)) != std::u16string_view::npos)
      return ch;
    if (ch == U'.') {
      // The clamps keep both indexes inside the text. At the end of "a." pos is 2 and is clamped
      // to 1, which finds the dot and refuses a second one.
      const char16_t last = len > 0 ? text[static_cast<std::size_t>(std::clamp(pos, 0, len - 1))] : u' ';
      const char16_t next = len > 0 ? text[static_cast<std::size_t>(std::clamp(pos + 1, 0, len - 1))] : u'\n';
      if (last != u'.' && next != u'.') return ch;
    }
  }
  return 0;
}

void InputField::SendOnValueChanged() { _onValueChanged.Invoke(text()); }

std::string InputField::displayText() const {
  if (_inputType != InputType::Password) return text();
  std::string out;
  // Counts code points, not units, so a character stored as a surrogate pair shows a single
  // asterisk.
  const std::size_t n = CodePoints(_text).size();
  for (std::size_t i = 0; i < n; ++i) Utf16::AppendUtf8(out, _asteriskChar);
  return out;
}

void InputField::UpdateLabel() {
  ControlText::Write(textComponent(), displayText());
  if (Graphic* p = placeholder()) p->SetEnabled(_text.empty());
}

// ---- focus

void InputField::ActivateInputField() {
  // A press, a selection, a click and a submit can all lead here. Returning when already focused
  // keeps later calls from replacing the saved text or moving the caret during an edit.
  if (_focused || !IsActive() || !IsInteractable()) return;
  _focused = true;
  _wasCanceled = false;
  _originalText = _text;
  _caret = _selectFocus = Length();
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  // Makes onEndEdit fire once per focus: after Return has finished the field, a later deselect or
  // disable finds it unfocused and does nothing.
  if (!_focused) return;
  // If "abc" was edited to "abcd", Escape raises onValueChanged with "abc" before onEndEdit
  // receives the same text.
  if (_wasCanceled && _restoreOriginalTextOnEscape && _text != _originalText) {
    _text = _originalText;
    _caret = _selectFocus = std::min(_caret, Length());
    SendOnValueChanged();
  }
  _wasCanceled = false;
  // Cleared before onEndEdit, so a listener that deactivates the field again returns at once
  // instead of recursing.
  _focused = false;
  _caret = _selectFocus = std::min(_selectFocus, Length());
  _onEndEdit.Invoke(text());
  UpdateLabel();
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  Selectable::OnPointerDown(eventData);
  ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  if (_shouldActivateOnSelect) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

// Only gives focus. The onSubmit event is raised by the Return key in OnTextInput.
void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  if (!_focused) ActivateInputField();
}

// Brings the settings derived from the content type back in line and writes the label.
void InputField::OnEnable() {
  Selectable::OnEnable();
  EnforceContentType();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

// ---- editing

void InputField::SetCaretPosition(int value) { _caret = _selectFocus = std::clamp(value, 0, Length()); }

void InputField::SetSelectionFocusPosition(int value) { _selectFocus = std::clamp(value, 0, Length()); }

void InputField::MoveTextStart(bool shift) {
  if (shift) {
    _selectFocus = 0;
  } else {
    _caret = _selectFocus = 0;
  }
}

void InputField::MoveTextEnd(bool shift) {
  if (shift) {
    _selectFocus = Length();
  } else {
    _caret = _selectFocus = Length();
  }
}

// The anchor goes to the end and the moving end to 0, so caretPosition() reports the length, and
// finishing the edit now leaves the caret at 0.
void InputField::SelectAll() {
  _caret = Length();
  _selectFocus = 0;
}

// Neither notifies nor rewrites the label; callers do that after their whole edit. Both ends meet
// at the left edge, which Insert then uses as its insertion point.
void InputField::DeleteSelection() {
  if (_caret == _selectFocus) return;
  const int lo = std::min(_caret, _selectFocus);
  const int hi = std::max(_caret, _selectFocus);
  _text.erase(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo));
  _caret = _selectFocus = lo;
}

void InputField::Insert(const std::u16string& piece) {
  if (_readOnly) return;
  DeleteSelection();
  // Checked after the selection is gone, so replaced units make room: with limit 5 and "lo"
  // selected in "hello", inserting "p" gives 3 + 1 units and "help". A piece goes in whole or not
  // at all, which keeps surrogate pairs together.
  if (_characterLimit > 0 && Length() + static_cast<int>(piece.size()) > _characterLimit) {
    UpdateLabel();
    return;
  }
  _text.insert(static_cast<std::size_t>(_caret), piece);
  _caret = _selectFocus = _caret + static_cast<int>(piece.size());
  SendOnValueChanged();
  UpdateLabel();
}

void InputField::Append(char32_t ch) {
  if (_readOnly || ch == 0 || ch == 0x7F) return;
  // Done before the line type test, so a carriage return follows the same rule as a newline.
  if (ch == U'\r') ch = U'\n';
  if ((ch == U'\n' || ch == U'\t') && _lineType != LineType::MultiLineNewline) return;
  if (_onValidateInput) {
    // The left end of the selection is where Insert will put the character, whichever way the
    // selection was made.
    ch = _onValidateInput(text(), std::min(_caret, _selectFocus), ch);
  } else if (_characterValidation != CharacterValidation::None) {
    ch = Validate(_text, std::min(_caret, _selectFocus), ch);
  }
  if (ch == 0) return;
  Insert(ToUnits(ch));
}

void InputField::Backspace() {
  if (_readOnly) return;
  if (_caret != _selectFocus) {
    DeleteSelection();
  } else if (_caret > 0) {
    int n = 1;
    // Removes both halves of a surrogate pair, since deleting one would leave an invalid unit
    // behind. The test for 2 keeps the second index from going below 0.
    if (_caret >= 2 && IsLowSurrogate(_text[static_cast<std::size_t>(_caret - 1)]) &&
        IsHighSurrogate(_text[static_cast<std::size_t>(_caret - 2)]))
      n = 2;
    _text.erase(static_cast<std::size_t>(_caret - n), static_cast<std::size_t>(n));
    _caret = _selectFocus = _caret - n;
  } else {
    return;
  }
  SendOnValueChanged();
  UpdateLabel();
}

void InputField::ForwardDelete() {
  if (_readOnly) return;
  if (_caret != _selectFocus) {
    DeleteSelection();
  } else if (_caret < Length()) {
    int n = 1;
    if (_caret + 1 < Length() && IsHighSurrogate(_text[static_cast<std::size_t>(_caret)]) &&
        IsLowSurrogate(_text[static_cast<std::size_t>(_caret + 1)]))
      n = 2;
    // The caret stays put, as the removed units lie to its right.
    _text.erase(static_cast<std::size_t>(_caret), static_cast<std::size_t>(n));
  } else {
    return;
  }
  SendOnValueChanged();
  UpdateLabel();
}

void InputField::MoveLeft(bool shift) {
  // Without shift, a selection collapses to its near edge instead of moving: with units 1 to 3
  // selected, Left ends at 1 and MoveRight at 3.
  if (_caret != _selectFocus && !shift) {
    _caret = _selectFocus = std::min(_caret, _selectFocus);
    return;
  }
  int p = _selectFocus;
  if (p > 0) {
    --p;
    // Steps over a whole surrogate pair. In "a", pair, "b", moving left from 3 reaches 2, the
    // pair's second half, and goes on to 1. MoveRight does the reverse, from 1 to 3.
    if (p > 0 && IsLowSurrogate(_text[static_cast<std::size_t>(p)]) && IsHighSurrogate(_text[static_cast<std::size_t>(p - 1)])) --p;
  }
  _selectFocus = p;
  if (!shift) _caret = p;
}

void InputField::MoveRight(bool shift) {
  if (_caret != _selectFocus && !shift) {
    _caret = _selectFocus = std::max(_caret, _selectFocus);
    return;
  }
  int p = _selectFocus;
  if (p < Length()) {
    ++p;
    if (p < Length() && IsLowSurrogate(_text[static_cast<std::size_t>(p)]) && IsHighSurrogate(_text[static_cast<std::size_t>(p - 1)])) ++p;
  }
  _selectFocus = p;
  if (!shift) _caret = p;
}

void InputField::OnTextInput(TextInputEventData& eventData) {
  // Returns without calling Use(), unlike a focused field, which uses the event even when the key
  // changed nothing.
  if (!_focused) return;
  using Key = TextInputEventData::Key;
  switch (eventData.key()) {
    case Key::None:
      for (char32_t c : CodePoints(Utf16::ToUtf16(eventData.text()))) Append(c);
      break;
    case Key::Backspace: Backspace(); break;
    case Key::Delete: ForwardDelete(); break;
    case Key::Left: MoveLeft(false); break;
    case Key::Right: MoveRight(false); break;
    case Key::Home: MoveTextStart(false); break;
    case Key::End: MoveTextEnd(false); break;
    case Key::Return:
    case Key::KeypadEnter:
      // Only MultiLineNewline takes Return as text; MultiLineSubmit finishes just as a single-line
      // field does.
      if (_lineType == LineType::MultiLineNewline) {
        Append(U'\n');
      } else {
        _onSubmit.Invoke(text());
        DeactivateInputField();
      }
      break;
    case Key::Escape:
      // Must be set before the call, which reads the flag to decide on restoring the text and then
      // clears it.
      _wasCanceled = true;
      DeactivateInputField();
      break;
    case Key::Tab:
      break;
    case Key::Copy:
    case Key::Cut: {
      // A password is never put on the clipboard.
      if (_caret == _selectFocus || _inputType == InputType::Password) break;
      const int lo = std::min(_caret, _selectFocus), hi = std::max(_caret, _selectFocus);
      Clipboard::SetText(Utf16::ToUtf8(_text.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo))));
      // With a selection present, Backspace removes just that selection and also raises the change
      // event and updates the label. A read-only field still copies.
      if (eventData.key() == Key::Cut && !_readOnly) Backspace();
      break;
    }
    case Key::Paste:
      // Each character is checked and inserted by itself, so refused ones drop out and each
      // inserted one raises onValueChanged. Pasting "1a2" into an empty integer field gives "12"
      // and two events.
      for (char32_t c : CodePoints(Utf16::ToUtf16(Clipboard::GetText()))) Append(c);
      break;
    case Key::SelectAll:
      SelectAll();
      break;
  }
  eventData.Use();
}

void InputField::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  v(_textComponent);
  v(_placeholder);
  _onValueChanged.VisitReferences(v);
  _onEndEdit.VisitReferences(v);
  _onSubmit.VisitReferences(v);
}

}  // namespace Engine
