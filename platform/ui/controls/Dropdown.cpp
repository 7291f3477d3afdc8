/*
 * Keeps a list of options with one selected index and opens a temporary list to choose from. Show
 * checks the template once, clones it, adds a row per option and puts a blocker behind the list. A
 * row's toggle reports to OnSelectItem, which sets the value and closes the list, while the
 * blocker and cancel go straight to Hide. The list, blocker and rows exist only while open, and
 * DestroyList is the one place that drops them. Changing the template or item text makes the next
 * Show check the template again.
 */
#include "platform/ui/controls/Dropdown.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/controls/Toggle.h"

namespace Engine {

namespace {
// The blocker uses one less, 29999, so it covers ordinary content but stays behind the list.
constexpr int kListSortingOrder = 30000;
}  // namespace

// ---------------------------------------------------------------------------
// Items and blocker

Graphic* DropdownItem::text() const { return _text.Get(); }
Toggle* DropdownItem::toggle() const { return _toggle.Get(); }
void DropdownItem::SetToggle(Toggle* t) { _toggle = t; }
RectTransform* DropdownItem::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void DropdownItem::OnPointerEnter(PointerEventData& eventData) {
  // Hovering moves the selection to the row, so a following submit or cancel is sent to that row.
  if (eventData.eventSystem() != nullptr && sceneObject() != nullptr)
    eventData.eventSystem()->SetSelectedSceneObject(sceneObject(), eventData);
}

void DropdownItem::OnCancel(BaseEventData&) {
  if (sceneObject() == nullptr) return;
  // The dropdown is looked up through the row's parents, so this works when the list, which is
  // cloned beside the template, lies below the dropdown.
  if (auto* d = sceneObject()->GetComponentInParent<Dropdown>()) d->Hide();
}

void DropdownBlocker::SetOwner(Dropdown* owner) { _owner = owner; }

void DropdownBlocker::OnPointerClick(PointerEventData&) {
  if (Dropdown* d = _owner.Get()) d->Hide();
}

// ---------------------------------------------------------------------------
// Dropdown

Dropdown::Dropdown(const Dropdown& other)
    : IEventSystemHandler(other),
      ComponentOf<Dropdown, Selectable>(other),
      IPointerClickHandler(other),
      ISubmitHandler(other),
      ICancelHandler(other),
      _options(other._options),
      _value(other._value),
      _template(other._template),
      _captionText(other._captionText),
      _itemText(other._itemText),
      _onValueChanged(other._onValueChanged),
      _caption(other._caption),
      _captionImage(other._captionImage) {}

RectTransform* Dropdown::templateRect() const { return _template.Get(); }

void Dropdown::SetTemplate(RectTransform* rect) {
  _template = rect;
  // Forces SetupTemplate to run on the next Show, as the new template may lack the needed parts.
  _validTemplate = false;
}

Graphic* Dropdown::captionText() const { return _captionText.Get(); }

void Dropdown::SetCaptionText(Graphic* g) {
  _captionText = g;
  RefreshShownValue();
}

Graphic* Dropdown::itemText() const { return _itemText.Get(); }

void Dropdown::SetOptions(std::vector<OptionData> options) {
  // The selected index is left as it was. If it is now past the end, the caption becomes empty.
  _options = std::move(options);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) _options.push_back(OptionData{t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  _options.insert(_options.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  _options.clear();
  // Goes back to the first index without notifying listeners.
  _value = 0;
  RefreshShownValue();
}

void Dropdown::Set(int value, bool sendCallback) {
  if (_options.empty() || value == _value) return;
  // With 3 options, 7 becomes 2 and -1 becomes 0. The empty case has already returned, so the
  // upper bound is at least 0.
  _value = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
  // The caption is updated before the callback, so listeners already see the new text.
  RefreshShownValue();
  if (sendCallback) _onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
  // Stays empty when the index has no option, which clears both the caption text and the image.
  OptionData data;
  if (!_options.empty() && _value >= 0 && _value < static_cast<int>(_options.size()))
    data = _options[static_cast<std::size_t>(_value)];
  _caption = data.text;
  _captionImage = data.image;
  ControlText::Write(captionText(), _caption);
}

bool Dropdown::IsExpanded() const { return _list.Get() != nullptr; }

SceneObject* Dropdown::dropdownList() const { return _list.Get(); }

std::vector<DropdownItem*> Dropdown::items() const {
  std::vector<DropdownItem*> out;
  for (const auto& w : _items)
    if (auto* i = w.Get()) out.push_back(i);
  return out;
}

// Checks everything before changing anything: a template with a fault is reported and left as it
// was. On success the item, canvas, raycaster and canvas group are in place and the template is
// hidden.
bool Dropdown::SetupTemplate() {
  _validTemplate = false;
  RectTransform* tpl = templateRect();
  if (tpl == nullptr) {
    Debug::LogError("The dropdown template is not assigned. The template needs to be assigned and must have a child "
                    "object with a Toggle component serving as the item.",
                    this);
    return false;
  }
  SceneObject* tplObj = tpl->sceneObject();
  Toggle* itemToggle = nullptr;
  for (Toggle* t : tplObj->GetComponentsInChildren<Toggle>(true)) {
    // A toggle on the template object itself does not count as the item, because the rows need a
    // parent inside the list.
    if (t->sceneObject() != tplObj) {
      itemToggle = t;
      break;
    }
  }
  // The first failing test gives the message. The item text is optional and is checked only when
  // assigned.
  const char* fault = nullptr;
  if (itemToggle == nullptr) {
    fault = "The dropdown template is not valid. The template must have a child object with a Toggle component serving "
            "as the item.";
  } else if (dynamic_cast<RectTransform*>(itemToggle->transform()->parent()) == nullptr) {
    fault = "The dropdown template is not valid. The child object with a Toggle component (the item) must have a "
            "RectTransform on its parent.";
  } else if (Graphic* it = itemText(); it != nullptr && !it->transform()->IsChildOf(itemToggle->transform())) {
    fault = "The dropdown template is not valid. The Item Text must be on the item object or children of it.";
  }
  if (fault != nullptr) {
    Debug::LogError(fault, this);
    return false;
  }
  SceneObject* itemObj = itemToggle->sceneObject();
  auto* item = itemObj->GetComponent<DropdownItem>();
  // Existing components are reused here and below, so running the setup again does not add a
  // second one.
  if (item == nullptr) item = itemObj->AddComponent<DropdownItem>();
  item->SetText(itemText());
  item->SetToggle(itemToggle);
  auto* canvas = tplObj->GetComponent<Canvas>();
  if (canvas == nullptr) canvas = tplObj->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kListSortingOrder);
  if (tplObj->GetComponent<GraphicRaycaster>() == nullptr) tplObj->AddComponent<GraphicRaycaster>();
  if (tplObj->GetComponent<CanvasGroup>() == nullptr) tplObj->AddComponent<CanvasGroup>();
  tplObj->SetActive(false);
  _validTemplate = true;
  return true;
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || IsExpanded()) return;
  const Canvas* own = sceneObject()->GetComponentInParent<Canvas>();
  if (own == nullptr) {
    Debug::LogError("A dropdown needs a canvas above it to open its list.", this);
    return;
  }
  Canvas* root = own->rootCanvas();
  // The result of a successful check is kept, so later openings skip it.
  if (!_validTemplate && !SetupTemplate()) return;
  RectTransform* tpl = templateRect();
  SceneObject* tplObj = tpl->sceneObject();
  // Active only while it is cloned and measured. The early return below and the end of the method
  // both switch it off again.
  tplObj->SetActive(true);

  auto list = Instantiate(*tplObj, tpl->parent(), false);
  list->SetName("Dropdown List");
  list->SetActive(true);
  if (auto* c = list->GetComponent<Canvas>()) {
    c->SetSortingLayerID(own->renderedSortingLayerID());
    c->SetSortingOrder(kListSortingOrder);
  }
  // Stored before the content is looked up, so that DestroyList can remove the clone if that
  // fails.
  _list = list;
  auto* itemTemplate = list->GetComponentInChildren<DropdownItem>(true);
  RectTransform* itemRt = itemTemplate != nullptr ? itemTemplate->rectTransform() : nullptr;
  RectTransform* content = itemRt != nullptr ? itemRt->parentRectTransform() : nullptr;
  if (content == nullptr) {
    tplObj->SetActive(false);
    DestroyList();
    return;
  }
  itemTemplate->sceneObject()->SetActive(true);
  const Rect contentRect = content->rect();
  const Rect itemRect = itemRt->rect();
  const Vector2 itemLocal{itemRt->localPosition().x, itemRt->localPosition().y};
  // The margins between the sample item and the content's edges. For a content reaching from y -28
  // to 0 and a 20 high item centred at -14, offsetMin.y is -10 + 28 - 14 = 4 and offsetMax.y is 10
  // - 0 - 14 = -4.
  const Vector2 offsetMin = itemRect.min() - contentRect.min() + itemLocal;
  const Vector2 offsetMax = itemRect.max() - contentRect.max() + itemLocal;
  const Vector2 itemSize = itemRect.size();

  _items.clear();
  Ref<Dropdown> self = this;
  for (std::size_t i = 0; i < _options.size(); ++i) {
    const OptionData& data = _options[i];
    auto itemObj = Instantiate(*itemTemplate->sceneObject(), content, false);
    itemObj->SetName("Item " + std::to_string(i) + (data.text.empty() ? std::string() : ": " + data.text));
    itemObj->SetActive(true);
    auto* di = itemObj->GetComponent<DropdownItem>();
    di->SetLabel(data.text);
    ControlText::Write(di->text(), data.text);
    if (Toggle* t = di->toggle()) {
      // Set silently and before the listener is added, so filling the list does not count as a
      // choice.
      t->SetIsOnWithoutNotify(static_cast<int>(i) == _value);
      Ref<Toggle> toggle = t;
      // Captures references rather than raw pointers and tests both, as the dropdown or the toggle
      // may be gone when the event fires.
      t->onValueChanged().AddListener([self, toggle](bool) {
        Dropdown* d = self.Get();
        Toggle* tg = toggle.Get();
        if (d != nullptr && tg != nullptr) d->OnSelectItem(tg);
      });
    }
    _items.push_back(di);
  }

  const int n = static_cast<int>(_items.size());
  Vector2 sizeDelta = content->sizeDelta();
  // Room for all rows plus both margins: with 5 rows of 20 and the margins 4 and -4, the height is
  // 100 + 4 + 4 = 108.
  sizeDelta.y = itemSize.y * static_cast<float>(n) + offsetMin.y - offsetMax.y;
  content->SetSizeDelta(sizeDelta);
  if (auto* listRt = dynamic_cast<RectTransform*>(list->transform())) {
    // Shrinks a list that is taller than its content: 150 against 108 removes 42. Longer content
    // leaves the list's size alone.
    const float extra = listRt->rect().height - content->rect().height;
    if (extra > 0.0f) listRt->SetSizeDelta(Vector2{listRt->sizeDelta().x, listRt->sizeDelta().y - extra});
  }
  for (int i = 0; i < n; ++i) {
    RectTransform* r = _items[static_cast<std::size_t>(i)]->rectTransform();
    // Anchored to the content's bottom edge, so the position below is measured upwards from there.
    r->SetAnchorMin(Vector2{r->anchorMin().x, 0.0f});
    r->SetAnchorMax(Vector2{r->anchorMax().x, 0.0f});
    // Row 0 is at the top. With 5 rows of 20, margin 4 and pivot 0.5 it sits at 4 + 80 + 10 = 94,
    // so its top edge is at 104, 4 below the content's top.
    r->SetAnchoredPosition(Vector2{r->anchoredPosition().x, offsetMin.y + itemSize.y * static_cast<float>(n - 1 - i) +
                                                                 itemSize.y * r->pivot().y});
    r->SetSizeDelta(Vector2{r->sizeDelta().x, itemSize.y});
  }
  tplObj->SetActive(false);
  // The sample item was only the source for the rows and would otherwise show as an extra one.
  itemTemplate->sceneObject()->SetActive(false);

  // The blocker: everything outside the list closes it.
  auto blocker = SceneObject::Create("Blocker");
  blocker->SetLayer(sceneObject()->layer());
  auto* brt = blocker->AddComponent<RectTransform>();
  blocker->SetParent(root->sceneObject(), false);
  // Anchors from zero to one with no size delta stretch the blocker over the whole root canvas.
  brt->SetAnchorMin(Vector2::zero);
  brt->SetAnchorMax(Vector2::one);
  brt->SetSizeDelta(Vector2::zero);
  brt->SetAnchoredPosition(Vector2::zero);
  auto* bc = blocker->AddComponent<Canvas>();
  bc->SetOverrideSorting(true);
  bc->SetSortingLayerID(own->renderedSortingLayerID());
  bc->SetSortingOrder(kListSortingOrder - 1);
  blocker->AddComponent<GraphicRaycaster>();
  blocker->AddComponent<DropdownBlocker>()->SetOwner(this);
  _blocker = blocker;
}

void Dropdown::DestroyList() {
  if (SceneObject* list = _list.Get()) {
    // Switched off before being destroyed, so it stops taking raycasts at once, whenever the
    // destruction takes effect.
    list->SetActive(false);
    Object::Destroy(list);
  }
  if (SceneObject* blocker = _blocker.Get()) {
    blocker->SetActive(false);
    Object::Destroy(blocker);
  }
  _list.Reset();
  _blocker.Reset();
  _items.clear();
}

void Dropdown::Hide() {
  if (!IsExpanded() && _blocker.Get() == nullptr) return;
  DestroyList();
  // Gives the selection back to the dropdown, since it may have been on a row that is now gone.
  if (IsActive()) Select();
}

void Dropdown::OnSelectItem(Toggle* toggle) {
  // Clicking the row that is already selected turns its toggle off. Turning it on again calls this
  // method a second time, and that inner call selects and closes, so the outer one then stops at
  // the next test.
  if (!toggle->isOn()) toggle->SetIsOn(true);  // reports again, on
  if (!IsExpanded()) return;
  int index = -1;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    DropdownItem* di = _items[i].Get();
    if (di != nullptr && di->toggle() == toggle) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return;
  // Set before closing, so listeners run while the list is still open. Choosing the current value
  // notifies nobody but still closes the list.
  SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::Awake() {
  Selectable::Awake();
  // Hides the template at the start, even if the list is never opened.
  if (RectTransform* tpl = templateRect()) tpl->sceneObject()->SetActive(false);
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // Uses DestroyList instead of Hide, so a dropdown being disabled does not select itself.
  DestroyList();
  Selectable::OnDisable();
}

void Dropdown::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  v(_template);
  v(_captionText);
  v(_itemText);
  _onValueChanged.VisitReferences(v);
}

}  // namespace Engine
