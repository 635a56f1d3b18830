/*
 * Feeds input events into an engine's Input service and checks what the static Input queries
 * answer frame by frame. The tests share a pattern: queue events, run one frame, then read key,
 * button, touch, axis or text state. Queued events take effect only when a frame starts, so the
 * number of Frame calls between queueing and reading is part of what is tested. A log sink gathers
 * errors, which lets tests count refused names and out-of-range requests. The last test needs no
 * engine and checks the table of key names alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

using input::Input;
using input::InputEvent;
using input::KeyCode;

// Members are built in declaration order: the engine, then the scope and service that depend on
// it. They are destroyed in reverse, so the engine goes after everything that uses it.
struct InputTest : ::testing::Test {
    engine::Engine engine{engine::EngineConfig{}};
    engine::Engine::Scope scope{engine};
    // Events go in through this instance, while results are read back through Input's static
    // calls.
    Input& in = engine.Service<Input>();
    std::vector<std::string> errors;

    InputTest() {
        logSink_ = engine.AddLogSink([this](engine::LogLevel l, const std::string& m) {
            if (l == engine::LogLevel::Error) errors.push_back(m);
        });
    }
    void Frame() { engine.Step(1.0 / 60); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(InputTest, KeyDownAndUpAreTrueForExactlyTheFrameTheyApply) {
    in.QueueEvent(InputEvent::KeyDown("x"));
    EXPECT_FALSE(Input::GetKey(KeyCode::X));  // queued, not applied before the frame starts
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::X));
    EXPECT_TRUE(Input::GetKey(KeyCode::X));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::X));
    EXPECT_TRUE(Input::GetKey(KeyCode::X));
    // The press was queued by name and the release by key code; both forms must reach the same
    // key.
    in.QueueEvent(InputEvent::KeyUp(KeyCode::X));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::X));
    EXPECT_FALSE(Input::GetKey(KeyCode::X));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::X));
}

// A tap faster than one frame must still be seen as held for a frame. Frame 1 applies the space
// press, frame 2 the space release and the pointer press, and frame 3 the pointer release.
TEST_F(InputTest, PressAndReleaseQueuedTogetherSpanTwoFrames) {
    in.QueueEvent(InputEvent::KeyDown("space"));
    in.QueueEvent(InputEvent::KeyUp("space"));
    in.QueueEvent(InputEvent::PointerDown({10, 20}));
    in.QueueEvent(InputEvent::PointerUp({10, 20}));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    // The key's release blocks everything queued after it, so the pointer press waits too:
    // event order is kept.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Only a real change of state gives a down or up edge: a release of a key that is not held gives
// none, nor does a second press of a held key.
TEST_F(InputTest, KeyRepeatAndStrayReleasesChangeNothing) {
    in.QueueEvent(InputEvent::KeyUp("a"));  // never pressed
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    in.QueueEvent(InputEvent::KeyDown("a"));
    Frame();
    in.QueueEvent(InputEvent::KeyDown("a"));  // repeat while held
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, TwoPointersAreTrackedApartWithTheirPhases) {
    in.QueueEvent(InputEvent::PointerDown({100, 200}, 0));
    in.QueueEvent(InputEvent::PointerDown({400, 300}, 1));
    Frame();
    auto t = Input::touches();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[1].fingerId, 1);
    EXPECT_EQ(t[0].phase, input::TouchPhase::Began);
    EXPECT_EQ(t[1].phase, input::TouchPhase::Began);
    // The mouse position follows finger 0, not the finger that was queued last.
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{100, 200, 0}));

    in.QueueEvent(InputEvent::PointerMove({420, 310}, 1));
    Frame();
    t = Input::touches();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, input::TouchPhase::Stationary);
    EXPECT_EQ(t[1].phase, input::TouchPhase::Moved);
    // The delta is the new position minus the old: 420 - 400 = 20 and 310 - 300 = 10.
    EXPECT_EQ(t[1].deltaPosition, (engine::Vector2{20, 10}));

    in.QueueEvent(InputEvent::PointerUp({420, 310}, 1));
    Frame();
    t = Input::touches();
    // A lifted finger stays in the list for the frame in which it ends, so its Ended phase can be
    // read; the next frame removes it.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].phase, input::TouchPhase::Ended);
    // Finger 1 lifting is not the mouse button.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);  // out of range: logged, default touch
    // The default touch also has finger id 0, so this count, not the id, shows that index 3 was
    // refused.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(InputTest, AxesAndNamedButtons) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal;
        bool jump;
    };
    // Opposite keys cancel even across the two key sets: A gives -1 and RightArrow +1, which makes
    // 0. Space, W and UpArrow each trigger Jump.
    const Case cases[] = {
        {{}, 0, false},
        {{KeyCode::D}, 1, false},
        {{KeyCode::LeftArrow}, -1, false},
        {{KeyCode::A, KeyCode::RightArrow}, 0, false},
        {{KeyCode::Space}, 0, true},
        {{KeyCode::W}, 0, true},
        {{KeyCode::UpArrow, KeyCode::A}, -1, true},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held) in.QueueEvent(InputEvent::KeyDown(k));
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetButton("Jump"), c.jump);
        EXPECT_EQ(Input::GetButtonDown("Jump"), c.jump);
        // Releasing the keys and running a frame leaves nothing held, so no case affects the next
        // one.
        for (KeyCode k : c.held) in.QueueEvent(InputEvent::KeyUp(k));
        Frame();
        EXPECT_EQ(Input::GetButtonUp("Jump"), c.jump);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    }
}

// Space and W both feed Jump. Letting go of W alone gives no up edge, because Space still holds
// the button down.
TEST_F(InputTest, ButtonUpWaitsUntilEveryKeyOfTheButtonIsUp) {
    in.QueueEvent(InputEvent::KeyDown(KeyCode::Space));
    in.QueueEvent(InputEvent::KeyDown(KeyCode::W));
    Frame();
    in.QueueEvent(InputEvent::KeyUp(KeyCode::W));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    in.QueueEvent(InputEvent::KeyUp(KeyCode::Space));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, UnknownNamesAreLoggedAndAnswerNothing) {
    in.QueueEvent(InputEvent::KeyDown("no such key"));
    Frame();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);  // logged once per name
    EXPECT_FALSE(Input::GetButtonDown("Fly"));
    // One error each for the key, the axis and the button; the second "Sideways" query adds none.
    EXPECT_EQ(errors.size(), 3u);
    // A position that is not a number drops the whole press, so button 0 stays up.
    in.QueueEvent(InputEvent::PointerDown({std::numeric_limits<float>::quiet_NaN(), 0}));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Text events within one frame are joined in queue order, "Pen" + "gu", and the next frame starts
// empty.
TEST_F(InputTest, TypedTextLastsOneFrame) {
    in.QueueEvent(InputEvent::Text("Pen"));
    in.QueueEvent(InputEvent::Text("gu"));
    Frame();
    EXPECT_EQ(Input::inputString(), "Pengu");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

// Several names may lead to one key, such as "return" and "enter", and letter case is ignored for
// "x". Anything unknown gives None; "xx" is not cut down to its first letter.
TEST(KeyCodeNames, ScriptNamesMapToKeysAndBack) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    const Case cases[] = {
        {"x", KeyCode::X},          {"X", KeyCode::X},           {"7", KeyCode::Alpha7},
        {"space", KeyCode::Space},  {"escape", KeyCode::Escape}, {"return", KeyCode::Return},
        {"left", KeyCode::LeftArrow}, {"up", KeyCode::UpArrow},  {"left shift", KeyCode::LeftShift},
        {"backspace", KeyCode::Backspace}, {"enter", KeyCode::Return}, {"esc", KeyCode::Escape},
        {"", KeyCode::None},        {"xx", KeyCode::None},       {"f13", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(input::KeyCodeFromName(c.name), c.key) << c.name;
    // Walks every code from 1 up to the count, leaving out 0, so a key added without a name that
    // maps back to it fails here.
    for (int k = 1; k < input::kKeyCodeCount; ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(input::KeyCodeFromName(input::KeyCodeName(key)), key) << input::KeyCodeName(key);
    }
}
