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
  // Each sized face reads the file as it needs it: only the tables and
  // glyphs it reads take memory (a CJK font is several megabytes, most of it
  // glyphs never drawn).
  std::string _path;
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
  // `fromMemory`: the renderer draws the pages from their pixels in memory
  // (the software renderer's own copies); a page's texture is then only a
  // stand-in, and SDL's texture of the page is made when something asks
  // for it (RealPage), so a page's pixels are not held twice.
  GlyphCache(SDL_Renderer* renderer, FontFace& face, bool fromMemory = false);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The slot of a glyph, rasterised on first use.
  const GlyphSlot& Get(char32_t cp, int pixelSize, FontStyle style);
  // The page's texture: what batches name it by (a stand-in, from memory).
  SDL_Texture* Page(int index) const { return _pages[static_cast<std::size_t>(index)]; }
  // The texture SDL draws the page with, up to date with its glyphs.
  SDL_Texture* RealPage(int index);
  // The same page in memory (for the software renderer's own copies). From
  // memory its rows grow as glyphs fill them (it starts with kFirstRows):
  // each growth makes a new surface, and counts in generation().
  SDL_Surface* PageSurface(int index) const { return _pageSurfaces[static_cast<std::size_t>(index)]; }
  std::uint64_t generation() const { return _generation; }
  int pageCount() const { return static_cast<int>(_pages.size()); }
  std::uint64_t rasterised() const { return _rasterised; }
  FontFace& face() { return _face; }

  // A page is kPageSize square (texture coordinates count in it).
  static constexpr int kPageSize = 1024;
  static constexpr int kFirstRows = 64;

 private:
  bool Place(int w, int h, int& page, SDL_Rect& at);
  // The page's pixels hold at least `rows` rows (doubling, up to the page).
  bool Reach(int page, int rows);

  SDL_Renderer* _renderer;
  FontFace& _face;
  bool _fromMemory;
  std::unordered_map<std::uint64_t, GlyphSlot> _slots;
  std::vector<SDL_Texture*> _pages;
  // From memory: SDL's textures of the pages, made when asked for; and
  // whether a page gained glyphs since its texture was brought up to date.
  std::vector<SDL_Texture*> _real;
  std::vector<char> _stale;
  std::uint64_t _generation = 0;
  std::vector<SDL_Surface*> _pageSurfaces;
  // Shelf packing in the last page.
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
  std::uint64_t _rasterised = 0;
};

}  // namespace Engine::Sdl
