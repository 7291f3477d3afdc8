/*
 * Opens the SDL libraries on first use and fills one table of function pointers from the header's
 * name lists. Load and Get share that single attempt: Load reports a failure, Get stops the
 * program on it. The define keeps out the header's call macros, which would otherwise rewrite the
 * slot names used here.
 */
#define ZEL_SDL_LIBRARY_TABLE_ONLY
#include "platform/render/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace Engine::SdlLibrary {

namespace {

struct Loaded {
  Functions functions;
  std::string failure;  // empty once every function is there
};

// The static's initialiser runs once even when threads arrive together. The first failure is the
// one kept, as later opens and lookups do nothing after it.
const Loaded& Once() {
  static const Loaded loaded = [] {
    Loaded l;
    const auto open = [&](const char* file) -> void* {
      if (!l.failure.empty()) return nullptr;
      // The handle is not closed, so the pointers in the table stay valid until the program ends.
      void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) {
        const char* why = dlerror();
        l.failure = std::string("cannot load ") + file + " (" + (why != nullptr ? why : "unknown reason") + ")";
      }
      return library;
    };
    const auto find = [&](void* library, auto& slot, const char* name) {
      if (library == nullptr || !l.failure.empty()) return;
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      if (slot == nullptr) l.failure = std::string("the SDL libraries lack ") + name;
    };
    void* sdl = open("libSDL2-2.0.so.0");
#define ZEL_SDL_FIND(name) find(sdl, l.functions.name, #name);
    ZEL_SDL_FUNCTIONS(ZEL_SDL_FIND)
#undef ZEL_SDL_FIND
    void* ttf = open("libSDL2_ttf-2.0.so.0");
#define ZEL_SDL_FIND(name) find(ttf, l.functions.name, #name);
    ZEL_SDL_TTF_FUNCTIONS(ZEL_SDL_FIND)
#undef ZEL_SDL_FIND
    void* image = open("libSDL2_image-2.0.so.0");
#define ZEL_SDL_FIND(name) find(image, l.functions.name, #name);
    ZEL_SDL_IMAGE_FUNCTIONS(ZEL_SDL_FIND)
#undef ZEL_SDL_FIND
    if (!l.failure.empty()) l.functions = Functions{};
    return l;
  }();
  return loaded;
}

}  // namespace

bool Load(std::string* why) {
  const Loaded& l = Once();
  if (!l.failure.empty() && why != nullptr) *why = l.failure;
  return l.failure.empty();
}

const Functions& Get() {
  const Loaded& l = Once();
  if (!l.failure.empty()) {
    std::fprintf(stderr, "window: %s\n", l.failure.c_str());
    std::abort();
  }
  return l.functions;
}

}  // namespace Engine::SdlLibrary
