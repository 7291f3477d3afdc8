#pragma once
// Templates that use other templates. An object of a template may name
// another template instead of spelling out its tree:
//
//   { "name": "Scroll", "template": "ItemBagGridView",
//     "components": [ { "type": "RectTransform", "anchoredPosition": [0, -130] } ],
//     "overrides": { "Viewport/Content/Cell/Name": { "active": false } } }
//
// The object becomes a copy of that template's tree. Its own keys override
// the copy's root: `name`, `active`, `layer`, `tag` replace the root's;
// each of its `components` sets its fields on the root's component of the
// same type (a type the root lacks is added); its `children` follow the
// root's. `overrides` maps paths inside the copy (from its root) to the same
// kind of changes for that object.
//
// Reference paths inside the copy, in its overrides too, are paths from the
// copy's root, as the used template wrote them; the using template reaches
// into the copy through the copy's path ("Scroll/Viewport/Content").
//
// A template that is not in the catalogue, a cycle of templates using each
// other and an override path that is not in the copy are refused, naming
// the templates involved.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine::TemplateInstances {

using Json = nlohmann::json;

// The document of the template under a key; none when there is no such
// template (then `error` may say why, e.g. a file that cannot be read).
using Source = std::function<std::optional<Json>(const std::string& key, std::string& error)>;

// The templates of the content catalogue (ContentLoader's entries of kind
// "template").
Source CatalogueSource();

// The member of an instance's root, in an expanded document, that holds the
// key of the template the instance came from.
inline constexpr const char* kInstanceKey = "$template";

// The document with every instance replaced by its template's tree and the
// overrides applied. Each instance's root keeps kInstanceKey (the key it
// came from): Template::Build starts its reference paths there. `owner` names
// the document in errors; throws TemplateError.
Json Expand(const Json& document, const std::string& owner, const Source& source);

// True when an object of the document (the root or any child) names a template.
bool UsesTemplates(const Json& document);

// Builds every object at most this many times over, instances counted: a
// bound on what a few nested templates can multiply into.
inline constexpr int kMaxObjects = 50000;

}  // namespace Engine::TemplateInstances
