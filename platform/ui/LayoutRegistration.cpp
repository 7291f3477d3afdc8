// Template names and fields of the layout components.
#include "platform/ui/LayoutRegistration.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// Binds the names used in view templates to C++ code: each Define ties a component name to a type,
// and each chained Field ties a value name to the setter that receives it. Templates refer to the
// strings, so changing one breaks the templates that use it, while a renamed setter only needs its
// pointer updated here.
void RegisterLayoutComponents() {
  // The last two fields bind setters of the base Transform, so scale and rotation are set under
  // the same template name as the anchors.
  ComponentRegistry::Define<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::SetAnchorMin)
      .Field("anchorMax", &RectTransform::SetAnchorMax)
      .Field("pivot", &RectTransform::SetPivot)
      .Field("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Field("anchoredPosition3D", &RectTransform::SetAnchoredPosition3D)
      .Field("sizeDelta", &RectTransform::SetSizeDelta)
      .Field("offsetMin", &RectTransform::SetOffsetMin)
      .Field("offsetMax", &RectTransform::SetOffsetMax)
      .Field("localScale", &Transform::SetLocalScale)
      .Field("localEulerAngles", &Transform::SetLocalEulerAngles);
  ComponentRegistry::Define<Canvas>("Canvas")
      .Field("renderMode", &Canvas::SetRenderMode)
      .Field("planeDistance", &Canvas::SetPlaneDistance)
      .Field("sortingLayerID", &Canvas::SetSortingLayerID)
      .Field("sortingLayerName", std::function<void(Canvas&, const Json&, TemplateContext&)>(
                                     [](Canvas& c, const Json& v, TemplateContext&) {
                                       // The value arrives as Json and is turned into a string
                                       // before the setter runs; the context is not needed. The
                                       // other fields pass a member pointer instead.
                                       c.SetSortingLayerName(TemplateValue::String(v));
                                     }))
      .Field("sortingOrder", &Canvas::SetSortingOrder)
      .Field("overrideSorting", &Canvas::SetOverrideSorting);
  ComponentRegistry::Define<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::SetUiScaleMode)
      .Field("referenceResolution", &CanvasScaler::SetReferenceResolution)
      .Field("screenMatchMode", &CanvasScaler::SetScreenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::SetReferencePixelsPerUnit);
  ComponentRegistry::Define<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::SetAlpha)
      .Field("interactable", &CanvasGroup::SetInteractable)
      .Field("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups);
  // Only the setters chained here are bound by this definition, so a further camera property needs
  // its own Field line.
  ComponentRegistry::Define<Camera>("Camera")
      .Field("clearFlags", &Camera::SetClearFlags)
      .Field("backgroundColor", &Camera::SetBackgroundColor)
      .Field("cullingMask", &Camera::SetCullingMask)
      .Field("depth", &Camera::SetDepth)
      .Field("orthographic", &Camera::SetOrthographic)
      .Field("orthographicSize", &Camera::SetOrthographicSize);
}

}  // namespace Engine
