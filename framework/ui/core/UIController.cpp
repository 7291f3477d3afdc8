/*
 * Turns template values into a controller's settings and gives its object a canvas and a canvas
 * group. The parse functions are called by the field setters in DefineBaseFields and share
 * NameOrValue, which accepts a name or an integer and throws a TemplateError for the rest. Awake
 * fills in the components through EnsureComponents, which can be called repeatedly because it only
 * replaces references that are null.
 */
#include "framework/ui/core/UIController.h"

#include <array>
#include <string_view>

#include "framework/ui/core/UIView.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI {

namespace {
// A name's position is its distance from UIBackground, so the order must follow UILayer:
// "UISystem" at index 2 becomes 102. Inserting a name in the middle shifts the values of those
// after it.
constexpr std::array<std::string_view, 10> kLayerNames = {
    "UIBackground", "UIDefault",           "UISystem", "UIFloating", "UIPopupBelowLoading",
    "UILoading",    "UIPopupAboveLoading", "UITips",   "UIGuide",    "UITop"};
constexpr std::array<std::string_view, 5> kMaskNames = {"None", "Transparency", "TransparencyInteractable", "Custom",
                                                        "CustomInteractable"};
constexpr std::array<std::string_view, 4> kCurrencyNames = {"Silver", "Gold", "Strength", "Gem"};

template <std::size_t N>
int NameOrValue(const Engine::Json& v, const std::array<std::string_view, N>& names, int first, const char* what) {
  if (v.is_string()) {
    const auto s = v.get<std::string>();
    for (std::size_t i = 0; i < N; ++i)
      if (names[i] == s) return first + static_cast<int>(i);
    throw Engine::TemplateError(std::string("unknown ") + what + " '" + s + "'");
  }
  if (v.is_number_integer()) {
    const int n = v.get<int>();
    // An integer outside the table falls through to the error below, so the callers' casts only
    // see values that have a name. With first 0 and the five masks, 4 passes and 5 is refused.
    if (n >= first && n < first + static_cast<int>(N)) return n;
  }
  throw Engine::TemplateError(std::string("expected a ") + what + ", got " + v.dump());
}
}  // namespace

UIController::UIController(const UIController& other)
    : ComponentOf(other),
      canvas(other.canvas),
      canvasGroup(other.canvasGroup),
      sortingLayer(other.sortingLayer),
      mask(other.mask),
      alwaysShow(other.alwaysShow),
      hideOtherViewWhenThisOnTop(other.hideOtherViewWhenThisOnTop),
      cacheWhenClosed(other.cacheWhenClosed),
      destroyDelay(other.destroyDelay),
      useOpenAnimation(other.useOpenAnimation),
      useCloseAnimation(other.useCloseAnimation),
      ignoreThisView(other.ignoreThisView),
      onlyOneSubviewDisplayed(other.onlyOneSubviewDisplayed),
      showCurrencyBar(other.showCurrencyBar),
      currencyTypes(other.currencyTypes),
      useLight(other.useLight),
      lightRotation(other.lightRotation) {}  // a clone belongs to no view yet

void UIController::EnsureComponents() {
  Engine::SceneObject* o = sceneObject();
  if (o == nullptr) return;
  if (Engine::IsNull(canvas)) {
    auto* c = o->GetComponent<Engine::Canvas>();
    if (c == nullptr) c = o->AddComponent<Engine::Canvas>();
    canvas = c;
  }
  if (Engine::IsNull(canvasGroup)) {
    auto* g = o->GetComponent<Engine::CanvasGroup>();
    if (g == nullptr) g = o->AddComponent<Engine::CanvasGroup>();
    canvasGroup = g;
  }
}

void UIController::Awake() { EnsureComponents(); }

void UIController::VisitReferences(Engine::ReferenceVisitor& v) {
  v(canvas);
  v(canvasGroup);
}

UILayer UIController::ParseLayer(const Engine::Json& v) {
  return static_cast<UILayer>(NameOrValue(v, kLayerNames, static_cast<int>(UILayer::UIBackground), "sorting layer"));
}

UIMask UIController::ParseMask(const Engine::Json& v) { return static_cast<UIMask>(NameOrValue(v, kMaskNames, 0, "mask kind")); }

std::vector<CurrencyType> UIController::ParseCurrencies(const Engine::Json& v) {
  if (!v.is_array()) throw Engine::TemplateError("expected an array of currencies, got " + v.dump());
  std::vector<CurrencyType> out;
  // Order and duplicates are kept. One bad entry throws before the result is returned, so the
  // field setter leaves currencyTypes as it was.
  for (const auto& x : v) out.push_back(static_cast<CurrencyType>(NameOrValue(x, kCurrencyNames, 0, "currency")));
  return out;
}

}  // namespace ZEL::Core::UI
