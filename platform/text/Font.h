#pragma once
// A font asset: a name (the font file it stands for) and the metric the
// headless text layout measures it with. Giving a text element a font sets
// that metric on it. A font made without a metric of its own measures with
// the default metric of the moment (FontMetric::Default), so it follows the
// real font a window backend installs.
#include <optional>
#include <string>

#include "platform/content/Assets.h"
#include "platform/text/FontMetric.h"

namespace Engine {

class Font final : public Asset {
 public:
  explicit Font(std::string name) : Asset(std::move(name)) {}
  Font(std::string name, FontMetric metric) : Asset(std::move(name)), _metric(metric) {}
  const FontMetric& metric() const { return _metric ? *_metric : FontMetric::Default(); }

 private:
  std::optional<FontMetric> _metric;
};

}  // namespace Engine
