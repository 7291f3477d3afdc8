#pragma once
// A dropdown: a list of options with one selected (value), shown as a
// caption; a click opens the list built from the template, a click on an
// item selects it and closes the list, a click anywhere else (the blocker)
// or cancel closes it. onValueChanged(value) follows every change that
// notifies.
//
// The template is an object (normally inactive) holding an item: a child
// object with a toggle, under a rect transform (the content). Opening
// clones the template beside it as "Dropdown List" with one "Item i: text"
// per option (the toggle of the selected one on), on its own canvas drawn
// above the dropdown's (same sorting layer, order 30000), and puts a
// full-screen "Blocker" under the root canvas just below it.
//
// Texts: captionString() and each item's text are written into captionText
// and itemText through ControlText (the text element's writer).
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Toggle;
class RectTransform;

// Kept on each item of the template: the parts an item is filled through.
class DropdownItem : public ComponentOf<DropdownItem>, public IPointerEnterHandler, public ICancelHandler {
 public:
  DropdownItem() = default;
  DropdownItem(const DropdownItem&) = default;

  Graphic* text() const;
  void SetText(Graphic* g) { _text = g; }
  Toggle* toggle() const;
  void SetToggle(Toggle* t);
  RectTransform* rectTransform() const;
  // The option text shown by this item.
  const std::string& label() const { return _label; }
  void SetLabel(std::string s) { _label = std::move(s); }

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override {
    v(_text);
    v(_toggle);
  }

 private:
  Ref<Graphic> _text;
  Ref<Toggle> _toggle;
  std::string _label;
};

// The invisible graphic of the blocker: it only catches taps.
class DropdownBlocker : public ComponentOf<DropdownBlocker, Graphic>, public IPointerClickHandler {
 public:
  DropdownBlocker() { SetColor(Color::clear); }
  DropdownBlocker(const DropdownBlocker&) = default;
  void SetOwner(class Dropdown* owner);
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Ref<class Dropdown> _owner;
};

class Dropdown : public ComponentOf<Dropdown, Selectable>,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };
  using DropdownEvent = UIEvent<int>;

  Dropdown() = default;
  // A copy keeps options and settings, not an open list.
  Dropdown(const Dropdown& other);

  const std::vector<OptionData>& options() const { return _options; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();

  int value() const { return _value; }
  // Clamped to the options; nothing happens without options or when equal.
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }

  RectTransform* templateRect() const;
  void SetTemplate(RectTransform* rect);
  Graphic* captionText() const;
  void SetCaptionText(Graphic* g);
  Graphic* itemText() const;
  void SetItemText(Graphic* g) { _itemText = g; _validTemplate = false; }
  // The caption now: the selected option's text ("" without options).
  const std::string& captionString() const { return _caption; }
  std::shared_ptr<Sprite> captionImage() const { return _captionImage; }
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The open list and its items (none while closed).
  SceneObject* dropdownList() const;
  std::vector<DropdownItem*> items() const;

  DropdownEvent& onValueChanged() { return _onValueChanged; }
  const DropdownEvent& onValueChanged() const { return _onValueChanged; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(int value, bool sendCallback);
  bool SetupTemplate();
  void OnSelectItem(Toggle* toggle);
  void DestroyList();

  std::vector<OptionData> _options;
  int _value = 0;
  Ref<RectTransform> _template;
  Ref<Graphic> _captionText;
  Ref<Graphic> _itemText;
  DropdownEvent _onValueChanged;
  std::string _caption;
  std::shared_ptr<Sprite> _captionImage;

  bool _validTemplate = false;
  Ref<SceneObject> _list;
  Ref<SceneObject> _blocker;
  std::vector<Ref<DropdownItem>> _items;
};

}  // namespace Engine
