#pragma once
// Draws the UI canvases with an SDL renderer (see Display.h for what is
// drawn and in which order).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/sdl/SdlFont.h"

namespace Engine {
class Camera;
class Canvas;
class Graphic;
class Material;
class SceneObject;
class Sprite;
class Text;
class Texture2D;
class PixelTexture;
}  // namespace Engine

namespace Engine::Sdl {

class UIRenderer {
 public:
  // `face` may be none: texts are then not drawn.
  UIRenderer(SDL_Renderer* renderer, FontFace* face);
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Draws every canvas; width and height are the target's pixels (the
  // screen). With the software renderer, `target` is the surface it draws
  // on: copies then go straight onto it.
  //
  // `onlyIfChanged`: works out first what each graphic would draw (its
  // meshes with their textures, colours and clip, kept from frame to frame
  // while nothing they depend on changes) and where, and compares that with
  // what the target shows. Nothing changed: draws nothing and returns false.
  // Otherwise, on a target that keeps its pixels (the software renderer's
  // surface), only the regions that changed are drawn again: each cleared,
  // then every graphic over it drawn in order, clipped to it, the
  // translucent ones above included; the pixels come out as a whole frame
  // would draw them. Without it everything is drawn, and the target is
  // cleared first.
  bool Draw(int width, int height, SDL_Surface* target = nullptr, bool onlyIfChanged = false);
  // The next Draw draws whatever it finds, whole (the target lost its pixels).
  void Invalidate() { _shownValid = false; }

  int graphicsDrawn() const { return _graphicsDrawn; }
  int drawCalls() const { return _drawCalls; }
  std::uint64_t glyphsRasterised() const { return _glyphs ? _glyphs->rasterised() : 0; }
  int glyphPages() const { return _glyphs ? _glyphs->pageCount() : 0; }
  // Copies made at their size and tint (software renderer), since the start.
  std::uint64_t bakes() const { return _bakes; }
  std::uint64_t bakedBytes() const { return _bakedBytes; }
  // The regions the last frame drew and their pixels (a whole frame: one
  // region of the target's size).
  const std::vector<SDL_Rect>& regionsDrawn() const { return _regionsDrawn; }
  std::int64_t pixelsDrawn() const { return _pixelsDrawn; }
  // The pixels the last frame's graphics covered within its regions (each
  // graphic's clipped bounds, overlaps counted each time): what it blended.
  std::int64_t pixelsCovered() const { return _pixelsCovered; }

 private:
  // World points to target pixels (origin top-left) for one root canvas.
  struct Projector {
    bool camera = false;
    Quaternion inverseRotation = Quaternion::identity;
    Vector3 position;
    bool orthographic = true;
    float halfHeight = 1.0f;  // orthographic: half the view's height; perspective: tan(fov / 2)
    float aspect = 1.0f;
    Rect pixels;
    float targetHeight = 0.0f;
    SDL_FPoint operator()(Vector3 world) const;
  };
  struct Prepared;

  enum class Kind : std::uint8_t { Other, Image, RawImage, Text };
  struct Entry {
    Graphic* graphic = nullptr;
    Kind kind = Kind::Other;
    int projector = 0;
    float cameraRank = 0.0f;
    int layer = 0;
    int order = 0;
    int root = 0;
    int depth = 0;
    bool clipped = false;
    SDL_Rect clip{};
    float alpha = 1.0f;  // of the canvas groups above
    const Material* material = nullptr;  // of the graphic's object; none: the default
    bool overlapping = false;            // its mesh has copies over each other (an outline)
    int shape = -1;                      // the soft or shaped mask above it (_shapes), if any
    Matrix4x4 toWorld;
    // Filled once the walk is sorted: what it draws, its key (all that
    // decides its pixels) and the pixels it may touch.
    Prepared* prepared = nullptr;
    std::uint64_t key = 0;
    SDL_Rect bounds{};
  };

