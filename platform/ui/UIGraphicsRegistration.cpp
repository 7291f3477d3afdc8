// Template registration of the UI graphics, layout and renderer components.
//
// Field values are those of TemplateValue (numbers, [x, y] vectors, colours
// as "#RRGGBB(AA)" or [r, g, b(, a)]); enumerations take their value's name
// ("Filled", "MiddleCenter") or its number. An image's "sprite" is either a
// name, looked up through the sprite resolver the content layer installs
// (SetTemplateSpriteResolver), or an object that describes a stand-alone
// sprite: {"name": "dot", "width": 4, "height": 4, "pixelsPerUnit": 100,
// "border": [l, b, r, t]}. The kind of an image and of a light is
// "imageType" and "lightType" ("type" names the component).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Outline.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIMaterial.h"
#include "platform/render/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UIGraphicsRegistration.h"
#include "platform/ui/UIText.h"

namespace Engine {


namespace {

// The function-local static is built on first use, so it exists whichever caller comes first.
// SetTemplateSpriteResolver writes through this reference and SpriteFromJson reads through it; the
// function stays empty until one is installed.
std::function<std::shared_ptr<Sprite>(const std::string&)>& SpriteResolver() {
  static std::function<std::shared_ptr<Sprite>(const std::string&)> resolver;
  return resolver;
}

// An enumeration from its name or number; `names` lists the values 0, 1, ...
// (an empty name skips a number).
template <class E, std::size_t N>
E EnumValue(const Json& v, const std::array<std::string_view, N>& names) {
  // A name must match exactly, including case. Skipped slots are excluded from the match, so an
  // empty string in a template cannot select one.
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    for (std::size_t i = 0; i < N; ++i)
      if (!names[i].empty() && names[i] == s) return static_cast<E>(i);
    // A string that matches no name is refused here and never tried as a number, so "2" in quotes
    // does not stand for 2.
    throw TemplateError("unknown value " + v.dump());
  }
  // A number is checked against the table before the cast, so no value without a name reaches a
  // setter. With {"Normal", "", "UnscaledTime"}, 2 is accepted, while 1 (an empty slot) and 3
  // (past the end) throw.
  const int n = TemplateValue::Int(v);
  if (n < 0 || n >= static_cast<int>(N) || names[static_cast<std::size_t>(n)].empty())
    throw TemplateError("value out of range: " + v.dump());
  return static_cast<E>(n);
}

// Rows run from top to bottom and columns from left to right, so an index is row * 3 + column:
// MiddleCenter is 1 * 3 + 1 = 4. EnumValue casts the index straight to the enumeration, so the
// order here must stay that of the enumerators. Text alignment and the layout groups'
// childAlignment share the table.
constexpr std::array<std::string_view, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

// Wraps an enumeration setter as a template field. E is deduced from the setter's parameter and N
// from the table, so callers name neither.
template <class T, class E, std::size_t N>
std::function<void(T&, const Json&, TemplateContext&)> EnumSetter(void (T::*setter)(E),
                                                                  std::array<std::string_view, N> names) {
  // The table is captured by value because callers pass temporary arrays that are gone by the time
  // the field is applied. The views inside it point at string literals, which live as long as the
  // program.
  return [setter, names](T& c, const Json& v, TemplateContext&) { (c.*setter)(EnumValue<E>(v, names)); };
}

// Turns a template value into a sprite or throws TemplateError; it never returns null. The object
// form builds a new texture and sprite on each call, so two fields with the same description do
// not share one.
std::shared_ptr<Sprite> SpriteFromJson(const Json& v) {
  if (v.is_string()) {
    const std::string name = v.get<std::string>();
    // The resolver is read when the value is converted, not when the fields are registered, so one
    // installed after RegisterUIGraphicsComponents still takes effect.
    auto& resolve = SpriteResolver();
    // Without a resolver of its own, "Atlas/Sprite" names a sprite of a catalogue atlas.
    std::shared_ptr<Sprite> s = resolve ? resolve(name) : ContentLoader::TemplateSprite(name);
    // Either lookup may come back empty; the error carries the name, so a misspelt sprite shows up
    // here instead of as a blank image.
    if (!s) throw TemplateError("no sprite named '" + name + "'");
    return s;
  }
  // Keys are checked before any is read: a misspelt optional key such as "boarder" would otherwise
  // be ignored and its default used silently.
  if (!v.is_object()) throw TemplateError("a sprite is a name or an object, got " + v.dump());
  for (const auto& [key, _] : v.items())
    if (key != "name" && key != "width" && key != "height" && key != "pixelsPerUnit" && key != "border")
      throw TemplateError("unknown sprite key '" + key + "'");
  // The value is const, and operator[] on a const JSON object must not be given an absent key, so
  // contains() guards each read below.
  const std::string name = v.contains("name") ? TemplateValue::String(v["name"]) : std::string("sprite");
  // A missing size becomes 0, which the range check below refuses; this is what makes width and
  // height required while the other keys are optional.
  const int w = v.contains("width") ? TemplateValue::Int(v["width"]) : 0;
  const int h = v.contains("height") ? TemplateValue::Int(v["height"]) : 0;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw TemplateError("a sprite needs a width and height of 1 to 16384");
  const float ppu = v.contains("pixelsPerUnit") ? TemplateValue::Float(v["pixelsPerUnit"]) : 100.0f;
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(ppu > 0.0f)) throw TemplateError("pixelsPerUnit must be above 0");
  const Vector4 border = v.contains("border") ? TemplateValue::Vec4(v["border"]) : Vector4{};
  // The sprite spans its whole texture with its pivot in the centre. {"width": 4, "height": 4}
  // gives a 4 x 4 texture and a sprite, both named "sprite", with the rect (0, 0, 4, 4), 100
  // pixels per unit and no border.
  auto texture = std::make_shared<Texture2D>(name, w, h);
  return std::make_shared<Sprite>(name, texture, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                                  Vector2{0.5f, 0.5f}, ppu, border);
}

