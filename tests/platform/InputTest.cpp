// The input module, its bridge to the event system, the clipboard with the
// input field's copy and paste, the pluggable font metric and the audio
// output hook: what the window backend feeds, tested by injection.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/PointerInput.h"
#include "tests/platform/UITestSupport.h"

using namespace Engine;

namespace {

// One frame at 60 per second. The smoothed axes and the audio position depend on this length.
void Step() { FrameDriver::Step(1.0f / 60.0f); }

class InputTest : public UITest::UIFixture {};

TEST_F(InputTest, ChangesApplyAtTheNextFrameAndDownLastsOneFrame) {
  Input::InjectKey(KeyCode::Space, true);
  Input::InjectMouseButton(0, true, {10, 20});
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // queued until the frame starts
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The left button can also be read as a key, and both views come from the one injected press.
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::InjectKey(KeyCode::Space, false);
  Input::InjectMouseButton(0, false, {10, 20});
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // This holds only once both the space key and the mouse button are up, as the button counts as a
  // key too.
  EXPECT_FALSE(Input::anyKey());
  // A button that was never pressed reads as up; the call does not throw.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, AxesFollowTheMouseWheelAndKeys) {
  // The first move gives a known position, so the next frame's movement is measured from (100,
  // 100).
  Input::InjectMouseMove({100, 100});
  Step();
  Input::InjectMouseMove({130, 80});
  Input::InjectScroll({0, 2}, {130, 80});
  Step();
  // Axis values are a tenth of the movement: 130 - 100 = 30 pixels gives 3, 80 - 100 = -20 gives
  // -2, and two wheel steps give 0.2. mouseScrollDelta keeps the unscaled steps.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 2}));
  Step();
  // Without a new move the axis falls back to 0, so movement is per frame and does not add up.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  Input::InjectKey(KeyCode::D, true);
  Input::InjectKey(KeyCode::DownArrow, true);
  Step();
  // The raw axis jumps straight to 1 or -1. A letter key drives one axis here and an arrow key the
  // other.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
  Step();
  const float eased = Input::GetAxis("Horizontal");
  EXPECT_GT(eased, 0.0f);
  EXPECT_LT(eased, 1.0f);  // smoothed towards the key
  // Thirty more frames, half a second, are enough for the eased value to reach exactly 1.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  Input::InjectKey(KeyCode::D, false);
  Input::InjectKey(KeyCode::A, true);
  Step();
  Step();
  EXPECT_LT(Input::GetAxis("Horizontal"), 0.0f);  // snaps through 0 on reversal
  // An unknown axis name throws instead of reading as 0.
  EXPECT_THROW(Input::GetAxis("Jump"), std::invalid_argument);
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
  Input::InjectTouch(3, TouchPhase::Began, {50, 60});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes a position in the list of current touches, not a finger id: finger 3 is found
  // at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  // A finger that is down but sends nothing new becomes Stationary on the next frame.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(3, TouchPhase::Moved, {70, 60});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
  Input::InjectTouch(3, TouchPhase::Ended, {70, 60});
  Step();
  // An ended touch stays readable for one frame so that its end can be seen, and is gone on the
  // frame after.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, PointerChangesReachTheEventSystemLikeTaps) {
  PointerInput::Install();
  auto* button = AddBox("Button", Root(), {0, 0}, {200, 100});
  Record(button->sceneObject());
  // A press and release within one frame still click (a released pointer
  // leaves, as a lifted finger does).
  Input::InjectMouseButton(0, true, At({10, 10}));
  // Both changes are queued before the one Step, so they must be applied in order and not merged
  // into a final "up" state.
  Input::InjectMouseButton(0, false, At({10, 10}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
  log.clear();
  // A finger does the same; a release off the button is no click.
  Input::InjectTouch(0, TouchPhase::Began, At({0, 0}));
  Step();
  Input::InjectTouch(0, TouchPhase::Moved, At({0, 400}));
  // The move and the release share a frame. The move is handled first, so the exit comes before
  // the up and no click follows.
  Input::InjectTouch(0, TouchPhase::Ended, At({0, 400}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:exit", "Button:up"}));
}

class Wheel : public ComponentOf<Wheel>, public IScrollHandler {
 public:
  // The sum over all scroll events received, so an unwanted extra event would show in the total.
  Vector2 total;
  void OnScroll(PointerEventData& e) override { total = total + e.scrollDelta(); }
};

TEST_F(InputTest, TheWheelScrollsWhatIsUnderThePointer) {
  PointerInput::Install();
  auto* view = AddBox("View", Root(), {0, 0}, {400, 400});
  auto* wheel = view->sceneObject()->AddComponent<Wheel>();
  Input::InjectScroll({0, -1.5f}, At({0, 0}));
  Input::InjectScroll({0, 1}, At({0, 900}));  // outside: nobody
  Step();
  // Wheel steps become pixels on the way to the handler. Had the scroll outside reached it too,
  // the total would be -0.5 steps instead of -1.5.
  EXPECT_EQ(wheel->total, (Vector2{0, -1.5f * PointerInput::kScrollPixelsPerStep}));
}

// The clipboard is shared by the whole process, so each test starts by removing any backend and
// emptying the text. The tap gives the field the focus that text and key events are sent to.
class ClipboardFieldTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    UITest::Box* box = AddBox("Input", Root(), {}, {400, 80});
    field = box->sceneObject()->AddComponent<InputField>();
    Clipboard::SetBackend({});
    Clipboard::SetText("");
    EventSystem::Tap(At({0, 0}));  // focus
  }
  InputField* field = nullptr;
};

TEST_F(ClipboardFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
  using Key = TextInputEventData::Key;
  ASSERT_TRUE(field->isFocused());
  EventSystem::SendText("灵气abc");
  EventSystem::SendKey(Key::SelectAll);
  EventSystem::SendKey(Key::Copy);
  EXPECT_EQ(Clipboard::GetText(), "灵气abc");
  // Caret at 2 and selection end at 5 enclose "abc": each of the two Chinese characters counts as
  // one position.
  field->SetCaretPosition(2);
  field->SetSelectionFocusPosition(5);
  EventSystem::SendKey(Key::Cut);
  EXPECT_EQ(Clipboard::GetText(), "abc");
  EXPECT_EQ(field->text(), "灵气");
  EventSystem::SendKey(Key::Paste);
  // Pasting twice shows that a paste leaves the clipboard as it was.
  EventSystem::SendKey(Key::Paste);
  EXPECT_EQ(field->text(), "灵气abcabc");
  // The paste is typed: the field's validation applies.
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetText("");
  Clipboard::SetText("12a3");
  EventSystem::SendKey(Key::Paste);
  // Validation works character by character: the letter is dropped and the digits around it stay.
  EXPECT_EQ(field->text(), "123");
  // A password is never copied.
  field->SetContentType(InputField::ContentType::Password);
  field->SetText("secret");
  EventSystem::SendKey(Key::SelectAll);
  EventSystem::SendKey(Key::Copy);
  // The text from the previous paste is still there, so the copy did not even clear the clipboard.
  EXPECT_EQ(Clipboard::GetText(), "12a3");
}

TEST(ClipboardTest, ABackendTakesTheTextWhileInstalled) {
  std::string desktop = "from the desktop";
  // Both functions hold a reference to the local string, so the backend has to be removed before
  // the test returns.
  Clipboard::SetBackend({[&] { return desktop; }, [&](const std::string& t) { desktop = t; }});
  EXPECT_EQ(Clipboard::GetText(), "from the desktop");
  Clipboard::SetText("copied");
  EXPECT_EQ(desktop, "copied");
  Clipboard::SetBackend({});
  // SetText wrote to the backend and to the process buffer, and the latter answers once the
  // backend is gone.
  EXPECT_EQ(Clipboard::GetText(), "copied");  // the process buffer kept it
}

// Every printing character 0.75 em wide.
class WideFont : public GlyphMetricSource {
 public:
  float AdvanceEm(char32_t) const override { return 0.75f; }
};

TEST_F(InputTest, ARealFontMetricLaysOutNewTexts) {
  // The metric keeps only a pointer to the glyph source, so the source is static to outlive any
  // text using it.
  static const WideFont wide;
  FontMetric metric = FontMetric::standard;
  metric.glyphs = &wide;
  metric.ascent = 0.9f;
  metric.descent = 0.3f;
  metric.lineHeight = 1.4f;
  auto* before = AddRect("Before", Root())->sceneObject()->AddComponent<Text>();
  // A text takes the default metric when it is created. The default is restored before either text
  // is given its content, so "after" can differ only through what it took at creation.
  FontMetric::SetDefault(metric);
  auto* after = AddRect("After", Root())->sceneObject()->AddComponent<Text>();
  FontMetric::SetDefault(FontMetric::standard);
  for (Text* t : {before, after}) {
    t->SetFontSize(20);
    t->SetText("ab\t灵");
  }
  // In em: 0.5 each for a and b, 2 for the tab and 1 for the Chinese character, so 4 em at size 20
  // is 80.
  EXPECT_FLOAT_EQ(before->preferredWidth(), 20 * (0.5f + 0.5f + 2.0f + 1.0f));
  // The three visible characters take 0.75 em each and the tab still 2, so 4.25 em is 85.
  EXPECT_FLOAT_EQ(after->preferredWidth(), 20 * (0.75f * 3 + 2.0f));  // tabs keep their rule
  EXPECT_FLOAT_EQ(after->preferredHeight(), 20 * 1.4f);
}

// Records what sources ask of the sound device.
class RecordingOutput : public AudioOutput {
 public:
  std::vector<std::string> calls;
  void Play(const AudioSource*, const AudioClip& clip, bool loop, float volume) override {
    // to_string writes six decimals; four characters keep two of them, so 0.5 is logged as 0.50.
    calls.push_back("play " + clip.name() + (loop ? " loop " : " ") + std::to_string(volume).substr(0, 4));
  }
  void PlayOneShot(const AudioSource*, const AudioClip& clip, float volume) override {
    calls.push_back("shot " + clip.name() + " " + std::to_string(volume).substr(0, 4));
  }
  void Stop(const AudioSource*) override { calls.push_back("stop"); }
  void Pause(const AudioSource*, bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void SetVolume(const AudioSource*, float volume) override { calls.push_back("volume " + std::to_string(volume).substr(0, 4)); }
};

TEST_F(InputTest, SourcesTellTheSoundDeviceWhatTheyPlayAndKeepSimulating) {
  RecordingOutput out;
  // The output is a local registered by pointer, so it is unregistered before the test ends.
  AudioOutput::SetCurrent(&out);
  auto o = SceneObject::Create("Music");
  auto* source = o->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetClip(std::make_shared<AudioClip>("bgm", 2.0f));
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  // Muting reaches the device as volume 0, and unmuting sends the source's own volume again.
  source->SetMute(true);
  source->SetMute(false);
  // A one-shot's volume is multiplied by the source's: 0.5 x 0.5 is the 0.25 in the log.
  source->PlayOneShot(std::make_shared<AudioClip>("click", 0.1f), 0.5f);
  source->Pause();
  source->UnPause();
  Step();
  EXPECT_TRUE(source->isPlaying());  // the simulation goes on
  EXPECT_GT(source->time(), 0.0f);
  source->Stop();
  AudioOutput::SetCurrent(nullptr);
  // The first entry comes from SetVolume before anything plays. Looping has no call of its own; it
  // travels with play.
  EXPECT_EQ(out.calls, (std::vector<std::string>{"volume 0.50", "play bgm loop 0.50", "volume 0.00", "volume 0.50",
                                                 "shot click 0.25", "pause", "resume", "stop"}));
}

}  // namespace
