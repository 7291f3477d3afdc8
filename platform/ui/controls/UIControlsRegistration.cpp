/*
 * Tells the component registry which template fields each UI control accepts and the method
 * registry which of its methods can be called by name. Each field is bound to a function that
 * converts a JSON value and passes it to the control's setter. Selectable controls go through
 * DefineSelectable, which adds their common fields and methods before the control's own are
 * chained on. Values that do not fit an enum, a colour block or an option list are rejected with a
 * TemplateError. State fields such as isOn and value use the silent setters, while the methods
 * registered for them notify.
 */
#include "platform/ui/controls/UIControlsRegistration.h"

#include <initializer_list>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Scrollbar.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

namespace {

// Accepts a name or a number. A name becomes its position in the list, so names must follow the
// enum's values from 0 without gaps: with the transition names, "SpriteSwap" gives 2. Matching is
// exact, including case.
template <class E>
E ReadEnum(const Json& v, std::initializer_list<const char*> names) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    int i = 0;
    for (const char* n : names) {
      if (s == n) return static_cast<E>(i);
      ++i;
    }
    // Lists the accepted names in the error, so a misspelt template value can be corrected from
    // the message alone.
    std::string known;
    for (const char* n : names) known += std::string(known.empty() ? "" : ", ") + n;
    throw TemplateError("unknown value " + v.dump() + " (one of " + known + ")");
  }
  const int i = TemplateValue::Int(v);
  // The cast below accepts any integer, so the range is checked first: four names allow 0 to 3.
  if (i < 0 || i >= static_cast<int>(names.size())) throw TemplateError("value " + v.dump() + " out of range");
  return static_cast<E>(i);
}

// Fields shared by the selectable controls. T is the concrete control, so each function receives
// that type and reaches Selectable's setters through inheritance.
template <class T>
void SelectableFields(ComponentDefinition<T>& d) {
  d.Field("interactable", std::function<void(T&, const Json&, TemplateContext&)>(
                              [](T& s, const Json& v, TemplateContext&) { s.SetInteractable(TemplateValue::Bool(v)); }));
  d.Field("transition", std::function<void(T&, const Json&, TemplateContext&)>([](T& s, const Json& v, TemplateContext&) {
    s.SetTransition(ReadEnum<Selectable::Transition>(v, {"None", "ColorTint", "SpriteSwap", "Animation"}));
  }));
  d.Field("navigation", std::function<void(T&, const Json&, TemplateContext&)>([](T& s, const Json& v, TemplateContext&) {
    Navigation n;
    n.mode = ReadEnum<Navigation::Mode>(v, {"None", "Horizontal", "Vertical", "Automatic", "Explicit"});
    s.SetNavigation(n);
  }));
  d.Field("colors", std::function<void(T&, const Json&, TemplateContext&)>([](T& s, const Json& v, TemplateContext&) {
    if (!v.is_object()) throw TemplateError("expected an object of colours, got " + v.dump());
    // Starts from the current colours, so keys left out of the object keep their values; giving
    // only pressedColor leaves the other colours, the multiplier and the fade as they were.
    ColorBlock b = s.colors();
    for (const auto& [key, value] : v.items()) {
      if (key == "normalColor") b.normalColor = TemplateValue::Colour(value);
      else if (key == "highlightedColor") b.highlightedColor = TemplateValue::Colour(value);
      else if (key == "pressedColor") b.pressedColor = TemplateValue::Colour(value);
      else if (key == "selectedColor") b.selectedColor = TemplateValue::Colour(value);
      else if (key == "disabledColor") b.disabledColor = TemplateValue::Colour(value);
      else if (key == "colorMultiplier") b.colorMultiplier = TemplateValue::Float(value);
      else if (key == "fadeDuration") b.fadeDuration = TemplateValue::Float(value);
      else throw TemplateError("colours have no key '" + key + "'");
    }
    // Applied once after all keys are read, so an active control makes a single transition, and an
    // unknown key throws before any colour has changed.
    s.SetColors(b);
  }));
  // Goes through SetTargetGraphic, which marks the graphic as chosen and so keeps Awake from
  // looking one up.
  d.Reference("targetGraphic", &T::SetTargetGraphic);
}