// A setter inherited from a base class.
template <class T, class B, class V>
void Inherited(ComponentDefinition<T>& d, const std::string& name, void (B::*setter)(V)) {
  using Value = std::remove_cvref_t<V>;
  // The setter is a member of B while the definition is for T, so a lambda taking T& makes the
  // call. Value is the parameter type without const and reference, which lets a setter taking a
  // const reference ask TemplateValue::As for a plain value.
  d.Field(name, std::function<void(T&, const Json&, TemplateContext&)>(
                    [setter](T& c, const Json& v, TemplateContext&) { (c.*setter)(TemplateValue::As<Value>(v)); }));
}

// "material": "Grey" (the shared grey material) or {"name": "UIGray",
// "color": "#FFFFFF", "desaturation": 1}.
std::shared_ptr<Material> MaterialFromJson(const Json& v) {
  // "Grey" hands out the shared material, so nothing from the template is written to it. Only the
  // object form sets colour or desaturation, and it does so on a material of its own.
  if (v.is_string()) {
    if (v.get<std::string>() == "Grey") return Material::Grey();
    throw TemplateError("unknown material " + v.dump() + " (\"Grey\" or an object)");
  }
  if (!v.is_object()) throw TemplateError("a material is \"Grey\" or an object, got " + v.dump());
  for (const auto& [key, _] : v.items())
    if (key != "name" && key != "color" && key != "desaturation") throw TemplateError("unknown material key '" + key + "'");
  // A new material for each call. Colour and desaturation are set only when given; otherwise the
  // material keeps the values it was constructed with.
  auto m = std::make_shared<Material>(v.contains("name") ? TemplateValue::String(v["name"]) : std::string("Material"));
  if (v.contains("color")) m->SetColor(TemplateValue::As<Color>(v["color"]));
  if (v.contains("desaturation")) m->SetDesaturation(TemplateValue::Float(v["desaturation"]));
  return m;
}

