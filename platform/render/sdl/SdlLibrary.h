#pragma once
// The SDL libraries of the window backend (SDL2, SDL2_ttf, SDL2_image),
// loaded when a display, a font or an image first needs them. A program
// that opens none (a headless run, the tools, most tests) never maps them
// nor the sixty libraries they pull in (X11, Wayland, sound servers,
// codecs), which took more than half of a headless start.
//
// The backend's sources include this header after SDL's own; the function
// names below then call through the loaded table, so the code reads as
// plain SDL. Call Load() where a failure can be reported (opening a display,
// a font, a sound device); a call through the table without a successful
// load stops the program with the reason. A function the backend starts to
// use goes into the lists below (until it does, the link fails).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace Engine::SdlLibrary {

#define ZEL_SDL_FUNCTIONS(X) \
  X(SDL_ConvertSurfaceFormat) \
  X(SDL_CreateRGBSurfaceWithFormat) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateSoftwareRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateTextureFromSurface) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_DuplicateSurface) \
  X(SDL_FillRect) \
  X(SDL_FreeSurface) \
  X(SDL_GetClipboardText) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetError) \
  X(SDL_GetMouseState) \
  X(SDL_GetRGBA) \
  X(SDL_GetRendererInfo) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetWindowID) \
  X(SDL_GetWindowSize) \
  X(SDL_GetWindowSurface) \
  X(SDL_HasIntersection) \
  X(SDL_InitSubSystem) \
  X(SDL_IntersectRect) \
  X(SDL_LockSurface) \
  X(SDL_MapRGB) \
  X(SDL_MapRGBA) \
  X(SDL_PollEvent) \
  X(SDL_PushEvent) \
  X(SDL_QueryTexture) \
  X(SDL_QuitSubSystem) \
  X(SDL_RWFromFile) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopyExF) \
  X(SDL_RenderFillRectF) \
  X(SDL_RenderFlush) \
  X(SDL_RenderGeometry) \
  X(SDL_RenderPresent) \
  X(SDL_RenderReadPixels) \
  X(SDL_RenderSetClipRect) \
  X(SDL_SetClipRect) \
  X(SDL_SetClipboardText) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawBlendMode) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_SetSurfaceAlphaMod) \
  X(SDL_SetSurfaceBlendMode) \
  X(SDL_SetSurfaceColorMod) \
  X(SDL_SetSurfaceRLE) \
  X(SDL_SetTextureAlphaMod) \
  X(SDL_SetTextureBlendMode) \
  X(SDL_SetTextureColorMod) \
  X(SDL_StartTextInput) \
  X(SDL_StopTextInput) \
  X(SDL_UnionRect) \
  X(SDL_UnlockSurface) \
  X(SDL_UpdateTexture) \
  X(SDL_UpperBlit) \
  X(SDL_UpperBlitScaled) \
  X(SDL_free) \
  X(SDL_memcpy)

#define ZEL_SDL_TTF_FUNCTIONS(X) \
  X(TTF_CloseFont) \
  X(TTF_FontAscent) \
  X(TTF_FontDescent) \
  X(TTF_FontLineSkip) \
  X(TTF_GlyphIsProvided32) \
  X(TTF_GlyphMetrics32) \
  X(TTF_Init) \
  X(TTF_OpenFontRW) \
  X(TTF_RenderGlyph32_Blended) \
  X(TTF_SetFontHinting) \
  X(TTF_SetFontStyle) \
  X(TTF_WasInit)

#define ZEL_SDL_IMAGE_FUNCTIONS(X) \
  X(IMG_Init) \
  X(IMG_Load) \
  X(IMG_SavePNG)

struct Functions {
#define ZEL_SDL_SLOT(name) decltype(&::name) name = nullptr;
  ZEL_SDL_FUNCTIONS(ZEL_SDL_SLOT)
  ZEL_SDL_TTF_FUNCTIONS(ZEL_SDL_SLOT)
  ZEL_SDL_IMAGE_FUNCTIONS(ZEL_SDL_SLOT)
#undef ZEL_SDL_SLOT
};

// Loads the three libraries once (thread-safe) and keeps them to the end.
// False, with the reason in `why`, when one of them or one of the functions
// above is missing; every later call answers the same.
bool Load(std::string* why = nullptr);

