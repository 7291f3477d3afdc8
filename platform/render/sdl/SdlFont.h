#pragma once
// A TrueType font for the window backend: its metrics for the text layout
// and a glyph cache that rasterises each (character, pixel size, style) once
// into atlas pages.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/FontMetric.h"

namespace Engine::Sdl {

// The font file, read once; sized faces are opened from memory as needed.
class FontFace final : public GlyphMetricSource {
 public:
  ~FontFace() override;
  // None, with the reason in `error`, when the file cannot be read as a font.
  static std::unique_ptr<FontFace> Load(const std::string& path, std::string& error);

  const std::string& path() const { return _path; }
  // Advance in em (from an unhinted face at a large size).
  float AdvanceEm(char32_t cp) const override;
  // The metric of this font for the text layout (glyphs = this face).
  FontMetric Metric() const;
  // The face at a pixel size and style; none when it cannot be opened.
  TTF_Font* At(int pixelSize, FontStyle style);

 private:
  FontFace() = default;
  std::string _path;
  std::vector<unsigned char> _bytes;
  TTF_Font* _reference = nullptr;
  int _referenceSize = 256;
  mutable std::vector<float> _bmp;  // advances of the basic plane, NaN until measured
  mutable std::unordered_map<char32_t, float> _other;
  std::map<std::pair<int, int>, TTF_Font*> _sized;
};

// Where a glyph lies in the atlas and how it sits on its pen position.
struct GlyphSlot {
  int page = -1;       // -1: nothing to draw (blank or not rasterisable)
  SDL_Rect rect{};     // in the page: the glyph's inked pixels
  int left = 0;        // the bitmap's left edge from the pen position, pixels
  int top = 0;         // the bitmap's top edge from the baseline, pixels (negative: above)
};

class GlyphCache {
 public:
  GlyphCache(SDL_Renderer* renderer, FontFace& face);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The slot of a glyph, rasterised on first use.
  const GlyphSlot& Get(char32_t cp, int pixelSize, FontStyle style);
  SDL_Texture* Page(int index) const { return _pages[static_cast<std::size_t>(index)]; }
  // The same page in memory (for the software renderer's own copies).
  SDL_Surface* PageSurface(int index) const { return _pageSurfaces[static_cast<std::size_t>(index)]; }
  int pageCount() const { return static_cast<int>(_pages.size()); }
  std::uint64_t rasterised() const { return _rasterised; }
  FontFace& face() { return _face; }

  static constexpr int kPageSize = 1024;

 private:
  bool Place(int w, int h, int& page, SDL_Rect& at);

  SDL_Renderer* _renderer;
  FontFace& _face;
  std::unordered_map<std::uint64_t, GlyphSlot> _slots;
  std::vector<SDL_Texture*> _pages;
  std::vector<SDL_Surface*> _pageSurfaces;
  // Shelf packing in the last page.
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
  std::uint64_t _rasterised = 0;
};

}  // namespace Engine::Sdl