// Fields common to Image, RawImage and Text. The material goes through UIMaterial::Set instead of
// a setter of the graphic, so it needs its own lambda; the others are Graphic setters reached
// through Inherited.
template <class G>
void GraphicFields(ComponentDefinition<G>& d) {
  d.Field("material", std::function<void(G&, const Json&, TemplateContext&)>(
                          [](G& g, const Json& v, TemplateContext&) { UIMaterial::Set(&g, MaterialFromJson(v)); }));
  Inherited(d, "color", &Graphic::SetColor);
  Inherited(d, "raycastTarget", &Graphic::SetRaycastTarget);
  Inherited(d, "raycastPadding", &Graphic::SetRaycastPadding);
}

// Padding and child alignment, shared by the line groups and the grid. T must offer SetPadding and
// SetChildAlignment.
template <class T>
void OffsetField(ComponentDefinition<T>& d) {
  // The order here is left, right, top, bottom, unlike a sprite's border, which runs left, bottom,
  // right, top. The length is checked first because the four elements are then read by index.
  d.Field("padding", std::function<void(T&, const Json&, TemplateContext&)>([](T& g, const Json& v, TemplateContext&) {
    if (!v.is_array() || v.size() != 4) throw TemplateError("padding is [left, right, top, bottom], got " + v.dump());
    g.SetPadding(RectOffset{TemplateValue::Int(v[0]), TemplateValue::Int(v[1]), TemplateValue::Int(v[2]),
                            TemplateValue::Int(v[3])});
  }));
  d.Field("childAlignment", EnumSetter(&T::SetChildAlignment, kAnchors));
}

template <class T>
void LineGroupFields(ComponentDefinition<T>& d) {
  // Adds padding and childAlignment first; the rest are setters of the base shared by the
  // horizontal and vertical groups. The grid calls OffsetField directly, since its spacing is
  // registered with a setter of its own.
  OffsetField(d);
  using G = HorizontalOrVerticalLayoutGroup;
  Inherited(d, "spacing", &G::SetSpacing);
  Inherited(d, "childForceExpandWidth", &G::SetChildForceExpandWidth);
  Inherited(d, "childForceExpandHeight", &G::SetChildForceExpandHeight);
  Inherited(d, "childControlWidth", &G::SetChildControlWidth);
  Inherited(d, "childControlHeight", &G::SetChildControlHeight);
  Inherited(d, "childScaleWidth", &G::SetChildScaleWidth);
  Inherited(d, "childScaleHeight", &G::SetChildScaleHeight);
  Inherited(d, "reverseArrangement", &G::SetReverseArrangement);
}

// Sorting fields for Renderer and the types derived from it. The layer can be given by name or by
// ID, each passed to its own setter.
template <class T>
void RendererFields(ComponentDefinition<T>& d) {
  d.Field("sortingLayerName", std::function<void(T&, const Json&, TemplateContext&)>(
                                  [](T& r, const Json& v, TemplateContext&) { r.SetSortingLayerName(TemplateValue::String(v)); }))
;
  Inherited(d, "sortingLayerID", &Renderer::SetSortingLayerID);
  Inherited(d, "sortingOrder", &Renderer::SetSortingOrder);
}

}  // namespace

void SetTemplateSpriteResolver(std::function<std::shared_ptr<Sprite>(const std::string&)> resolver) {
  // Replaces the resolver for every later lookup. An empty function puts named sprites back on
  // ContentLoader::TemplateSprite.
  SpriteResolver() = std::move(resolver);
}

