/*
 * Turns a figure's JSON text into a SkeletalData and answers lookups by name on it. Parse checks
 * each part as it reads it and throws at the first fault, so the object is made only once the
 * whole document has passed. The constructor repeats none of these checks; it only supplies a skin
 * when the list is empty.
 */
#include "platform/content/SkeletalData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/JsonReader.h"

namespace Engine {

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw std::runtime_error(source + ": " + what);
}

// Reads the two size values as well as times. The finite check is needed because a valid JSON
// number such as 1e300 has no finite float, and an infinite duration would pass the test for being
// above 0.
float Seconds(const nlohmann::json& v, const std::string& source, const std::string& what) {
  if (!v.is_number()) Fail(source, what + " is not a number");
  const float f = v.get<float>();
  if (!std::isfinite(f)) Fail(source, what + " is not finite");
  return f;
}

std::string Text(const nlohmann::json& v, const std::string& source, const std::string& what) {
  if (!v.is_string()) Fail(source, what + " is not a text");
  return v.get<std::string>();
}

}  // namespace

SkeletalData::SkeletalData(std::string name, std::vector<Animation> animations, std::vector<std::string> skins,
                           Vector2 size)
    : Asset(std::move(name)), _animations(std::move(animations)), _skins(std::move(skins)), _size(size) {
  // Keeps the list non-empty, so the first skin can be taken as the default without a check.
  if (_skins.empty()) _skins.emplace_back("default");
}

std::shared_ptr<SkeletalData> SkeletalData::Parse(std::string_view json, const std::string& name,
                                                  const std::string& source) {
  const nlohmann::json doc = ParseJson(json, source);
  if (!doc.is_object()) Fail(source, "a skeletal data file is an object");
  // Refusing unknown keys turns a misspelt optional key into an error; otherwise the part would
  // silently count as absent.
  for (const auto& [key, _] : doc.items())
    if (key != "size" && key != "skins" && key != "animations") Fail(source, "unknown key '" + key + "'");
  Vector2 size;
  if (auto s = doc.find("size"); s != doc.end()) {
    if (!s->is_array() || s->size() != 2) Fail(source, "size is [width, height]");
    size = {Seconds((*s)[0], source, "size"), Seconds((*s)[1], source, "size")};
    if (size.x < 0 || size.y < 0) Fail(source, "size is negative");
  }
  std::vector<std::string> skins;
  if (auto s = doc.find("skins"); s != doc.end()) {
    if (!s->is_array()) Fail(source, "skins is a list of names");
    for (const auto& v : *s) {
      std::string skin = Text(v, source, "a skin");
      // Searches the skins read so far, so the second use of a name is the one refused.
      if (skin.empty() || std::find(skins.begin(), skins.end(), skin) != skins.end())
        Fail(source, "skin '" + skin + "' is empty or named twice");
      skins.push_back(std::move(skin));
    }
  }
  auto list = doc.find("animations");
  if (list == doc.end() || !list->is_array() || list->empty()) Fail(source, "animations is a list of at least one");
  std::vector<Animation> animations;
  for (const auto& a : *list) {
    if (!a.is_object()) Fail(source, "an animation is an object");
    Animation anim;
    // A missing key yields a JSON null, which Text refuses, so a missing name and one of the wrong
    // type fail alike. Duration and the event values below work the same way.
    anim.name = Text(a.value("name", nlohmann::json()), source, "an animation's name");
    const std::string where = "animation '" + anim.name + "'";
    if (anim.name.empty()) Fail(source, "an animation has an empty name");
    for (const auto& [key, _] : a.items())
      if (key != "name" && key != "duration" && key != "loop" && key != "frames" && key != "events")
        Fail(source, where + ": unknown key '" + key + "'");
    // FindAnimation returns the first match, so a second animation of the same name could not be
    // reached by name.
    for (const Animation& other : animations)
      if (other.name == anim.name) Fail(source, where + " is named twice");
    anim.duration = Seconds(a.value("duration", nlohmann::json()), source, where + ": duration");
    if (!(anim.duration > 0.0f)) Fail(source, where + ": duration must be above 0");
    if (auto l = a.find("loop"); l != a.end()) {
      if (!l->is_boolean()) Fail(source, where + ": loop is true or false");
      anim.loop = l->get<bool>();
    }
    if (auto f = a.find("frames"); f != a.end()) {
      if (!f->is_array()) Fail(source, where + ": frames is a list of sprite names");
      for (const auto& v : *f) anim.frames.push_back(Text(v, source, where + ": a frame"));
    }
    if (auto e = a.find("events"); e != a.end()) {
      if (!e->is_array()) Fail(source, where + ": events is a list");
      for (const auto& v : *e) {
        if (!v.is_object()) Fail(source, where + ": an event is an object");
        Event ev{Text(v.value("name", nlohmann::json()), source, where + ": an event's name"),
                 Seconds(v.value("time", nlohmann::json()), source, where + ": an event's time")};
        // Both ends are allowed: with a duration of 1.5, events at 0 and 1.5 are accepted and one
        // at 1.6 is refused.
        if (ev.time < 0.0f || ev.time > anim.duration) Fail(source, where + ": event '" + ev.name + "' lies outside it");
        anim.events.push_back(std::move(ev));
      }
      // The file may list events in any order. The sort is stable, so events at the same time keep
      // their written order: times 0.5, 0.2, 0.5 become 0.2 and then the two at 0.5 as they stood.
      std::stable_sort(anim.events.begin(), anim.events.end(),
                       [](const Event& x, const Event& y) { return x.time < y.time; });
    }
    animations.push_back(std::move(anim));
  }
  return std::make_shared<SkeletalData>(name, std::move(animations), std::move(skins), size);
}

// The pointer leads into this object's own list, so it is good only while the SkeletalData lives;
// null when no animation has the name.
const SkeletalData::Animation* SkeletalData::FindAnimation(std::string_view name) const {
  for (const Animation& a : _animations)
    if (a.name == name) return &a;
  return nullptr;
}

bool SkeletalData::HasSkin(std::string_view name) const {
  return std::find(_skins.begin(), _skins.end(), name) != _skins.end();
}

}  // namespace Engine
