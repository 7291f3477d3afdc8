/*
 * Builds a detached tree of scene objects from a JSON document, with the value readers and
 * component registry this needs. Build first has objects that name other templates expanded, then
 * BuildObject walks the result depth first, adding components and running their field setters.
 * Work that needs other objects waits in a TemplateContext's queue and runs only when the whole
 * tree exists. A fault in a setter is thrown again as a TemplateError with the object's path and
 * the field in front.
 */
#include "platform/content/Template.h"

#include "platform/content/TemplateInstances.h"
#include "platform/core/JsonReader.h"

#include <deque>
#include <functional>
#include <optional>

namespace Engine {

namespace {

// The transparent comparison lets Find search with a string_view without making a string. Map
// entries do not move when others are added, so pointers and references to a type stay good.
std::map<std::string, ComponentType, std::less<>>& Types() {
  static std::map<std::string, ComponentType, std::less<>> types;
  return types;
}

[[noreturn]] void Bad(const std::string& what) { throw TemplateError(what); }

}  // namespace

// ---- values ----

namespace TemplateValue {

float Float(const Json& v) {
  if (!v.is_number()) Bad("expected a number, got " + v.dump());
  return v.get<float>();
}
int Int(const Json& v) {
  // A number written as 4.0 is refused too, since the parser keeps it as floating point.
  if (!v.is_number_integer()) Bad("expected an integer, got " + v.dump());
  return v.get<int>();
}
bool Bool(const Json& v) {
  if (!v.is_boolean()) Bad("expected true or false, got " + v.dump());
  return v.get<bool>();
}
std::string String(const Json& v) {
  if (!v.is_string()) Bad("expected a text, got " + v.dump());
  return v.get<std::string>();
}
namespace {
// Both bounds are inclusive. Callers may read the first `min` values unchecked and must test the
// size before reading further.
std::vector<float> Floats(const Json& v, std::size_t min, std::size_t max) {
  if (!v.is_array() || v.size() < min || v.size() > max) Bad("expected an array of " + std::to_string(min) + " numbers, got " + v.dump());
  std::vector<float> out;
  for (const auto& x : v) out.push_back(Float(x));
  return out;
}
}  // namespace
Vector2 Vec2(const Json& v) {
  auto f = Floats(v, 2, 2);
  return {f[0], f[1]};
}
// The third number may be left out: [3, 4] gives (3, 4, 0).
Vector3 Vec3(const Json& v) {
  auto f = Floats(v, 2, 3);
  return {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
}
Vector4 Vec4(const Json& v) {
  auto f = Floats(v, 4, 4);
  return {f[0], f[1], f[2], f[3]};
}
// Takes a text that HtmlColor can read, or three or four numbers; without a fourth the colour is
// opaque, so [1, 0.5, 0] gets alpha 1.
Color Colour(const Json& v) {
  if (v.is_string()) {
    Color c;
    if (!HtmlColor::TryParse(v.get<std::string>(), c)) Bad("not a colour: " + v.dump());
    return c;
  }
  auto f = Floats(v, 3, 4);
  return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}
Rect RectValue(const Json& v) {
  auto f = Floats(v, 4, 4);
  return {f[0], f[1], f[2], f[3]};
}

}  // namespace TemplateValue

// ---- registry ----

const ComponentType::Setter* ComponentType::FindField(std::string_view field) const {
  auto it = _fields.find(field);
  return it == _fields.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentType::FieldNames() const {
  std::vector<std::string> out;
  for (const auto& [k, _] : _fields) out.push_back(k);
  return out;
}

// Makes an empty type at the first use of a name and returns that same one afterwards, so a
// repeated definition works on the existing fields.
ComponentType& ComponentRegistry::Slot(const std::string& name) { return Types()[name]; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  // The static's initialiser registers the core types once, at the first lookup.
  // RegisterCoreComponents must not call Find, as that would enter the initialiser again while it
  // is still running.
  static const bool core = (RegisterCoreComponents(), true);
  (void)core;
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [k, _] : Types()) out.push_back(k);
  return out;
}

void RegisterCoreComponents() {
  ComponentRegistry::Define<Transform>("Transform")
      .Field("localPosition", &Transform::SetLocalPosition)
      .Field("localScale", &Transform::SetLocalScale)
      .Field("localEulerAngles", &Transform::SetLocalEulerAngles);
}

// ---- context ----

SceneObject* TemplateContext::Resolve(std::string_view path) const {
  if (_root == nullptr) return nullptr;
  // The empty path means the root of this context, which for an instance is the instance's own
  // root and not that of the whole tree.
  if (path.empty()) return _root;
  Transform* t = _root->transform()->Find(path);
  return t != nullptr ? t->sceneObject() : nullptr;
}

// ---- building ----

namespace {

// How the builder reaches the contexts' own state: the path of the object
// being built, and a new context for the paths of an instance of another
// template (rooted at the instance's root).
struct Scopes {
  std::function<void(TemplateContext&, const std::string&)> setPath;
  std::function<TemplateContext&(SceneObject&, TemplateContext& outer)> open;
};

// Fills in `o`, which the caller has already made and named, and then its children by recursion.
// An instance below the root gets a context of its own, which its children inherit; at depth 1
// none is opened, because Build has already made one for the root.
void BuildObject(const Json& node, SceneObject& o, const std::string& path, int depth, TemplateContext& outer,
                 const Scopes& scopes) {
  if (!node.is_object()) Bad(path + ": an object must be a JSON object");
  if (depth > Template::kMaxDepth) {
    const std::string where = path.size() > 200 ? path.substr(0, 200) + "..." : path;
    Bad(where + ": objects nest deeper than " + std::to_string(Template::kMaxDepth) + " levels");
  }
  // An instance of another template: its paths start at its own root.
  TemplateContext& ctx = depth > 1 && node.contains(TemplateInstances::kInstanceKey) ? scopes.open(o, outer) : outer;
  // Plain keys are applied first, then components, then children, whatever their order in the
  // file. The name is skipped because the object was created with it.
  for (const auto& [key, value] : node.items()) {
    if (key == "name" || key == "components" || key == "children" || key == TemplateInstances::kInstanceKey) continue;
    if (key == "active") {
      o.SetActive(TemplateValue::Bool(value));
    } else if (key == "layer") {
      const int layer = value.is_string() ? LayerMask::NameToLayer(value.get<std::string>()) : TemplateValue::Int(value);
      // Covers both forms: a number outside 0 to 31, and a name for which the lookup gives a
      // negative layer.
      if (layer < 0 || layer > 31) Bad(path + ": unknown layer " + value.dump());
      o.SetLayer(layer);
    } else if (key == "tag") {
      o.SetTag(TemplateValue::String(value));
    } else {
      Bad(path + ": unknown key '" + key + "'");
    }
  }
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) Bad(path + ": 'components' must be an array");
    for (const auto& comp : *it) {
      if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string())
        Bad(path + ": every component needs a \"type\"");
      const std::string typeName = comp["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Find(typeName);
      if (type == nullptr) Bad(path + ": unknown component type '" + typeName + "'");
      Component* c = type->AddTo(o);
      // Set before the setters run, so the context names the component they work for, as in
      // "AlertView/Title [Image]".
      scopes.setPath(ctx, path + " [" + typeName + "]");
      for (const auto& [field, value] : comp.items()) {
        if (field == "type") continue;
        const auto* setter = type->FindField(field);
        if (setter == nullptr) Bad(path + ": component '" + typeName + "' has no field '" + field + "'");
        try {
          (*setter)(*c, value, ctx);
        } catch (const TemplateError& e) {
          Bad(path + ": " + typeName + "." + field + ": " + e.what());
        } catch (const std::exception& e) {
          // A setter may also throw other exceptions, such as those of the JSON library; they
          // become TemplateErrors here, so callers have one type to catch.
          Bad(path + ": " + typeName + "." + field + ": " + e.what());
        }
      }
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) Bad(path + ": 'children' must be an array");
    for (const auto& childNode : *it) {
      std::string name = "New Game Object";
      // A child that is not an object keeps the default name here and is refused by the recursive
      // call, which can name its path.
      if (childNode.is_object() && childNode.contains("name")) name = TemplateValue::String(childNode["name"]);
      auto child = SceneObject::CreateDetached(name);
      // The child is attached before its own components and children are built, so its setters
      // already find it under its parent.
      child->SetParent(&o, false);
      BuildObject(childNode, *child, path + "/" + name, depth + 1, ctx, scopes);
    }
  }
}

}  // namespace

