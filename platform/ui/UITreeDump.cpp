/*
 * Turns a scene object tree into lines of text. Collect starts a recursive walk at the root that
 * fills one record per object reached, parents before their children, and Dump formats those
 * records and joins them. Rects are measured in the root's local space, so moving the root does
 * not shift the numbers.
 */
#include "platform/ui/UITreeDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace Engine {

namespace {

std::string Number(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  // 64 characters are enough: the largest float has 39 digits before the point, plus a sign, the
  // point and two decimals.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The zeros stop at the point, so 100 goes "100.00", "100.", "100" and keeps its own zeros.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // Small negative values round to "-0.00", which would otherwise differ from a plain zero.
  if (s == "-0") s = "0";
  return s;
}

// Texts come from content and servers: quotes and backslashes escaped, and
// control characters, so a dump line stays one line of plain text.
std::string Quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return "\"" + EscapeControls(out) + "\"";
}

// The bounds of the rect's corners in the root's local space.
Rect RectIn(const RectTransform& rt, const Transform& root) {
  const auto corners = rt.GetWorldCorners();
  // Starts inverted, so the first corner sets all four bounds. Each corner is converted separately
  // because a rotated rect's extremes can come from different corners.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const auto& w : corners) {
    const Vector3 p = root.InverseTransformPoint(w);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void Walk(const SceneObject& o, const Transform& root, const std::string& path, int depth,
          const UITreeDumpOptions& options, std::vector<UITreeDumpLine>& out) {
  // Skips the whole subtree, the root included. The test is the object's own flag, so a child
  // under an inactive parent can still print active=true.
  if (!options.includeInactive && !o.activeSelf()) return;
  UITreeDumpLine line;
  line.path = path;
  line.active = o.activeSelf();
  for (const auto& c : o.components()) line.types.push_back(UITreeDump::TypeName(*c));
  if (const auto* rt = dynamic_cast<const RectTransform*>(o.transform())) line.rect = RectIn(*rt, root);
  if (const auto* t = o.GetComponent<Text>()) line.text = t->text();
  if (const auto* i = o.GetComponent<Image>(); i != nullptr && i->sprite()) line.sprite = i->sprite()->name();
  out.push_back(std::move(line));
  // Checked after the line is stored: a maxDepth of 0 gives the root alone, and a negative value
  // sets no limit.
  if (options.maxDepth >= 0 && depth >= options.maxDepth) return;
  for (const auto& child : o.children()) Walk(*child, root, path + "/" + child->name(), depth + 1, options, out);
}

}  // namespace

std::string UITreeDump::TypeName(const Component& component) {
  const char* raw = typeid(component).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
  // raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  // The last part of a qualified name, template arguments kept whole.
  int nesting = 0;
  // Moves past each "::" found outside angle brackets, so "A::B<C::D>" gives "B<C::D>".
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++nesting;
    else if (name[i] == '>') --nesting;
    else if (nesting == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

std::string UITreeDumpLine::ToString() const {
  std::string s = EscapeControls(path) + " [";
  for (std::size_t i = 0; i < types.size(); ++i) s += (i ? ", " : "") + types[i];
  s += "]";
  if (rect)
    s += " rect=(" + Number(rect->x) + ", " + Number(rect->y) + ", " + Number(rect->width) + ", " +
         Number(rect->height) + ")";
  if (text) s += " text=" + Quoted(*text);
  if (sprite) s += " sprite=" + Quoted(*sprite);
  s += active ? " active=true" : " active=false";
  return s;
}

std::vector<UITreeDumpLine> UITreeDump::Collect(const SceneObject& root, const UITreeDumpOptions& options) {
  std::vector<UITreeDumpLine> out;
  Walk(root, *root.transform(), root.name(), 0, options, out);
  return out;
}

std::string UITreeDump::Dump(const SceneObject& root, const UITreeDumpOptions& options) {
  std::string out;
  for (const auto& line : Collect(root, options)) out += line.ToString() + "\n";
  return out;
}

}  // namespace Engine
