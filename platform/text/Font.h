#pragma once
// A font asset: a name (the font file it stands for) and the metric the
// headless text layout measures it with. Giving a text element a font sets
// that metric on it.
#include <string>

#include "platform/content/Assets.h"
#include "platform/text/FontMetric.h"

namespace Engine {

class Font final : public Asset {
 public:
  explicit Font(std::string name, FontMetric metric = FontMetric::standard)
      : Asset(std::move(name)), _metric(metric) {}
  const FontMetric& metric() const { return _metric; }

 private:
  FontMetric _metric;
};

}  // namespace Engine
