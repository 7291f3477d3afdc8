#pragma once
// The automatic UI tester: it watches which screen is open and plays the
// scripted actions of the auto-play tables on it, through the same pointer
// path a player's finger takes. A developer's tool and the end-to-end test;
// nothing in the game starts it.
//
// Start() sorts Auto.GameRunState's rows by Priority (highest first, in
// place) and checks every state's actions; Tick() runs one frame: the state
// of the top screen (or, when the top screen has none or the surface cannot
// tell, the highest-priority state whose bound screen is open) replaces a
// running state of lower priority, one that has ended, one whose screen has
// closed or one whose screen is not the top, and the running state takes
// its next action.
//
// The random clicks draw like cards: each action row keeps a shuffled deck
// of its names (or of the children it finds), and a name comes again only
// once every other one has been drawn. So the hub's tour visits every
// building once a round.
//
// A state acts only while its screen is the top screen (when the surface
// knows one): a click never goes through a screen the scripts do not know.
// A state just entered waits for its screen's opening to end (AtRest) before
// its first action, a few seconds at most. A state replaced while its
// screen stays open (a popup over it) goes on where it was when it runs
// again; one whose screen closed starts afresh. A branch state draws its
// list at entry and again at every round of its loop.
// The tester stops itself (Stuck()) when for `stuckSeconds` of frame time
// no click of it reached a live button and the top screen stayed the same:
// a screen without a state, a popup with no live button, or a screen that
// never becomes top.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/math/Math.h"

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
    // (the screen's object itself for an empty path); true when a live
    // button takes the tap, false when the element is not there, covered,
    // or nothing there reacts.
    virtual bool Click(const std::string& screen, const std::string& path) = 0;
    // The names of the active children of the element (only those holding an
    // interactable button somewhere below them when `withButton`); children
    // that share a name are named "Name[n]", the n-th (from 0) of the active
    // children of that name, which a path may name too.
    virtual std::vector<std::string> Children(const std::string& screen, const std::string& path,
                                              bool withButton) = 0;
    // The name of the top screen's object; "" when the surface cannot tell
    // (then states act whatever is on top).
    virtual std::string TopScreen() { return {}; }
    // An active element is at the path below the screen's object (always,
    // when the surface cannot tell).
    virtual bool Has(const std::string& /*screen*/, const std::string& /*path*/) { return true; }
    // The top screen's opening moves are over (its tweens that end, its
    // figures' moves that end); always, when the surface cannot tell.
    virtual bool AtRest() { return true; }
    // Opens the view of that class name directly, as a debug panel would
    // (game/guide/DirectOpen.h); false when the surface has no way to it.
    virtual bool Open(const std::string& /*view*/) { return false; }
    // Closes the open views of that class name directly, as a debug panel
    // would; false when the surface has no way to or none is open.
    virtual bool Close(const std::string& /*view*/) { return false; }
  };

  AutoTest(std::shared_ptr<Surface> surface, std::uint32_t seed);

  // Sorts the states and checks them; std::invalid_argument naming the state
  // and the action when a state lists an id without a row, or a row of a kind
  // the tester does not know, or a state of an unknown kind.
  void Start();
  // One frame; `scaledSeconds` is the frame's scaled time (the delays run on
  // it), `frameSeconds` its unscaled time (the stuck watch runs on it, so a
  // screen that stops the clock, as an ad does, is still caught).
  void Tick(float scaledSeconds, float frameSeconds);
  void Tick(float scaledSeconds) { Tick(scaledSeconds, scaledSeconds); }

  // The running state's id (0 when none runs) and whether it has ended.
  int RunningState() const;
  bool Ended() const { return _ended; }
  // Frames in a row in which no state applied.
  int IdleFrames() const { return _idleFrames; }
  // Why the tester cannot go on, naming the screen ("" while it can).
  const std::string& Stuck() const { return _stuck; }
  // Frame seconds without a click that took and without a new top screen
  // after which the tester is stuck (default 30).
  void SetStuckSeconds(float seconds) { _stuckSeconds = seconds; }
  // Frame seconds a state waits, before its first action, for its screen to
  // come to rest, at most (default 5): a finger waits for a screen's
  // opening to end before it taps.
  void SetSettleSeconds(float seconds) { _settleSeconds = seconds; }
  // Actions run and clicks that took, since the start.
  int Actions() const { return _actions; }
  int Clicks() const { return _clicks; }

  // Replaces the draws of 0..99 (tests).
  void SetDraw(std::function<int()> draw);

 private:
  void Enter(const cfg::Auto::GameRunStateDefine* state);
  // The running state's list for a round (a branch draws one of its two).
  void DrawList();
  void Step();
  void RunAction(const cfg::Auto::ExpressionDefine& action);
  int Draw();
  // One of the names from the action's deck.
  std::string Pick(int action, const std::vector<std::string>& names);
  void Click(const std::string& screen, const std::string& path);
  void Watch(float frameSeconds, const std::string& top);
  bool HasState(const std::string& screen) const;

  std::shared_ptr<Surface> _surface;
  std::mt19937 _random;
  std::function<int()> _draw;
  const cfg::Auto::GameRunStateDefine* _state = nullptr;
  const std::vector<std::int32_t>* _list = nullptr;
  std::size_t _next = 0;
  bool _ended = true;
  float _wait = 0;
  int _idleFrames = 0;
  std::map<int, std::vector<std::string>> _decks;
  // Where the states replaced while their screens stayed open were.
  struct Paused {
    const std::vector<std::int32_t>* list = nullptr;
    std::size_t next = 0;
  };
  std::map<int, Paused> _paused;
  std::string _top;
  float _quiet = 0;
  float _stuckSeconds = 30;
  float _settleSeconds = 5;
  float _settling = -1;  // frame seconds waited for the entered state's screen; -1 once at rest
  std::string _stuck;
  int _actions = 0;
  int _clicks = 0;
};

