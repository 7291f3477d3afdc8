/*
 * Rewrites a template document so that no object in it names another template: each one that does
 * is replaced by a patched copy of that template. Expander walks the tree depth first; for such an
 * object it loads the named document, expands that in turn, then applies the object's own keys and
 * after them its overrides. The chain of keys being expanded catches cycles and tells messages
 * which template is at fault, and one object count bounds the whole expansion.
 */
#include "platform/content/TemplateInstances.h"

#include <map>
#include <vector>

#include "platform/content/Template.h"

namespace Engine::TemplateInstances {

namespace {

// The key an expanded instance keeps on its root: the builder starts the
// instance's reference paths there.
constexpr const char* kScope = kInstanceKey;

[[noreturn]] void Bad(const std::string& what) { throw TemplateError(what); }

// The default is the name the builder gives a nameless object, so paths in messages and overrides
// match the built tree.
std::string NameOf(const Json& node) {
  if (node.is_object())
    if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
  return "New Game Object";
}

class Expander {
 public:
  // The owner opens the chain, so its last element exists for messages from the start, and naming
  // the owner as a template counts as a cycle.
  Expander(const std::string& owner, const Source& source) : _source(source) { _chain.push_back(owner); }

  Json Object(const Json& node, const std::string& path, int depth) {
    if (!node.is_object()) return node;  // the builder names the fault
    if (depth > Template::kMaxDepth) {
      const std::string where = path.size() > 200 ? path.substr(0, 200) + "..." : path;
      Bad(where + ": objects nest deeper than " + std::to_string(Template::kMaxDepth) + " levels");
    }
    // The depth limit alone does not bound the work: if each template uses the next one twice, 20
    // steps make over a million objects. An object that names a template counts twice, once itself
    // and once as the root of its copy.
    if (++_objects > kMaxObjects)
      Bad(Where(path) + "the templates it uses make more than " + std::to_string(kMaxObjects) + " objects");
    if (node.contains("template")) return Instance(node, path, depth);
    if (node.contains("overrides")) Bad(Where(path) + "'overrides' belong to an object that names a \"template\"");
    // Other keys are copied unchecked, as the builder judges them later; only the children are
    // replaced by their expanded forms.
    Json out = node;
    if (auto c = out.find("children"); c != out.end() && c->is_array())
      for (auto& child : *c) child = Object(child, path + "/" + NameOf(child), depth + 1);
    return out;
  }

 private:
  std::string Where(const std::string& path) const { return "template '" + _chain.back() + "', " + path + ": "; }

  Json Instance(const Json& node, const std::string& path, int depth) {
    const Json& keyValue = node["template"];
    if (!keyValue.is_string()) Bad(Where(path) + "\"template\" must be the key of a template, got " + keyValue.dump());
    const std::string key = keyValue.get<std::string>();
    // With the chain A, B, C, a use of A inside C matches at index 0 and the message shows "A -> B
    // -> C -> A".
    for (std::size_t i = 0; i < _chain.size(); ++i) {
      if (_chain[i] != key) continue;
      std::string cycle;
      for (std::size_t j = i; j < _chain.size(); ++j) cycle += _chain[j] + " -> ";
      Bad(Where(path) + "uses template '" + key + "', which uses '" + _chain.back() + "' again (" + cycle + key + ")");
    }
    Json copy;
    {
      std::optional<Json> doc = Load(key, path);
      if (!doc->is_object()) Bad(Where(path) + "template '" + key + "' is not a JSON object");
      _chain.push_back(key);
      // The copy takes the object's place, so it keeps the same path and depth. The key is on the
      // chain only while its own document expands: what the user adds afterwards belongs to the
      // user, may use the same template again without being a cycle, and has its faults reported
      // under the user's name.
      copy = Object(*doc, path, depth);
      _chain.pop_back();
    }
    Patch(copy, node, path, depth, /*instance=*/true);
    // Overrides come after the object's own keys, so their paths are looked up in the patched copy
    // and can also reach children that the object added.
    if (auto it = node.find("overrides"); it != node.end()) {
      if (!it->is_object()) Bad(Where(path) + "'overrides' must map paths inside '" + key + "' to changes");
      for (const auto& [target, change] : it->items()) {
        Json* object = Find(copy, target);
        if (object == nullptr)
          Bad(Where(path) + "overrides '" + target + "', which is not an object of template '" + key + "'");
        if (!change.is_object()) Bad(Where(path) + "the override of '" + target + "' must be an object");
        Patch(*object, change, path + "/" + target, depth, /*instance=*/false);
      }
    }
    // Set last, so a template whose own root is an instance ends up with one mark, and the builder
    // opens a single scope for the object.
    copy[kScope] = key;
    return copy;
  }

