// The game's program. Boots the platform and runs frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Text.h"

int main(int argc, char** argv) {
  bool headless = false;
  int frames = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: game [--headless] [--frames N]\n");
      return 2;
    }
  }
  std::printf("game: %s, %d frames\n", headless ? "headless" : "windowed", frames);
  return 0;
}
