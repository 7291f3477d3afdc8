#pragma once
// The automatic UI tester: it watches which screen is open and plays the
// scripted actions of the auto-play tables on it, through the same pointer
// path a player's finger takes. A developer's tool and the end-to-end test;
// nothing in the game starts it.
//
// Start() sorts Auto.GameRunState's rows by Priority (highest first, in
// place) and checks every state's actions; Tick() runs one frame: the
// highest-priority state whose bound screen is open replaces a running state
// of lower priority, one that has ended or one whose screen has closed, and
// the running state takes its next action.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace cfg::Auto {
class ExpressionDefine;
class GameRunStateDefine;
}  // namespace cfg::Auto

namespace App::Runtime {

class AutoTest {
 public:
  // What the tester sees of the screens and how it touches them. The scene
  // form (SceneSurface) reads the scene and taps through the event system.
  class Surface {
   public:
    virtual ~Surface() = default;
    // An object of the name exists, is active and draws under an enabled canvas.
    virtual bool IsOpen(const std::string& screen) = 0;
    // Taps the centre of the element at the path below the screen's object
    // (the screen's object itself for an empty path); false when it is not there.
    virtual bool Click(const std::string& screen, const std::string& path) = 0;
    // The names of the active children of the element (only those holding an
    // interactable button somewhere below them when `withButton`).
    virtual std::vector<std::string> Children(const std::string& screen, const std::string& path,
                                              bool withButton) = 0;
  };

  AutoTest(std::shared_ptr<Surface> surface, std::uint32_t seed);

  // Sorts the states and checks them; std::invalid_argument naming the state
  // and the action when a state lists an id without a row, or a row of a kind
  // the tester does not know, or a state of an unknown kind.
  void Start();
  // One frame; `scaledSeconds` is the frame's scaled time.
  void Tick(float scaledSeconds);

  // The running state's id (0 when none runs) and whether it has ended.
  int RunningState() const;
  bool Ended() const { return _ended; }
  // Frames in a row in which no state applied.
  int IdleFrames() const { return _idleFrames; }

  // Replaces the draws of 0..99 (tests).
  void SetDraw(std::function<int()> draw);

 private:
  void Enter(const cfg::Auto::GameRunStateDefine* state);
  void Step();
  void RunAction(const cfg::Auto::ExpressionDefine& action);
  int Draw();
  int Pick(std::size_t count);

  std::shared_ptr<Surface> _surface;
  std::mt19937 _random;
  std::function<int()> _draw;
  const cfg::Auto::GameRunStateDefine* _state = nullptr;
  const std::vector<std::int32_t>* _list = nullptr;
  std::size_t _next = 0;
  bool _ended = true;
  float _wait = 0;
  int _idleFrames = 0;
};

// The tester's view of the real scene.
class SceneSurface : public AutoTest::Surface {
 public:
  bool IsOpen(const std::string& screen) override;
  bool Click(const std::string& screen, const std::string& path) override;
  std::vector<std::string> Children(const std::string& screen, const std::string& path, bool withButton) override;
};

}  // namespace App::Runtime
