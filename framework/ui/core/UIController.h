#pragma once
// The component on the root of every view template: the references to the
// screen's elements (in a subclass per view) and the authored settings that
// steer the view manager.
//
//   class AlertViewController : public Engine::ComponentOf<AlertViewController, UIController> { ... };
//   UIController::Define<AlertViewController>("AlertViewController").Reference("btnConfirm", ...);
//
// canvas and canvasGroup are found or added on the same object when the
// controller wakes up (or when the view takes it), unless the template names
// them.
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UILayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/math/Math.h"

namespace ZEL::Core::UI {

class UIView;

class UIController : public Engine::ComponentOf<UIController> {
 public:
  UIController() = default;
  UIController(const UIController& other);

  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  UILayer sortingLayer = UILayer::UIDefault;
  UIMask mask = UIMask::None;
  bool alwaysShow = false;
  bool hideOtherViewWhenThisOnTop = false;
  bool cacheWhenClosed = false;
  float destroyDelay = 5.0f;
  bool useOpenAnimation = false;
  bool useCloseAnimation = false;
  bool ignoreThisView = false;
  bool onlyOneSubviewDisplayed = false;
  bool showCurrencyBar = false;  // read by a currency bar; the manager shows none itself
  std::vector<CurrencyType> currencyTypes;
  bool useLight = false;
  Engine::Vector3 lightRotation{0.0f, 0.0f, 0.0f};

  // Finds or adds the canvas and the canvas group when they are not set.
  void EnsureComponents();

  // The view whose template this controller is on (none on templates).
  std::shared_ptr<UIView> View() const { return _view; }

  void VisitReferences(Engine::ReferenceVisitor& v) override;

  // Defines a controller type for templates with the fields of the base;
  // a subclass adds its own element references to the returned definition.
  template <class T>
  static Engine::ComponentDefinition<T> Define(const std::string& name) {
    auto def = Engine::ComponentRegistry::Define<T>(name);
    DefineBaseFields(def);
    return def;
  }
  template <class T>
  static void DefineBaseFields(Engine::ComponentDefinition<T>& def) {
    using Json = Engine::Json;
    using Ctx = Engine::TemplateContext;
    def.Reference("canvas", &T::canvas)
        .Reference("canvasGroup", &T::canvasGroup)
        .Field("sortingLayer", std::function<void(T&, const Json&, Ctx&)>([](T& c, const Json& v, Ctx&) {
                 c.sortingLayer = ParseLayer(v);
               }))
        .Field("mask", std::function<void(T&, const Json&, Ctx&)>([](T& c, const Json& v, Ctx&) { c.mask = ParseMask(v); }))
        .Field("alwaysShow", &T::alwaysShow)
        .Field("hideOtherViewWhenThisOnTop", &T::hideOtherViewWhenThisOnTop)
        .Field("cacheWhenClosed", &T::cacheWhenClosed)
        .Field("destroyDelay", &T::destroyDelay)
        .Field("useOpenAnimation", &T::useOpenAnimation)
        .Field("useCloseAnimation", &T::useCloseAnimation)
        .Field("ignoreThisView", &T::ignoreThisView)
        .Field("onlyOneSubviewDisplayed", &T::onlyOneSubviewDisplayed)
        .Field("showCurrencyBar", &T::showCurrencyBar)
        .Field("currencyTypes", std::function<void(T&, const Json&, Ctx&)>([](T& c, const Json& v, Ctx&) {
                 c.currencyTypes = ParseCurrencies(v);
               }))
        .Field("useLight", &T::useLight)
        .Field("lightRotation", &T::lightRotation);
  }

  // Template values: a layer by name ("UIPopupBelowLoading") or value
  // (100..109), a mask by name ("CustomInteractable") or value (0..4).
  // Others are a TemplateError.
  static UILayer ParseLayer(const Engine::Json& v);
  static UIMask ParseMask(const Engine::Json& v);
  static std::vector<CurrencyType> ParseCurrencies(const Engine::Json& v);

 protected:
  void Awake() override;

 private:
  friend class UIView;
  // Keeps the view's behaviour object alive exactly as long as its scene
  // object: set by the view's Init, dropped with the controller (at the
  // end of the frame in which it was destroyed, never while a hook runs).
  std::shared_ptr<UIView> _view;
};

}  // namespace ZEL::Core::UI