// The one name serves both registries, so methods are filed under the same component name as the
// fields. The definition is returned for the caller to chain its own fields onto.
template <class T>
ComponentDefinition<T> DefineSelectable(const std::string& name) {
  auto d = ComponentRegistry::Define<T>(name);
  SelectableFields(d);
  // Where T inherits the method, &T::SetInteractable has the type of a Selectable member, so T is
  // spelled out rather than left to the pointer.
  UIMethodRegistry::Register<T, bool>(name, "SetInteractable", &T::SetInteractable);
  UIMethodRegistry::Register<T>(name, "Select", &T::Select);
  return d;
}

// The JSON type follows from the setter's parameter: SetMinValue takes a float, so the value is
// read as a float. References and const are stripped first, so a const std::string& parameter is
// read as a std::string, which lives until the call returns. The setter must not be overloaded, or
// V could not be deduced.
template <class T, class V>
std::function<void(T&, const Json&, TemplateContext&)> Setter(void (T::*fn)(V)) {
  return [fn](T& c, const Json& v, TemplateContext&) { (c.*fn)(TemplateValue::As<std::remove_cvref_t<V>>(v)); };
}

// Applies the same name and number rules as ReadEnum, but as a stored function that runs later,
// with the enum type taken from the setter's parameter.
template <class T, class E>
std::function<void(T&, const Json&, TemplateContext&)> EnumSetter(void (T::*fn)(E), std::initializer_list<const char*> names) {
  // The array behind an initializer_list written in the call is gone once that statement ends,
  // while the returned function runs later, so the pointers are copied. They themselves must point
  // at lasting text, as string literals do.
  std::vector<const char*> list(names);
  return [fn, list](T& c, const Json& v, TemplateContext&) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      // The return leaves the lambda at the first match, so the error below is reached only when
      // no name fits.
      for (std::size_t i = 0; i < list.size(); ++i)
        if (s == list[i]) return (c.*fn)(static_cast<E>(i));
      std::string known;
      for (const char* n : list) known += std::string(known.empty() ? "" : ", ") + n;
      throw TemplateError("unknown value " + v.dump() + " (one of " + known + ")");
    }
    const int i = TemplateValue::Int(v);
    // With the two toggle transition names, 1 means Fade and 2 is rejected.
    if (i < 0 || i >= static_cast<int>(list.size())) throw TemplateError("value " + v.dump() + " out of range");
    (c.*fn)(static_cast<E>(i));
  };
}

}  // namespace