  std::optional<Json> Load(const std::string& key, const std::string& path) {
    // The cache holds documents as loaded, not expanded, because each use is expanded at its own
    // path and depth. A key is asked of the source once per Expand call.
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    std::string error;
    std::optional<Json> doc = _source ? _source(key, error) : std::nullopt;
    if (!doc) {
      Bad(Where(path) + "uses template '" + key + "', which is not in the catalogue" +
          (error.empty() ? std::string() : " (" + error + ")"));
    }
    _cache.emplace(key, *doc);
    return doc;
  }

  // The object at `path` (names from the root, "" the root itself).
  static Json* Find(Json& root, const std::string& path) {
    // For "Body/Title" the first pass takes "Body" and moves start to 5; the second finds no
    // slash, takes "Title" and sets start to 10, the length, which ends the loop. Among children
    // of the same name the first one wins.
    Json* at = &root;
    std::size_t start = 0;
    while (start < path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      start = slash == std::string::npos ? path.size() : slash + 1;
      Json* next = nullptr;
      if (auto c = at->find("children"); c != at->end() && c->is_array())
        for (auto& child : *c)
          if (child.is_object() && NameOf(child) == name) {
            next = &child;
            break;
          }
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at;
  }

  // Applies an instance's own keys (or one override) to an object of the copy.
  void Patch(Json& object, const Json& change, const std::string& path, int depth, bool instance) {
    for (const auto& [key, value] : change.items()) {
      if (key == "name" || key == "active" || key == "layer" || key == "tag") {
        object[key] = value;
      } else if (key == "components") {
        if (!value.is_array()) Bad(Where(path) + "'components' must be an array");
        // Indexing creates a null when the key is absent, which the next line turns into an empty
        // list.
        Json& mine = object["components"];
        if (!mine.is_array()) mine = Json::array();
        for (const auto& comp : value) {
          if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string())
            Bad(Where(path) + "every component needs a \"type\"");
          Json* same = nullptr;
          // The change goes to the first component of the same type and replaces whole field
          // values: a change with only "color" leaves the other fields as the template set them. A
          // type that is not there yet is appended.
          for (auto& m : mine)
            if (m.is_object() && m.value("type", Json()) == comp["type"]) {
              same = &m;
              break;
            }
          if (same == nullptr) {
            mine.push_back(comp);
          } else {
            for (const auto& [field, v] : comp.items()) (*same)[field] = v;
          }
        }
      } else if (key == "children") {
        if (!value.is_array()) Bad(Where(path) + "'children' must be an array");
        Json& mine = object["children"];
        if (!mine.is_array()) mine = Json::array();
        // Added after the template's own children, never in place of them. They are expanded here
        // because the copy has already been walked.
        for (const auto& child : value) mine.push_back(Object(child, path + "/" + NameOf(child), depth + 1));
      } else if (instance && (key == "template" || key == "overrides")) {
        // Instance deals with these two keys itself. In an override they fall through to the
        // error, so an override cannot turn an object into an instance.
        continue;
      } else {
        Bad(Where(path) + "unknown key '" + key + "' in an override");
      }
    }
  }

  // Held by reference, so the caller's source must outlive the expander.
  const Source& _source;
  std::vector<std::string> _chain;  // the template being expanded last, its users before it
  std::map<std::string, Json> _cache;
  int _objects = 0;
};

// Looks for the first object that names a template, so Build can use a document without any as it
// is and skip the copy.
bool Uses(const Json& node) {
  if (!node.is_object()) return false;
  if (node.contains("template")) return true;
  if (auto c = node.find("children"); c != node.end() && c->is_array())
    for (const auto& child : *c)
      if (Uses(child)) return true;
  return false;
}

}  // namespace

bool UsesTemplates(const Json& document) { return Uses(document); }

Json Expand(const Json& document, const std::string& owner, const Source& source) {
  Expander expander(owner, source);
  // The root is level 1, as in the builder, so both apply the depth limit alike.
  return expander.Object(document, NameOf(document), 1);
}

}  // namespace Engine::TemplateInstances
