/*
 * Opens a TrueType font at the sizes asked for and packs its rendered characters into atlas pages.
 * FontFace hands out sized faces through At and measures advances on one large face, so layout
 * works in em rather than pixels. GlyphCache takes a face from it, renders a character, trims it
 * to its ink and has Place find room on the last page. A page is a texture plus a surface in
 * memory; in fromMemory mode the surface leads, Reach enlarges it and RealPage uploads it on
 * request.
 */
#include "platform/render/sdl/SdlFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include "platform/render/sdl/SdlLibrary.h"

namespace Engine::Sdl {

namespace {

int TtfStyle(FontStyle style) {
  int s = TTF_STYLE_NORMAL;
  if (HasStyle(style, FontStyle::Bold)) s |= TTF_STYLE_BOLD;
  if (HasStyle(style, FontStyle::Italic)) s |= TTF_STYLE_ITALIC;
  return s;
}

// The library has to load first, since TTF_WasInit itself goes through the loaded table and would
// stop the program without it.
bool EnsureTtf() {
  if (!SdlLibrary::Load()) return false;
  if (TTF_WasInit() > 0) return true;
  return TTF_Init() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// FontFace

FontFace::~FontFace() {
  if (TTF_WasInit() <= 0) return;  // the library is gone, and the faces with it
  for (auto& [key, font] : _sized)  // the reference face is one of them
    if (font != nullptr) TTF_CloseFont(font);
}

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string& error) {
  if (!EnsureTtf()) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  // Tells an unreadable path apart from a file that is no font; At opens the file again for
  // itself.
  if (!std::ifstream(path, std::ios::binary)) {
    error = "cannot read " + path;
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  face->_path = path;
  face->_reference = face->At(face->_referenceSize, FontStyle::Normal);
  if (face->_reference == nullptr) {
    error = path + " is not a font: " + TTF_GetError();
    return nullptr;
  }
  // One slot for each code point below 0x10000, indexed directly. NaN marks an unmeasured one
  // because 0 is a valid advance.
  face->_bmp.assign(0x10000, std::numeric_limits<float>::quiet_NaN());
  return face;
}

// A face that fails to open is remembered as null, so it is tried once. The map keeps ownership of
// what is returned.
TTF_Font* FontFace::At(int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, 2048);
  const auto key = std::make_pair(pixelSize, static_cast<int>(style));
  if (auto it = _sized.find(key); it != _sized.end()) return it->second;
  SDL_RWops* rw = SDL_RWFromFile(_path.c_str(), "rb");
  // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
  TTF_Font* font = rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (font != nullptr) {
    TTF_SetFontStyle(font, TtfStyle(style));
    // Hinting can shift advances towards whole pixels, so the reference size goes without and its
    // advances scale to other sizes.
    TTF_SetFontHinting(font, pixelSize == _referenceSize ? TTF_HINTING_NONE : TTF_HINTING_LIGHT);
  }
  _sized[key] = font;
  return font;
}

// Measured once, then remembered; a character without metrics is kept as 0. An advance of 128 on
// the 256-pixel reference gives 0.5 em.
float FontFace::AdvanceEm(char32_t cp) const {
  float* slot = nullptr;
  if (cp < 0x10000) {
    slot = &_bmp[cp];
  } else {
    auto it = _other.find(cp);
    if (it != _other.end()) return it->second;
  }
  if (slot != nullptr && !std::isnan(*slot)) return *slot;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  float em = 0.0f;
  if (TTF_GlyphMetrics32(_reference, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
    em = static_cast<float>(advance) / static_cast<float>(_referenceSize);
  if (slot != nullptr) {
    *slot = em;
  } else {
    _other[cp] = em;
  }
  return em;
}

FontMetric FontFace::Metric() const {
  const float size = static_cast<float>(_referenceSize);
  FontMetric m;
  m.glyphs = this;
  m.ascent = static_cast<float>(TTF_FontAscent(_reference)) / size;
  // SDL_ttf gives a descent below the baseline as negative; the metric wants it positive, so that
  // ascent + descent is the box height.
  m.descent = -static_cast<float>(TTF_FontDescent(_reference)) / size;
  const float box = m.ascent + m.descent;
  // At least the box, so the slack shared out below is not negative: ascent 0.9, descent 0.3 and
  // skip 1.4 put the baseline at 1.0.
  m.lineHeight = std::max(static_cast<float>(TTF_FontLineSkip(_reference)) / size, box);
  // The glyph box in the middle of the line, as with the fixed metric.
  m.baseline = m.ascent + (m.lineHeight - box) * 0.5f;
  m.fullWidthAdvance = AdvanceEm(U'\u4E00');
  m.halfWidthAdvance = AdvanceEm(U'n');
  m.tabAdvance = AdvanceEm(U' ') * 4.0f;
  return m;
}

// ---------------------------------------------------------------------------
// GlyphCache

GlyphCache::GlyphCache(SDL_Renderer* renderer, FontFace& face, bool fromMemory)
    : _renderer(renderer), _face(face), _fromMemory(fromMemory) {}

GlyphCache::~GlyphCache() {
  for (SDL_Texture* page : _pages) SDL_DestroyTexture(page);
  for (SDL_Texture* page : _real)
    if (page != nullptr) SDL_DestroyTexture(page);
  for (SDL_Surface* page : _pageSurfaces) SDL_FreeSurface(page);
}

SDL_Texture* GlyphCache::RealPage(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (!_fromMemory) return _pages[i];
  if (_real[i] == nullptr) {
    _real[i] = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
    if (_real[i] == nullptr) return _pages[i];
    SDL_SetTextureBlendMode(_real[i], SDL_BLENDMODE_BLEND);
    _stale[i] = 1;
  }
  if (_stale[i] != 0) {
    // The rows the page holds so far; the rest is clear.
    const SDL_Rect rows{0, 0, kPageSize, _pageSurfaces[i]->h};
    SDL_UpdateTexture(_real[i], &rows, _pageSurfaces[i]->pixels, _pageSurfaces[i]->pitch);
    _stale[i] = 0;
  }
  return _real[i];
}

// Doubles the height until the rows fit: 64 rows asked for 200 become 256. The old surface is
// freed, so pointers to it must be fetched again when generation() moves.
bool GlyphCache::Reach(int page, int rows) {
  SDL_Surface*& pixels = _pageSurfaces[static_cast<std::size_t>(page)];
  if (pixels->h >= rows) return true;
  int h = pixels->h;
  while (h < rows) h *= 2;
  SDL_Surface* grown =
      SDL_CreateRGBSurfaceWithFormat(0, kPageSize, std::min(h, kPageSize), 32, SDL_PIXELFORMAT_ARGB8888);
  if (grown == nullptr) return false;
  SDL_FillRect(grown, nullptr, 0);
  SDL_memcpy(grown->pixels, pixels->pixels, static_cast<std::size_t>(pixels->pitch) * static_cast<std::size_t>(pixels->h));
  SDL_FreeSurface(pixels);
  pixels = grown;
  _stale[static_cast<std::size_t>(page)] = 1;
  ++_generation;
  return true;
}

// Fills shelves from left to right on the last page. At x 1000 a glyph 30 wide would need 1031 of
// 1024, so it opens a new shelf below the tallest glyph of the old one.
bool GlyphCache::Place(int w, int h, int& page, SDL_Rect& at) {
  constexpr int kGap = 1;
  if (w + kGap > kPageSize || h + kGap > kPageSize) return false;
  if (_pages.empty() || _shelfX + w + kGap > kPageSize) {
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  if (_pages.empty() || _shelfY + h + kGap > kPageSize) {
    const int side = _fromMemory ? 1 : kPageSize;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, _fromMemory ? kFirstRows : kPageSize, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    // Both or neither, because one index addresses all the page vectors.
    if (t == nullptr || surface == nullptr) {
      if (t != nullptr) SDL_DestroyTexture(t);
      if (surface != nullptr) SDL_FreeSurface(surface);
      return false;
    }
    // A clear page: the gaps between glyphs must stay transparent.
    SDL_FillRect(surface, nullptr, 0);
    _pageSurfaces.push_back(surface);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (!_fromMemory) SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
    _pages.push_back(t);
    _real.push_back(nullptr);
    _stale.push_back(1);
    _shelfX = _shelfY = _shelfHeight = 0;
  }
  page = static_cast<int>(_pages.size()) - 1;
  if (!Reach(page, _shelfY + h + kGap)) return false;
  at = SDL_Rect{_shelfX, _shelfY, w, h};
  _shelfX += w + kGap;
  _shelfHeight = std::max(_shelfHeight, h + kGap);
  return true;
}

// The slot is entered before rendering, so a failure stays as page -1 and is not tried again.
// Later insertions do not move it.
const GlyphSlot& GlyphCache::Get(char32_t cp, int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, 2048);
  // The style takes the low 4 bits and the size the bits up to 24: U+0041 at 16 pixels with style
  // 0 gives 0x41000100.
  const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 24) | (static_cast<std::uint64_t>(pixelSize) << 4) |
                            static_cast<std::uint64_t>(style);
  auto [it, fresh] = _slots.try_emplace(key);
  GlyphSlot& slot = it->second;
  if (!fresh) return slot;
  TTF_Font* font = _face.At(pixelSize, style);
  if (font == nullptr) return slot;
  ++_rasterised;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), white);
  if (raw == nullptr) return slot;
  SDL_Surface* surface = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                             ? raw
                             : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
  if (surface != nullptr && surface->w > 0 && surface->h > 0) {
    // Only the inked pixels go into the atlas (blank margins cost blending).
    SDL_LockSurface(surface);
    const auto alphaAt = [&](int x, int y) {
      return (reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x] >> 24) != 0;
    };
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        if (alphaAt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 >= x0 && Place(x1 - x0 + 1, y1 - y0 + 1, slot.page, slot.rect)) {
      const auto* first = static_cast<const Uint8*>(surface->pixels) + y0 * surface->pitch + x0 * 4;
      if (_fromMemory) {
        _stale[static_cast<std::size_t>(slot.page)] = 1;
      } else {
        SDL_UpdateTexture(_pages[static_cast<std::size_t>(slot.page)], &slot.rect, first, surface->pitch);
      }
      // Fetched after Place, which may have replaced the surface by growing it.
      SDL_Surface* page = _pageSurfaces[static_cast<std::size_t>(slot.page)];
      for (int row = 0; row < slot.rect.h; ++row)
        SDL_memcpy(static_cast<Uint8*>(page->pixels) + (slot.rect.y + row) * page->pitch + slot.rect.x * 4,
                   first + row * surface->pitch, static_cast<std::size_t>(slot.rect.w) * 4);
      // Column 0 is the pen, or the leftmost ink when minx is negative: minx -2 with ink from
      // column 0 gives -2.
      slot.left = x0 - std::max(0, -minx);
      slot.top = y0 - TTF_FontAscent(font);
    } else {
      // Place sets the page before its last step can fail, so it is put back to nothing to draw.
      slot.page = -1;
    }
    SDL_UnlockSurface(surface);
  }
  if (surface != raw) SDL_FreeSurface(surface);
  SDL_FreeSurface(raw);
  return slot;
}

}  // namespace Engine::Sdl