  // A mesh ready to draw: target points, colours, texture coordinates.
  struct Batch {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
  };
  // Everything a graphic's drawing depends on, but for the clip and the
  // masks above it: its mesh (by version), where it is, its tints, its
  // material, its texture and the projection.
  struct Look {
    std::uint64_t mesh = 0;
    const void* material = nullptr;
    const void* texture = nullptr;
    int kind = 0;
    int flags = 0;
    std::array<float, 44> values{};
    friend bool operator==(const Look& a, const Look& b) {
      return a.mesh == b.mesh && a.material == b.material && a.texture == b.texture && a.kind == b.kind &&
             a.flags == b.flags && std::memcmp(a.values.data(), b.values.data(), sizeof(float) * a.values.size()) == 0;
    }
  };
  // A copy made at its size and tint (see _baked below).
  struct BakeKey {
    SDL_Texture* source;
    int sx, sy, sw, sh, w, h, flip;
    Uint32 color;
    friend bool operator==(const BakeKey&, const BakeKey&) = default;
  };
  struct BakeHash {
    std::size_t operator()(const BakeKey& k) const;
  };
  // What one graphic draws, kept while its look stays the same: a text's
  // laid-out glyph run is not worked out again while its string, font, size,
  // colour and rect stay.
  struct Prepared {
    Look look;
    std::weak_ptr<const void> textureOwner;  // the texture's life: a new one at the same address differs
    bool valid = false;
    bool hasMesh = false;
    std::vector<Batch> glyphs;  // a text's glyphs by page, drawn as one whole
    std::vector<Batch> quads;   // drawn one by one: an image's mesh, a text's inline sprites
    std::uint64_t signature = 0;
    SDL_Rect bounds{};          // every pixel its batches may touch
    std::uint64_t seen = 0;     // the frame that last asked
    std::vector<BakeKey> bakes;  // the copies its drawing used (kept while it shows)
  };
  std::unordered_map<const Graphic*, Prepared> _prepared;
  Prepared& Prepare(const Entry& e);
  void BuildMesh(Prepared& p, const Entry& e);
  void BuildText(Prepared& p, Text& text, const Entry& e);
  Prepared* _drawing = nullptr;  // the graphic being drawn (its copies are noted)

  // A mask that is not a plain clip rectangle: a rect mask with soft edges
  // (its alpha ramps up over `softX`/`softY` pixels inside its rect), or a
  // mask shaped by its image's sprite (what it covers shows by the sprite's
  // alpha, stretched over the mask's rect). With the software renderer the
  // graphics under it are drawn as usual, then blended with what lay beneath
  // by that coverage; elsewhere it clips as a rectangle.
  struct Shape {
    SDL_Rect rect{};   // the mask's own rect on the target
    SDL_Rect area{};   // what may change: rect within the clips above
    int softX = 0, softY = 0;
    SDL_Texture* texture = nullptr;  // the sprite's page; none: soft edges only
    SDL_Rect src{};                  // the sprite in its page (top-left origin)
  };
  std::vector<Shape> _shapes;
  std::vector<Uint32> _under;  // the target's pixels under a shape, before its graphics
  void DrawEntries(std::size_t first);
  void ApplyShape(const Shape& shape);

  struct WalkState {
    int projector = 0;
    float cameraRank = 0.0f;
    int root = 0;
    int depth = 0;
  };

  // What the walk carries down the tree.
  struct Inherited {
    Matrix4x4 toWorld;
    float alpha = 1.0f;
    const Canvas* sorting = nullptr;  // the canvas whose sorting applies
    bool clipped = false;
    SDL_Rect clip{};
    int shape = -1;
  };
  void Walk(SceneObject* o, WalkState& walk, Inherited in);
  bool ScreenRect(const Matrix4x4& toWorld, const Rect& local, const Projector& p, SDL_Rect& out) const;
  void SetClip(const Entry& e);
  // The entry is one plain quad over the whole target: its colour.
  bool FullScreenFill(const Entry& e, int width, int height, Color& fill);
  void DrawGraphic(const Entry& e);
  // The texture of the file; in grey for a desaturating material.
  SDL_Texture* TextureFor(const Texture2D* texture, bool grey = false);
  // The sprite an inline <quad name=...> names, looked up once.
  const Sprite* InlineSprite(std::string_view name);
  // `region`: only that part of the file (pixels from its bottom-left corner).
  SDL_Texture* LoadTexture(const std::string& path, bool grey, const Rect* region = nullptr);
  // The texture of one made in memory, from its pixels.
  SDL_Texture* PixelTextureFor(const PixelTexture& texture, bool grey);
  // An SDL texture of the pixels; takes the surface (kept as the source of
  // the software renderer's drawing, freed otherwise).
  SDL_Texture* FromSurface(SDL_Surface* plain);
  // Draws a batch: as rectangles when it is upright quads, else as triangles.
  void Geometry(const Batch& batch);
  // Adds the batch to _pieces when it is upright quads; false (and nothing
  // added) otherwise.
  bool CollectRectangles(const Batch& batch);
  // Draws _pieces and empties it. With the software renderer, a graphic of
  // several pieces (a sliced image, a text) is drawn from one copy of the
  // whole, made once while it looks the same.
  void DrawPieces();
  void DrawPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, int flip);

