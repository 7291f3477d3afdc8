#pragma once
// Gives a canvas and every renderer below it one sorting layer and order,
// so that particle effects and other renderers inside a view draw at the
// view's depth. Applied when the component first becomes active and on
// every change of a property; renderers added later keep their own sorting
// until the next refresh.
#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/core/Component.h"

namespace ZEL::Core::UI::Components {

class UIOrder : public Engine::ComponentOf<UIOrder> {
 public:
  UIOrder() = default;
  UIOrder(const UIOrder& other);

  const std::string& SortingLayerName() const { return _sortingLayerName; }
  // A different value is stored and applied; the same value does nothing.
  void SetSortingLayerName(const std::string& value);
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int value);

  void Refresh();

  // Template values: stored without applying (the template is no scene yet).
  void SetAuthoredLayerName(std::string value) { _sortingLayerName = std::move(value); }
  void SetAuthoredOrder(int value) { _sortingOrder = value; }

 protected:
  void OnEnable() override;

 private:
  std::string _sortingLayerName;
  int _sortingOrder = 0;
  Engine::Ref<Engine::Canvas> _canvas;
  bool _refreshedOnce = false;
};

}  // namespace ZEL::Core::UI::Components