// The tester's view of the real scene. Headless a click is a tap through
// the event system's pointer events; with `post` set (a window) the tap's
// press and release go to it instead (the window's mouse events), once the
// raycast shows a live button inside the element at the point. An element
// off the screen inside a scroll view is first dragged into view (a press,
// two moves and a release), as a finger would. An element whose centre is
// covered by other elements (a popup's mask behind its panel) is tapped
// where it shows: near its corners, then the middles of its edges.
class SceneSurface : public AutoTest::Surface {
 public:
  enum class Press { Down, Move, Up };
  using Post = std::function<void(Engine::Vector2 screenPoint, Press press)>;
  SceneSurface() = default;
  explicit SceneSurface(Post post) : _post(std::move(post)) {}

  bool IsOpen(const std::string& screen) override;
  bool Click(const std::string& screen, const std::string& path) override;
  std::vector<std::string> Children(const std::string& screen, const std::string& path, bool withButton) override;
  std::string TopScreen() override;
  bool Has(const std::string& screen, const std::string& path) override;
  bool AtRest() override;
  bool Open(const std::string& view) override;
  bool Close(const std::string& view) override;

  // Seconds spent handing the taps to the event system (the game's handling
  // of them included), since the surface was made: the rest of the tester's
  // time is its own.
  double DispatchSeconds() const { return _dispatch; }

 private:
  static constexpr int kPointer = 7;
  // Pixels past the event system's drag threshold (10) at which a drag has begun.
  static constexpr float kPastThreshold = 24;
  Post _post;
  double _dispatch = 0;
};

// What a tester script and a tutorial step can reach on the top screen:
// "ui: top <ViewClass>", then a line for each active, interactable button,
// "ui:   <path below the safe-area root> rect=(x, y, w, h) text="<label>"",
// the rectangle in window pixels with the origin at the top-left (the label
// empty when the button shows no text). Empty when no view is open.
std::vector<std::string> DescribeTopScreen();

// The top view's opening is over: no tween that ends moves an object of it,
// and no figure of it plays a move that ends (toasts over it come and go on
// their own). True when no view is open.
bool TopScreenAtRest();


}  // namespace App::Runtime