// The loaded table; loads it first if need be, and stops the program with
// the reason when it cannot be loaded.
const Functions& Get();

}  // namespace Engine::SdlLibrary

#ifndef ZEL_SDL_LIBRARY_TABLE_ONLY
#define SDL_HasIntersection ::Engine::SdlLibrary::Get().SDL_HasIntersection
#define SDL_UnionRect ::Engine::SdlLibrary::Get().SDL_UnionRect
#define SDL_ConvertSurfaceFormat ::Engine::SdlLibrary::Get().SDL_ConvertSurfaceFormat
#define SDL_CreateRGBSurfaceWithFormat ::Engine::SdlLibrary::Get().SDL_CreateRGBSurfaceWithFormat
#define SDL_CreateRGBSurfaceWithFormatFrom ::Engine::SdlLibrary::Get().SDL_CreateRGBSurfaceWithFormatFrom
#define SDL_CreateRenderer ::Engine::SdlLibrary::Get().SDL_CreateRenderer
#define SDL_CreateSoftwareRenderer ::Engine::SdlLibrary::Get().SDL_CreateSoftwareRenderer
#define SDL_CreateTexture ::Engine::SdlLibrary::Get().SDL_CreateTexture
#define SDL_CreateTextureFromSurface ::Engine::SdlLibrary::Get().SDL_CreateTextureFromSurface
#define SDL_CreateWindow ::Engine::SdlLibrary::Get().SDL_CreateWindow
#define SDL_DestroyRenderer ::Engine::SdlLibrary::Get().SDL_DestroyRenderer
#define SDL_DestroyTexture ::Engine::SdlLibrary::Get().SDL_DestroyTexture
#define SDL_DestroyWindow ::Engine::SdlLibrary::Get().SDL_DestroyWindow
#define SDL_DuplicateSurface ::Engine::SdlLibrary::Get().SDL_DuplicateSurface
#define SDL_FillRect ::Engine::SdlLibrary::Get().SDL_FillRect
#define SDL_FreeSurface ::Engine::SdlLibrary::Get().SDL_FreeSurface
#define SDL_GetClipboardText ::Engine::SdlLibrary::Get().SDL_GetClipboardText
#define SDL_GetCurrentVideoDriver ::Engine::SdlLibrary::Get().SDL_GetCurrentVideoDriver
#define SDL_GetError ::Engine::SdlLibrary::Get().SDL_GetError
#define SDL_GetMouseState ::Engine::SdlLibrary::Get().SDL_GetMouseState
#define SDL_GetRGBA ::Engine::SdlLibrary::Get().SDL_GetRGBA
#define SDL_GetRendererInfo ::Engine::SdlLibrary::Get().SDL_GetRendererInfo
#define SDL_GetRendererOutputSize ::Engine::SdlLibrary::Get().SDL_GetRendererOutputSize
#define SDL_GetWindowID ::Engine::SdlLibrary::Get().SDL_GetWindowID
#define SDL_GetWindowSize ::Engine::SdlLibrary::Get().SDL_GetWindowSize
#define SDL_GetWindowSurface ::Engine::SdlLibrary::Get().SDL_GetWindowSurface
#define SDL_InitSubSystem ::Engine::SdlLibrary::Get().SDL_InitSubSystem
#define SDL_IntersectRect ::Engine::SdlLibrary::Get().SDL_IntersectRect
#define SDL_LockSurface ::Engine::SdlLibrary::Get().SDL_LockSurface
#define SDL_MapRGB ::Engine::SdlLibrary::Get().SDL_MapRGB
#define SDL_MapRGBA ::Engine::SdlLibrary::Get().SDL_MapRGBA
#define SDL_PollEvent ::Engine::SdlLibrary::Get().SDL_PollEvent
#define SDL_PushEvent ::Engine::SdlLibrary::Get().SDL_PushEvent
#define SDL_QueryTexture ::Engine::SdlLibrary::Get().SDL_QueryTexture
#define SDL_QuitSubSystem ::Engine::SdlLibrary::Get().SDL_QuitSubSystem
#define SDL_RWFromFile ::Engine::SdlLibrary::Get().SDL_RWFromFile
#define SDL_RenderClear ::Engine::SdlLibrary::Get().SDL_RenderClear
#define SDL_RenderCopyExF ::Engine::SdlLibrary::Get().SDL_RenderCopyExF
#define SDL_RenderFillRectF ::Engine::SdlLibrary::Get().SDL_RenderFillRectF
#define SDL_RenderFlush ::Engine::SdlLibrary::Get().SDL_RenderFlush
#define SDL_RenderGeometry ::Engine::SdlLibrary::Get().SDL_RenderGeometry
#define SDL_RenderPresent ::Engine::SdlLibrary::Get().SDL_RenderPresent
#define SDL_RenderReadPixels ::Engine::SdlLibrary::Get().SDL_RenderReadPixels
#define SDL_RenderSetClipRect ::Engine::SdlLibrary::Get().SDL_RenderSetClipRect
#define SDL_SetClipRect ::Engine::SdlLibrary::Get().SDL_SetClipRect
#define SDL_SetClipboardText ::Engine::SdlLibrary::Get().SDL_SetClipboardText
#define SDL_SetHint ::Engine::SdlLibrary::Get().SDL_SetHint
#define SDL_SetRenderDrawBlendMode ::Engine::SdlLibrary::Get().SDL_SetRenderDrawBlendMode
#define SDL_SetRenderDrawColor ::Engine::SdlLibrary::Get().SDL_SetRenderDrawColor
#define SDL_SetSurfaceAlphaMod ::Engine::SdlLibrary::Get().SDL_SetSurfaceAlphaMod
#define SDL_SetSurfaceBlendMode ::Engine::SdlLibrary::Get().SDL_SetSurfaceBlendMode
#define SDL_SetSurfaceColorMod ::Engine::SdlLibrary::Get().SDL_SetSurfaceColorMod
#define SDL_SetSurfaceRLE ::Engine::SdlLibrary::Get().SDL_SetSurfaceRLE
#define SDL_SetTextureAlphaMod ::Engine::SdlLibrary::Get().SDL_SetTextureAlphaMod
#define SDL_SetTextureBlendMode ::Engine::SdlLibrary::Get().SDL_SetTextureBlendMode
#define SDL_SetTextureColorMod ::Engine::SdlLibrary::Get().SDL_SetTextureColorMod
#define SDL_StartTextInput ::Engine::SdlLibrary::Get().SDL_StartTextInput
#define SDL_StopTextInput ::Engine::SdlLibrary::Get().SDL_StopTextInput
#define SDL_UnlockSurface ::Engine::SdlLibrary::Get().SDL_UnlockSurface
#define SDL_UpdateTexture ::Engine::SdlLibrary::Get().SDL_UpdateTexture
#define SDL_UpperBlit ::Engine::SdlLibrary::Get().SDL_UpperBlit
#define SDL_UpperBlitScaled ::Engine::SdlLibrary::Get().SDL_UpperBlitScaled
#define SDL_free ::Engine::SdlLibrary::Get().SDL_free
#define SDL_memcpy ::Engine::SdlLibrary::Get().SDL_memcpy
#define TTF_CloseFont ::Engine::SdlLibrary::Get().TTF_CloseFont
#define TTF_FontAscent ::Engine::SdlLibrary::Get().TTF_FontAscent
#define TTF_FontDescent ::Engine::SdlLibrary::Get().TTF_FontDescent
#define TTF_FontLineSkip ::Engine::SdlLibrary::Get().TTF_FontLineSkip
#define TTF_GlyphIsProvided32 ::Engine::SdlLibrary::Get().TTF_GlyphIsProvided32
#define TTF_GlyphMetrics32 ::Engine::SdlLibrary::Get().TTF_GlyphMetrics32
#define TTF_Init ::Engine::SdlLibrary::Get().TTF_Init
#define TTF_OpenFontRW ::Engine::SdlLibrary::Get().TTF_OpenFontRW
#define TTF_RenderGlyph32_Blended ::Engine::SdlLibrary::Get().TTF_RenderGlyph32_Blended
#define TTF_SetFontHinting ::Engine::SdlLibrary::Get().TTF_SetFontHinting
#define TTF_SetFontStyle ::Engine::SdlLibrary::Get().TTF_SetFontStyle
#define TTF_WasInit ::Engine::SdlLibrary::Get().TTF_WasInit
#define IMG_Init ::Engine::SdlLibrary::Get().IMG_Init
#define IMG_Load ::Engine::SdlLibrary::Get().IMG_Load
#define IMG_SavePNG ::Engine::SdlLibrary::Get().IMG_SavePNG
#endif
