/*
 * Answers layer lookups in both directions from one table of ids and names, built on first use and
 * changed by Add alone.
 */
#include "platform/render/SortingLayer.h"

#include <map>

namespace Engine {

namespace {
std::map<int, std::string>& Layers() {
  static std::map<int, std::string> layers = {
      {0, "Default"},
      {100, "UIBackground"},
      {101, "UIDefault"},
      {102, "UISystem"},
      {103, "UIFloating"},
      {104, "UIPopupBelowLoading"},
      {105, "UILoading"},
      {106, "UIPopupAboveLoading"},
      {107, "UITips"},
      {108, "UIGuide"},
      {109, "UITop"},
  };
  return layers;
}
}  // namespace

int SortingLayer::NameToID(std::string_view name) {
  // The map is walked in rising id order, so of two layers with the same name the lower id is
  // returned.
  for (const auto& [id, n] : Layers())
    if (n == name) return id;
  return 0;
}
std::string SortingLayer::IDToName(int id) {
  const auto it = Layers().find(id);
  return it == Layers().end() ? std::string() : it->second;
}
bool SortingLayer::IsValid(int id) { return Layers().count(id) != 0; }
int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : 0; }
// Adding an id that is already there replaces its name.
void SortingLayer::Add(int id, std::string name) { Layers()[id] = std::move(name); }

}  // namespace Engine