// Each block defines one component under the name templates use for it. A setter whose parameter
// converts directly is passed as a member pointer; a field that needs a table, a check or several
// arguments is passed as a std::function. The lambdas are wrapped explicitly because a bare lambda
// has no type from which Field could deduce the signature.
void RegisterUIGraphicsComponents() {
  {
    // The order of the imageType and fillMethod names is their numeric value: "Filled" is 3 and
    // "Radial90" is 2. fillOrigin has no table, so EnumValue's names do not apply to it.
    auto d = ComponentRegistry::Define<Image>("Image");
    GraphicFields(d);
    d.Field("sprite", std::function<void(Image&, const Json&, TemplateContext&)>(
                          [](Image& i, const Json& v, TemplateContext&) { i.SetSprite(SpriteFromJson(v)); }))
        .Field("imageType", EnumSetter(&Image::SetType, std::array<std::string_view, 4>{"Simple", "Sliced", "Tiled", "Filled"}))
        .Field("fillMethod", EnumSetter(&Image::SetFillMethod, std::array<std::string_view, 5>{
                                                                   "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}))
        .Field("fillOrigin", &Image::SetFillOrigin)
        .Field("fillAmount", &Image::SetFillAmount)
        .Field("fillClockwise", &Image::SetFillClockwise)
        .Field("fillCenter", &Image::SetFillCenter)
        .Field("preserveAspect", &Image::SetPreserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::SetPixelsPerUnitMultiplier);
  }
  {
    auto d = ComponentRegistry::Define<RawImage>("RawImage");
    GraphicFields(d);
    d.Field("uvRect", &RawImage::SetUvRect);
  }
  {
    auto d = ComponentRegistry::Define<Text>("Text");
    GraphicFields(d);
    // The two overflow tables differ only in their first name: 0 is "Wrap" horizontally and
    // "Truncate" vertically, and 1 is "Overflow" in both.
    d.Field("text", &Text::SetText)
        .Field("fontSize", &Text::SetFontSize)
        .Field("fontStyle", EnumSetter(&Text::SetFontStyle,
                                       std::array<std::string_view, 4>{"Normal", "Bold", "Italic", "BoldAndItalic"}))
        .Field("alignment", EnumSetter(&Text::SetAlignment, kAnchors))
        .Field("supportRichText", &Text::SetSupportRichText)
        .Field("horizontalOverflow",
               EnumSetter(&Text::SetHorizontalOverflow, std::array<std::string_view, 2>{"Wrap", "Overflow"}))
        .Field("verticalOverflow",
               EnumSetter(&Text::SetVerticalOverflow, std::array<std::string_view, 2>{"Truncate", "Overflow"}))
        .Field("lineSpacing", &Text::SetLineSpacing)
        .Field("resizeTextForBestFit", &Text::SetResizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::SetResizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::SetResizeTextMaxSize);
  }
  // The data field stores a catalogue key through SetDataKey rather than a loaded object, so a
  // template can be applied before the figure wakes and loads it.
  ComponentRegistry::Define<SkeletalFigure>("SkeletalFigure")
      .Field("data", std::function<void(SkeletalFigure&, const Json&, TemplateContext&)>(
                         [](SkeletalFigure& f, const Json& v, TemplateContext&) { f.SetDataKey(TemplateValue::String(v)); }))
      .Field("animation", std::function<void(SkeletalFigure&, const Json&, TemplateContext&)>(
                              [](SkeletalFigure& f, const Json& v, TemplateContext&) {
                                // Naming an animation also sets it looping, so a template without
                                // "loop" repeats its start animation.
                                f.SetStartAnimation(TemplateValue::String(v), true);
                              }))
      .Field("loop", std::function<void(SkeletalFigure&, const Json&, TemplateContext&)>(
                         [](SkeletalFigure& f, const Json& v, TemplateContext&) {
                           // Changes only the loop flag by passing the current name back in. It
                           // has to be applied after "animation": "idle" and then loop false ends
                           // as ("idle", false), while the reverse order ends as ("idle", true).
                           // The name parameter is taken by value, so handing the figure its own
                           // string is fine.
                           f.SetStartAnimation(f.startAnimation(), TemplateValue::Bool(v));
                         }))
      .Field("timeScale", &SkeletalFigure::SetTimeScale)
      .Field("unscaledTime", &SkeletalFigure::SetUnscaledTime);
  ComponentRegistry::Define<Outline>("Outline")
      .Field("effectColor", &Outline::SetEffectColor)
      .Field("effectDistance", &Outline::SetEffectDistance)
      .Field("useGraphicAlpha", &Outline::SetUseGraphicAlpha);
  {
    auto d = ComponentRegistry::Define<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    LineGroupFields(d);
  }
  {
    auto d = ComponentRegistry::Define<VerticalLayoutGroup>("VerticalLayoutGroup");
    LineGroupFields(d);
  }
  {
    auto d = ComponentRegistry::Define<GridLayoutGroup>("GridLayoutGroup");
    OffsetField(d);
    // The corner table has four entries with values 0 to 3 and is separate from kAnchors, where
    // "LowerLeft" is 6 instead of 2.
    d.Field("cellSize", &GridLayoutGroup::SetCellSize)
        .Field("spacing", &GridLayoutGroup::SetSpacing)
        .Field("startCorner", EnumSetter(&GridLayoutGroup::SetStartCorner,
                                         std::array<std::string_view, 4>{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}))
        .Field("startAxis", EnumSetter(&GridLayoutGroup::SetStartAxis, std::array<std::string_view, 2>{"Horizontal", "Vertical"}))
        .Field("constraint", EnumSetter(&GridLayoutGroup::SetConstraint,
                                        std::array<std::string_view, 3>{"Flexible", "FixedColumnCount", "FixedRowCount"}))
        .Field("constraintCount", &GridLayoutGroup::SetConstraintCount);
  }
  ComponentRegistry::Define<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::SetIgnoreLayout)
      .Field("minWidth", &LayoutElement::SetMinWidth)
      .Field("minHeight", &LayoutElement::SetMinHeight)
      .Field("preferredWidth", &LayoutElement::SetPreferredWidth)
      .Field("preferredHeight", &LayoutElement::SetPreferredHeight)
      .Field("flexibleWidth", &LayoutElement::SetFlexibleWidth)
      .Field("flexibleHeight", &LayoutElement::SetFlexibleHeight)
      .Field("layoutPriority", &LayoutElement::SetLayoutPriority);
  {
    // EnumSetter copies the table into each setter, so both fields stay valid after this local
    // array goes out of scope.
    constexpr std::array<std::string_view, 3> fits{"Unconstrained", "MinSize", "PreferredSize"};
    ComponentRegistry::Define<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", EnumSetter(&ContentSizeFitter::SetHorizontalFit, fits))
        .Field("verticalFit", EnumSetter(&ContentSizeFitter::SetVerticalFit, fits));
  }
  ComponentRegistry::Define<Mask>("Mask").Field("showMaskGraphic", &Mask::SetShowMaskGraphic);
  ComponentRegistry::Define<RectMask2D>("RectMask2D")
      .Field("padding", &RectMask2D::SetPadding)
      .Field("softness", std::function<void(RectMask2D&, const Json&, TemplateContext&)>(
                             [](RectMask2D& m, const Json& v, TemplateContext&) {
                               // The size is tested before the elements are indexed, and both must
                               // be numbers before get<int>, which drops the fraction: [2.7, 3]
                               // becomes (2, 3).
                               if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                                 throw TemplateError("softness is two numbers [x, y]");
                               m.SetSoftness(Vector2Int{v[0].get<int>(), v[1].get<int>()});
                             }));
  {
    // Renderer is registered under its own name as well as serving as the base of the two below,
    // so a template can ask for one that has only sorting fields.
    auto d = ComponentRegistry::Define<Renderer>("Renderer");
    RendererFields(d);
  }
  {
    auto d = ComponentRegistry::Define<SpriteRenderer>("SpriteRenderer");
    RendererFields(d);
    d.Field("sprite", std::function<void(SpriteRenderer&, const Json&, TemplateContext&)>(
                          [](SpriteRenderer& r, const Json& v, TemplateContext&) { r.SetSprite(SpriteFromJson(v)); }))
        .Field("color", &SpriteRenderer::SetColor)
        .Field("flipX", &SpriteRenderer::SetFlipX)
        .Field("flipY", &SpriteRenderer::SetFlipY);
  }
  {
    auto d = ComponentRegistry::Define<ParticleSystemRenderer>("ParticleSystemRenderer");
    RendererFields(d);
  }
  // The lightType numbers follow the table: 0 is "Spot", 1 "Directional" and 2 "Point".
  ComponentRegistry::Define<Light>("Light")
      .Field("lightType", EnumSetter(&Light::SetType, std::array<std::string_view, 3>{"Spot", "Directional", "Point"}))
      .Field("color", &Light::SetColor)
      .Field("intensity", &Light::SetIntensity)
      .Field("range", &Light::SetRange)
      .Field("spotAngle", &Light::SetSpotAngle)
      .Field("cullingMask", &Light::SetCullingMask);
  ComponentRegistry::Define<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::SetDuration)
      .Field("loop", &ParticleSystem::SetLoop)
      .Field("startDelay", &ParticleSystem::SetStartDelay)
      .Field("startLifetime", &ParticleSystem::SetStartLifetime)
      .Field("playOnAwake", &ParticleSystem::SetPlayOnAwake)
      .Field("simulationSpeed", &ParticleSystem::SetSimulationSpeed)
      .Field("useUnscaledTime", &ParticleSystem::SetUseUnscaledTime);
  // The empty slot in updateMode keeps "UnscaledTime" at its value of 2; without it the name would
  // map to 1.
  ComponentRegistry::Define<Animator>("Animator")
      .Field("speed", &Animator::SetSpeed)
      .Field("updateMode", EnumSetter(&Animator::SetUpdateMode, std::array<std::string_view, 3>{"Normal", "", "UnscaledTime"}))
      .Field("keepAnimatorStateOnDisable", &Animator::SetKeepAnimatorStateOnDisable)
      .Field("states", std::function<void(Animator&, const Json&, TemplateContext&)>([](Animator& a, const Json& v,
                                                                                        TemplateContext&) {
        // [{"name": "Idle", "length": 1.5, "loop": true}, ...]
        if (!v.is_array()) throw TemplateError("states is an array of {name, length, loop}");
        // States are added as they are read, after whatever the animator already holds. A
        // malformed entry throws with the ones before it already added.
        for (const auto& s : v) {
          if (!s.is_object() || !s.contains("name")) throw TemplateError("every state needs a name");
          // Only the name is required: {"name": "Hit"} adds a state of length 1 that does not
          // loop. The && reads "loop" only when it is present.
          a.AddState(TemplateValue::String(s["name"]), s.contains("length") ? TemplateValue::Float(s["length"]) : 1.0f,
                     s.contains("loop") && TemplateValue::Bool(s["loop"]));
        }
      }))
      .Field("transitions", std::function<void(Animator&, const Json&, TemplateContext&)>([](Animator& a, const Json& v,
                                                                                             TemplateContext&) {
        // [{"from": "Idle", "to": "Hit", "trigger": "hit"}, {"from": "Hit", "to": "Idle"},
        //  {"from": "", "to": "Dead", "bool": "dead", "value": true}]
        if (!v.is_array()) throw TemplateError("transitions is an array of {from, to, trigger | bool, value}");
        for (const auto& t : v) {
          if (!t.is_object() || !t.contains("to")) throw TemplateError("every transition needs a target ('to')");
          // A missing source is passed on as an empty string, exactly as if the template had
          // written "from": "".
          const std::string from = t.contains("from") ? TemplateValue::String(t["from"]) : std::string();
          const std::string to = TemplateValue::String(t["to"]);
          // The keys decide the kind, and the first match wins: with both "trigger" and "bool" the
          // bool is ignored, and with neither it is an exit transition. "value" is read only for a
          // bool and defaults to true, so {"to": "Dead", "bool": "dead"} waits for dead to be
          // true.
          if (t.contains("trigger"))
            a.AddTriggerTransition(from, to, TemplateValue::String(t["trigger"]));
          else if (t.contains("bool"))
            a.AddBoolTransition(from, to, TemplateValue::String(t["bool"]), !t.contains("value") || TemplateValue::Bool(t["value"]));
          else
            a.AddExitTransition(from, to);
        }
      }));
}

}  // namespace Engine
