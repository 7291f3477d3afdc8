// The game's program: boots the engine layer, runs frames and reports what
// came up. Headless runs step a fixed 60 Hz clock; windowed runs are paced.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Engine.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: game [--headless] [--frames N]\n");
  return 2;
}

// Counts its frames; the boot report reads it.
class Heartbeat : public Engine::ComponentOf<Heartbeat> {
 public:
  int frames = 0;

 protected:
  void Update() override { ++frames; }
};

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  int frames = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 0) return Usage();
      frames = static_cast<int>(n);
    } else {
      return Usage();
    }
  }
  if (!headless) {
    std::printf("no renderer in this build: running headless\n");
    headless = true;
  }

  using namespace Engine;
  Scene* scene = SceneManager::LoadScene("Boot");
  auto root = SceneObject::Create("PersistentRoot");
  DontDestroyOnLoad(root.get());
  auto* beat = root->AddComponent<Heartbeat>();

  FrameDriver::Run(frames, !headless);

  std::printf("scene: %s, roots: %d (+%zu kept)\n", scene->name().c_str(), scene->rootCount(),
              SceneManager::LoadedScenes().back()->GetRootObjects().size());
  std::printf("frames: %d, updates: %d, time: %.3f s\n", Time::frameCount(), beat->frames, Time::time());
  std::printf("persistent data: %s\n", Application::persistentDataPath().c_str());
  return 0;
}