  SDL_Renderer* _renderer;
  FontFace* _face;
  std::unique_ptr<GlyphCache> _glyphs;
  std::unordered_map<std::string, SDL_Texture*> _textures;  // by file; none when it failed
  std::unordered_map<std::string, SDL_Texture*> _greyTextures;
  std::vector<Projector> _projectors;
  std::vector<Entry> _entries;
  std::vector<Batch> _pageBatches;
  std::vector<char32_t> _units;
  std::vector<std::pair<std::size_t, std::string_view>> _inline;  // quad unit, sprite name
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<Sprite>, NameHash, std::equal_to<>> _inlineSprites;
  struct Piece {
    SDL_Texture* texture;  // none: a plain fill
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Color color;
    int flip;
  };
  std::vector<Piece> _pieces;

  // The software renderer blends plain copies fast, but scaled or tinted
  // ones, and translucent fills, several times slower; run-length encoded
  // surfaces blend fastest of all. So with the software renderer, pieces
  // are drawn from copies made once at their size and tint (and whole
  // graphics of several pieces from one copy), encoded, and kept while in use.
  struct Baked {
    SDL_Surface* surface = nullptr;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
    std::uint32_t uses = 1;  // the times it was drawn from
  };
  SDL_Surface* Bake(SDL_Texture* source, const SDL_Rect& src, int w, int h, SDL_Color color);
  // The pixels of a texture in memory: as loaded, and encoded for copies.
  struct Source {
    SDL_Surface* plain = nullptr;
    mutable SDL_Surface* encoded = nullptr;  // owned, made at its first use; none for glyph pages (they grow)
    bool owned = false;
    mutable SDL_Texture* real = nullptr;  // owned: SDL's texture of it, made at its first use
  };
  const Source* SourceOf(SDL_Texture* texture);
  // With the software renderer a loaded image's texture is a stand-in, its
  // pixels kept only in memory: most drawing copies from them. What SDL
  // draws with (turned or flipped copies), made once when first asked for;
  // other textures are their own.
  SDL_Texture* Real(SDL_Texture* texture);
  // A texture's pixel size (a stand-in's is its image's).
  bool SizeOf(SDL_Texture* texture, int& w, int& h);
  // The encoded copy of a texture's pixels; none for glyph pages.
  SDL_Surface* Encoded(const Source& source);
  void Blit(SDL_Surface* surface, const SDL_Rect* src, SDL_Rect dst);
  std::unordered_map<SDL_Texture*, Source> _sources;
  std::uint64_t _glyphGeneration = 0;  // of the glyph pages' pixels in _sources
  SDL_Surface* _target = nullptr;  // direct drawing (software renderer), this frame
  void TrimBaked();
  bool _software = false;
  std::unordered_map<BakeKey, Baked, BakeHash> _baked;
  std::size_t _bakedBytes = 0;
  std::uint64_t _frame = 0;
  std::uint64_t _bakes = 0;
  bool _overlapping = false;  // the graphic drawn now: its pieces overlap
  bool _clipOn = false;
  SDL_Rect _clip{};
  // What the target shows: each entry's key and pixels, in drawing order,
  // over the background, on that target at that size.
  struct Shown {
    std::uint64_t key;
    SDL_Rect bounds;
  };
  std::vector<Shown> _shown, _current;
  bool _shownValid = false;
  const SDL_Surface* _shownTarget = nullptr;
  int _shownWidth = 0, _shownHeight = 0;
  Uint32 _shownBackground = 0;
  // The regions to draw again: what changed between _shown and _current.
  void FindChanges(int width, int height);
  void AddDirty(SDL_Rect r);
  std::vector<SDL_Rect> _dirty;
  std::vector<std::pair<std::uint64_t, int>> _shownByKey;
  std::vector<char> _matched;
  // Drawing one region: every clip is cut to it.
  bool _regionOn = false;
  SDL_Rect _region{};
  std::vector<SDL_Rect> _regionsDrawn;
  std::int64_t _pixelsDrawn = 0;
  std::int64_t _pixelsCovered = 0;
  void NoteBake(const BakeKey& key);
  void KeepBakesOfShown();
  int _graphicsDrawn = 0;
  int _drawCalls = 0;
};

}  // namespace Engine::Sdl