// The strings are the keys and names that templates use, so renaming one breaks the templates that
// contain it, even though the code still compiles.
void RegisterUIControlComponents() {
  ComponentRegistry::Define<EventSystem>("EventSystem")
      .Field("pixelDragThreshold", Setter(&EventSystem::SetPixelDragThreshold))
      .Field("sendNavigationEvents", Setter(&EventSystem::SetSendNavigationEvents));
  // Takes no fields of its own; the definition only makes the name known.
  ComponentRegistry::Define<StandaloneInputModule>("StandaloneInputModule");
  ComponentRegistry::Define<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", Setter(&GraphicRaycaster::SetIgnoreReversedGraphics));

  // UIEventField is given the accessor and not the event, because the event belongs to a control
  // that does not exist yet at registration.
  DefineSelectable<Button>("Button").Field("onClick", UIEventField(&Button::onClick));
  UIMethodRegistry::Register<Button>("Button", "Press", &Button::Press);

  // Not a selectable, so it gets neither the colour and transition fields nor SetInteractable and
  // Select.
  ComponentRegistry::Define<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", Setter(&ToggleGroup::SetAllowSwitchOff));
  // isOn and group may arrive in either order on an active toggle: Set consults a group that is
  // already stored, and SetGroup tells a new group about a toggle that is already on.
  // onValueChanged has a const and a non-const overload, and UIEventField's parameter type selects
  // between them.
  DefineSelectable<Toggle>("Toggle")
      .Field("isOn", Setter(&Toggle::SetIsOnWithoutNotify))
      .Field("toggleTransition", EnumSetter(&Toggle::SetToggleTransition, {"None", "Fade"}))
      .Reference("graphic", &Toggle::SetGraphic)
      .Reference("group", &Toggle::SetGroup)
      .Field("onValueChanged", UIEventField(&Toggle::onValueChanged));
  // Unlike the isOn field, this calls the listeners when the state changes.
  UIMethodRegistry::Register<Toggle, bool>("Toggle", "SetIsOn", &Toggle::SetIsOn);

  // The value is clamped to the limits in force when its setter runs, so minValue and maxValue
  // must reach the slider before it: with the default range of 0 to 1, a value of 5 is stored as
  // 1.
  DefineSelectable<Slider>("Slider")
      .Reference("fillRect", &Slider::SetFillRect)
      .Reference("handleRect", &Slider::SetHandleRect)
      .Field("direction", EnumSetter(&Slider::SetDirection, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}))
      .Field("minValue", Setter(&Slider::SetMinValue))
      .Field("maxValue", Setter(&Slider::SetMaxValue))
      .Field("wholeNumbers", Setter(&Slider::SetWholeNumbers))
      .Field("value", Setter(&Slider::SetValueWithoutNotify))
      .Field("onValueChanged", UIEventField(&Slider::onValueChanged));
  UIMethodRegistry::Register<Slider, float>("Slider", "SetValue", &Slider::SetValue);

  // The direction names match the slider's, but their positions are cast to the enum that
  // Scrollbar::SetDirection takes, so this list has to follow that enum's order.
  DefineSelectable<Scrollbar>("Scrollbar")
      .Reference("handleRect", &Scrollbar::SetHandleRect)
      .Field("direction", EnumSetter(&Scrollbar::SetDirection, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}))
      .Field("value", Setter(&Scrollbar::SetValueWithoutNotify))
      .Field("size", Setter(&Scrollbar::SetSize))
      .Field("numberOfSteps", Setter(&Scrollbar::SetNumberOfSteps))
      .Field("onValueChanged", UIEventField(&Scrollbar::onValueChanged));
  UIMethodRegistry::Register<Scrollbar, float>("Scrollbar", "SetValue", &Scrollbar::SetValue);

  // As a named variable the list keeps its array alive until the function returns, so both
  // visibility fields below can use it.
  const std::initializer_list<const char*> visibility = {"Permanent", "AutoHide", "AutoHideAndExpandViewport"};
  // Other objects, such as the content and the scrollbars, are bound with Reference, while plain
  // values and enums use Field.
  ComponentRegistry::Define<ScrollRect>("ScrollRect")
      .Reference("content", &ScrollRect::SetContent)
      .Reference("viewport", &ScrollRect::SetViewport)
      .Field("horizontal", Setter(&ScrollRect::SetHorizontal))
      .Field("vertical", Setter(&ScrollRect::SetVertical))
      .Field("movementType", EnumSetter(&ScrollRect::SetMovementType, {"Unrestricted", "Elastic", "Clamped"}))
      .Field("elasticity", Setter(&ScrollRect::SetElasticity))
      .Field("inertia", Setter(&ScrollRect::SetInertia))
      .Field("decelerationRate", Setter(&ScrollRect::SetDecelerationRate))
      .Field("scrollSensitivity", Setter(&ScrollRect::SetScrollSensitivity))
      .Reference("horizontalScrollbar", &ScrollRect::SetHorizontalScrollbar)
      .Reference("verticalScrollbar", &ScrollRect::SetVerticalScrollbar)
      .Field("horizontalScrollbarVisibility", EnumSetter(&ScrollRect::SetHorizontalScrollbarVisibility, visibility))
      .Field("verticalScrollbarVisibility", EnumSetter(&ScrollRect::SetVerticalScrollbarVisibility, visibility))
      .Field("onValueChanged", UIEventField(&ScrollRect::onValueChanged));
  UIMethodRegistry::Register<ScrollRect>("ScrollRect", "StopMovement", &ScrollRect::StopMovement);
  // The method takes one number, so float is named as the argument type; StopMovement above takes
  // none and names only the component.
  UIMethodRegistry::Register<ScrollRect, float>("ScrollRect", "SetHorizontalNormalizedPosition",
                                                &ScrollRect::SetHorizontalNormalizedPosition);
  UIMethodRegistry::Register<ScrollRect, float>("ScrollRect", "SetVerticalNormalizedPosition",
                                                &ScrollRect::SetVerticalNormalizedPosition);
  // The direction numbers differ from the slider's: 0 means Vertical here, while 0 on a slider is
  // LeftToRight.
  ComponentRegistry::Define<ListView>("ListView")
      .Reference("scrollRect", &ListView::SetScrollRect)
      .Reference("cellTemplate", &ListView::SetCellTemplate)
      .Reference("lineTemplate", &ListView::SetLineTemplate)
      .Field("direction", EnumSetter(&ListView::SetDirection, {"Vertical", "Horizontal"}))
      .Field("cellsPerLine", Setter(&ListView::SetCellsPerLine))
      .Field("spacing", Setter(&ListView::SetSpacing))
      .Field("cellSpacing", Setter(&ListView::SetCellSpacing))
      .Field("padding", Setter(&ListView::SetPadding))
      .Field("margin", Setter(&ListView::SetMargin));

  // The three type lists share names at different positions, so numbers cannot be carried from one
  // field to another: Password is 7 as contentType and 2 as inputType. Spelling differs as well,
  // with Autocorrected in the first and AutoCorrect in the second.
  DefineSelectable<InputField>("InputField")
      .Field("text", Setter(&InputField::SetTextWithoutNotify))
      .Field("characterLimit", Setter(&InputField::SetCharacterLimit))
      .Field("contentType", EnumSetter(&InputField::SetContentType,
                                       {"Standard", "Autocorrected", "IntegerNumber", "DecimalNumber", "Alphanumeric",
                                        "Name", "EmailAddress", "Password", "Pin", "Custom"}))
      .Field("inputType", EnumSetter(&InputField::SetInputType, {"Standard", "AutoCorrect", "Password"}))
      .Field("characterValidation", EnumSetter(&InputField::SetCharacterValidation,
                                               {"None", "Integer", "Decimal", "Alphanumeric", "Name", "EmailAddress"}))
      .Field("lineType", EnumSetter(&InputField::SetLineType, {"SingleLine", "MultiLineSubmit", "MultiLineNewline"}))
      .Field("readOnly", Setter(&InputField::SetReadOnly))
      .Reference("textComponent", &InputField::SetTextComponent)
      .Reference("placeholder", &InputField::SetPlaceholder)
      .Field("onValueChanged", UIEventField(&InputField::onValueChanged))
      .Field("onEndEdit", UIEventField(&InputField::onEndEdit))
      .Field("onSubmit", UIEventField(&InputField::onSubmit));
  // The argument type is written exactly as the method declares it, reference included. The text
  // field above uses the silent setter instead.
  UIMethodRegistry::Register<InputField, const std::string&>("InputField", "SetText", &InputField::SetText);
  UIMethodRegistry::Register<InputField>("InputField", "ActivateInputField", &InputField::ActivateInputField);
  UIMethodRegistry::Register<InputField>("InputField", "DeactivateInputField", &InputField::DeactivateInputField);

  // An option is either a plain string or an object with a text key, and both forms can be mixed:
  // ["Low", {"text": "High"}] gives the options Low and High.
  DefineSelectable<Dropdown>("Dropdown")
      .Field("options", std::function<void(Dropdown&, const Json&, TemplateContext&)>(
                            [](Dropdown& d, const Json& v, TemplateContext&) {
                              if (!v.is_array()) throw TemplateError("expected a list of options, got " + v.dump());
                              std::vector<Dropdown::OptionData> options;
                              for (const auto& o : v) {
                                if (o.is_object()) {
                                  // Any key other than text is refused, so a misspelt key raises
                                  // an error instead of giving a blank option. An empty object
                                  // passes and becomes an option with empty text.
                                  for (const auto& [key, _] : o.items())
                                    if (key != "text") throw TemplateError("an option has no key '" + key + "'");
                                  options.push_back({o.contains("text") ? TemplateValue::String(o["text"]) : "", nullptr});
                                } else {
                                  options.push_back({TemplateValue::String(o), nullptr});
                                }
                              }
                              // Reached only after the whole list has been read, so a bad entry
                              // throws before the dropdown is touched.
                              d.SetOptions(std::move(options));
                            }))
      .Field("value", Setter(&Dropdown::SetValueWithoutNotify))
      .Reference("template", &Dropdown::SetTemplate)
      .Reference("captionText", &Dropdown::SetCaptionText)
      .Reference("itemText", &Dropdown::SetItemText)
      .Field("onValueChanged", UIEventField(&Dropdown::onValueChanged));
  // Takes the option as an int, while the value field goes through SetValueWithoutNotify.
  UIMethodRegistry::Register<Dropdown, int>("Dropdown", "SetValue", &Dropdown::SetValue);
  UIMethodRegistry::Register<Dropdown>("Dropdown", "Show", &Dropdown::Show);
  UIMethodRegistry::Register<Dropdown>("Dropdown", "Hide", &Dropdown::Hide);
}

}  // namespace Engine