class Template;

std::shared_ptr<SceneObject> Template::Build(const Json& document) {
  if (!document.is_object()) Bad("a template must be a JSON object");
  std::string name = "New Game Object";
  if (document.contains("name")) name = TemplateValue::String(document["name"]);
  // Objects that name other templates become copies of them first.
  std::optional<Json> expanded;
  if (TemplateInstances::UsesTemplates(document)) {
    expanded = TemplateInstances::Expand(document, name, TemplateInstances::CatalogueSource());
    // The name can come from the used template: a document that gives none but uses a template
    // named "Panel" builds a root called "Panel".
    if (auto it = expanded->find("name"); it != expanded->end()) name = TemplateValue::String(*it);
  }
  const Json& tree = expanded ? *expanded : document;
  auto root = SceneObject::CreateDetached(name);
  // The template's own context, and one per instance. References resolve
  // once the whole tree exists, in the order of the objects: an instance's
  // run where it stands among its user's.
  std::deque<TemplateContext> contexts(1);
  // A deque, because opening a context must not move the earlier ones: BuildObject and the queued
  // functions hold references to them.
  contexts.front()._root = root.get();
  const Scopes scopes{[](TemplateContext& c, const std::string& p) { c._currentPath = p; },
                      [&contexts](SceneObject& at, TemplateContext& outer) -> TemplateContext& {
                        TemplateContext& inner = contexts.emplace_back();
                        inner._root = &at;
                        // One entry in the outer queue stands for the instance's whole queue. If
                        // the outer tree queues a, then meets an instance that queues b, then
                        // queues c, they run as a, b, c. The inner queue is read when the entry
                        // runs, so it may still be empty now.
                        outer._deferred.push_back([&inner] {
                          for (auto& fn : inner._deferred) fn();
                        });
                        return inner;
                      }};
  BuildObject(tree, *root, name, 1, contexts.front(), scopes);
  for (auto& fn : contexts.front()._deferred) fn();
  return root;
}

std::shared_ptr<SceneObject> Template::Parse(std::string_view json, const std::string& source) {
  std::string error;
  // The non-throwing parser is used so that a syntax error can leave as a TemplateError, like the
  // other faults.
  const auto doc = TryParseJson(json, source, &error);
  if (!doc) Bad(error);
  return Build(*doc);
}

}  // namespace Engine
