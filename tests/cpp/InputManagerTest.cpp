/*
 * Tests InputManager's process-wide static state. A layout callback maps GLFW key codes to Keys,
 * KeyCallback events update key state, ClearFrameState ends a frame, and named actions fire by
 * Press, Hold or Release triggers. The fixture empties every table and builds a US layout before
 * each test. Frame tests clear the frame state, replay that frame's events and then query it, as a
 * game loop would after polling.
 */
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Core/InputManager.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

using inputs::Key;

// The seven keys that keep their GLFW codes under every layout.
const std::vector<Key> kFixedKeys = {Key::Left, Key::Right, Key::Up, Key::Down,
                                     Key::LeftShift, Key::RightShift, Key::Space};

// Names a layout gives to GLFW key codes; codes not listed have no name.
using LayoutNames = std::map<int, std::string>;

// Adapts a map to the name callback, answering nullptr for unlisted codes. The c_str pointers stay
// valid because names outlives the BuildKeyLayout call.
void BuildLayout(const LayoutNames& names)
{
    InputManager::BuildKeyLayout([&names](int glfwKey) -> const char* {
        auto found = names.find(glfwKey);
        return found == names.end() ? nullptr : found->second.c_str();
    });
}

// Letters and main-row digits named as on a US keyboard.
LayoutNames UsLayout()
{
    LayoutNames names;
    // GLFW letter codes are consecutive, so 'd' maps to GLFW_KEY_A + 3; digits work the same way
    // from GLFW_KEY_0.
    for (char c = 'a'; c <= 'z'; ++c)
        names[GLFW_KEY_A + (c - 'a')] = std::string(1, c);
    for (char c = '0'; c <= '9'; ++c)
        names[GLFW_KEY_0 + (c - '0')] = std::string(1, c);
    return names;
}

class InputManagerTest : public ::testing::Test {
protected:
    // The state is process-wide: start every test from an empty keyboard.
    void SetUp() override
    {
        InputManager::GetActions().clear();
        InputManager::GetKeysDown().clear();
        InputManager::GetActionsHeld().clear();
        InputManager::ClearFrameState();
        BuildLayout(UsLayout());
    }

    // Window, scancode and mods are passed as nullptr and zeros; only the key code and action
    // vary.
    static void Event(int glfwKey, int action) { InputManager::KeyCallback(nullptr, glfwKey, 0, action, 0); }
    static void PressKey(int glfwKey) { Event(glfwKey, GLFW_PRESS); }
    static void ReleaseKey(int glfwKey) { Event(glfwKey, GLFW_RELEASE); }
};

struct KeyEvent {
    int key;
    int action;
};

struct KeyFrame {
    const char* name;
    std::vector<KeyEvent> events;  // polled at the end of the frame
    bool down;
    bool pressed;
    bool released;
};

TEST_F(InputManagerTest, WithoutALayoutKeyEventsChangeNothing)
{
    // With both maps empty no GLFW code has a Key, so the press reaches neither the key state nor
    // the action.
    InputManager::GetKeyToGlfw().clear();
    InputManager::GetGlfwToKey().clear();
    InputManager::CreateAction("jump", {Key::A}, Press);

    PressKey(GLFW_KEY_A);

    EXPECT_FALSE(InputManager::IsKeyDown(Key::A));
    EXPECT_FALSE(InputManager::WasKeyPressed(Key::A));
    EXPECT_FALSE(InputManager::IsActionActive("jump"));
}

TEST_F(InputManagerTest, KeyStateFrameByFrame)
{
    // Each frame lists down, pressed and released for key A. A press and a release in one poll
    // leave A up, yet both flags are set for that frame.
    const std::vector<KeyFrame> frames = {
        {"press", {{GLFW_KEY_A, GLFW_PRESS}}, true, true, false},
        {"repeat is ignored", {{GLFW_KEY_A, GLFW_REPEAT}}, true, false, false},
        {"held", {}, true, false, false},
        {"release", {{GLFW_KEY_A, GLFW_RELEASE}}, false, false, true},
        {"released last frame", {}, false, false, false},
        {"press and release in one poll", {{GLFW_KEY_A, GLFW_PRESS}, {GLFW_KEY_A, GLFW_RELEASE}}, false, true,
         true},
        {"other keys leave A alone", {{GLFW_KEY_B, GLFW_PRESS}, {GLFW_KEY_ESCAPE, GLFW_PRESS}}, false, false,
         false},
    };
    for (const KeyFrame& frame : frames) {
        SCOPED_TRACE(frame.name);
        // ClearFrameState resets the pressed and released flags but not held keys, as the "held"
        // frame shows.
        InputManager::ClearFrameState();
        for (const KeyEvent& event : frame.events)
            Event(event.key, event.action);
        EXPECT_EQ(InputManager::IsKeyDown(Key::A), frame.down);
        EXPECT_EQ(InputManager::WasKeyPressed(Key::A), frame.pressed);
        EXPECT_EQ(InputManager::WasKeyReleased(Key::A), frame.released);
    }
    // B, pressed in the last frame and never released, is still down.
    EXPECT_TRUE(InputManager::IsKeyDown(Key::B));
}

struct ActionFrame {
    const char* name;
    std::vector<KeyEvent> events;
    bool jump;  // Press, key A
    bool walk;  // Hold, keys A and B
    bool land;  // Release, key A
};

TEST_F(InputManagerTest, ActionsFollowTheirTriggerFrameByFrame)
{
    InputManager::CreateAction("jump", {Key::A}, Press);
    InputManager::CreateAction("walk", {Key::A, Key::B}, Hold);
    InputManager::CreateAction("land", {Key::A}, Release);

    // Columns are jump, walk and land. Press fires only in the frame A goes down. Hold stays on
    // through repeats. Release fires only in the frame A comes up, so land stays off when B is
    // released.
    const std::vector<ActionFrame> frames = {
        {"nothing yet", {}, false, false, false},
        {"press A", {{GLFW_KEY_A, GLFW_PRESS}}, true, true, false},
        {"hold A", {{GLFW_KEY_A, GLFW_REPEAT}}, false, true, false},
        {"press B as well", {{GLFW_KEY_B, GLFW_PRESS}}, false, true, false},
        // Any bound key's release ends a Hold, even with another bound key still down.
        {"release A", {{GLFW_KEY_A, GLFW_RELEASE}}, false, false, true},
        {"B still down", {}, false, false, false},
        {"release B", {{GLFW_KEY_B, GLFW_RELEASE}}, false, false, false},
        {"press B again", {{GLFW_KEY_B, GLFW_PRESS}}, false, true, false},
    };
    for (const ActionFrame& frame : frames) {
        SCOPED_TRACE(frame.name);
        InputManager::ClearFrameState();
        for (const KeyEvent& event : frame.events)
            Event(event.key, event.action);
        EXPECT_EQ(InputManager::IsActionActive("jump"), frame.jump);
        EXPECT_EQ(InputManager::IsActionActive("walk"), frame.walk);
        EXPECT_EQ(InputManager::IsActionActive("land"), frame.land);
    }
}

TEST_F(InputManagerTest, RedefiningAnActionKeepsItsStateUntilANewKeyIsReleased)
{
    // Checks that CreateAction with an existing name swaps its keys and trigger but keeps the
    // action's active state.
    InputManager::CreateAction("walk", {Key::A}, Hold);
    PressKey(GLFW_KEY_A);
    ASSERT_TRUE(InputManager::IsActionActive("walk"));

    InputManager::CreateAction("walk", {Key::B}, Hold);
    EXPECT_TRUE(InputManager::IsActionActive("walk"));
    // A is no longer bound, so its release leaves walk active. B's release, two lines below, ends
    // it.
    ReleaseKey(GLFW_KEY_A);  // no longer bound
    EXPECT_TRUE(InputManager::IsActionActive("walk"));
    PressKey(GLFW_KEY_B);
    ReleaseKey(GLFW_KEY_B);
    EXPECT_FALSE(InputManager::IsActionActive("walk"));

    // A new trigger reads another state: B's release of this frame.
    InputManager::CreateAction("walk", {Key::B}, Release);
    // No ClearFrameState has run since B was released, so the Release trigger still sees that
    // frame's release and is active.
    EXPECT_TRUE(InputManager::IsActionActive("walk"));
}

TEST_F(InputManagerTest, ActionsWithoutKeysOrWithAnUnknownTriggerAreNeverActive)
{
    InputManager::CreateAction("idle", {}, Press);
    // 7 is none of the triggers used here. An action with no keys or with this trigger stays off
    // even while A is down.
    InputManager::CreateAction("odd", {Key::A}, static_cast<InputTrigger>(7));

    PressKey(GLFW_KEY_A);

    EXPECT_FALSE(InputManager::IsActionActive("idle"));
    EXPECT_FALSE(InputManager::IsActionActive("odd"));
}

TEST_F(InputManagerTest, AskingForAnUnknownActionFailsWithItsName)
{
    using namespace std::string_literals;
    InputManager::CreateAction("jump", {Key::Space}, Press);

    // The whole name as given, each NUL written as \0; nothing else is escaped.
    const std::pair<std::string, std::string> names[] = {
        {"fly away", "fly away"},
        {"jump\0 high"s, "jump\\0 high"},
        {"\0"s, "\\0"},
        {"\0\0a\0"s, "\\0\\0a\\0"},
        {"back\\0slash \xff", "back\\0slash \xff"},
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { InputManager::IsActionActive(name); }),
                  "Input action: " + shown + " does not exist.");
        // Looking up an unknown name must not add it to the action table.
        EXPECT_EQ(InputManager::GetActions().count(name), 0u);
    }
}

// What a layout makes of the key maps: the expected maps hold every entry.
struct LayoutCase {
    const char* name;
    LayoutNames names;
    std::unordered_map<Key, int> keyToGlfw;
    std::unordered_map<int, Key> glfwToKey;
};

// The expected maps use each fixed key's enum value as its GLFW code, in both directions.
void AddFixedKeys(LayoutCase& c)
{
    for (Key key : kFixedKeys) {
        c.keyToGlfw[key] = static_cast<int>(key);
        c.glfwToKey[static_cast<int>(key)] = key;
    }
}

std::vector<LayoutCase> LayoutCases()
{
    std::vector<LayoutCase> cases;

    cases.push_back({"no names", {}, {}, {}});
    // Case is ignored: "A" and "z" both name letter keys.
    cases.push_back({"upper case names", {{GLFW_KEY_A, "A"}, {GLFW_KEY_Z, "z"}},
                     {{Key::A, GLFW_KEY_A}, {Key::Z, GLFW_KEY_Z}},
                     {{GLFW_KEY_A, Key::A}, {GLFW_KEY_Z, Key::Z}}});
    // AZERTY-like: the physical Q key carries the letter a.
    cases.push_back({"letters moved", {{GLFW_KEY_Q, "a"}, {GLFW_KEY_A, "q"}},
                     {{Key::A, GLFW_KEY_Q}, {Key::Q, GLFW_KEY_A}},
                     {{GLFW_KEY_Q, Key::A}, {GLFW_KEY_A, Key::Q}}});
    // Cyrillic letters are two bytes long; longer ASCII names and symbols are no keys either.
    cases.push_back({"names that are not one key character",
                     {{GLFW_KEY_A, "\xd1\x84"}, {GLFW_KEY_B, "ab"}, {GLFW_KEY_C, ""}, {GLFW_KEY_D, ";"}},
                     {},
                     {}});
    // Main-row 1 and keypad 1: both drive Num1, actions follow the higher code.
    cases.push_back({"one digit on two keys", {{GLFW_KEY_1, "1"}, {GLFW_KEY_KP_1, "1"}},
                     {{Key::Num1, GLFW_KEY_KP_1}},
                     {{GLFW_KEY_1, Key::Num1}, {GLFW_KEY_KP_1, Key::Num1}}});

    // Every code from space to the last is named q. Key::Q keeps only the last code,
    // GLFW_KEY_LAST, and the fixed keys then take back their own codes.
    LayoutCase everyKeyIsQ{"every key named q", {}, {{Key::Q, GLFW_KEY_LAST}}, {}};
    for (int code = GLFW_KEY_SPACE; code <= GLFW_KEY_LAST; ++code) {
        everyKeyIsQ.names[code] = "q";
        everyKeyIsQ.glfwToKey[code] = Key::Q;
    }
    cases.push_back(everyKeyIsQ);

    for (LayoutCase& c : cases)
        AddFixedKeys(c);  // the fixed keys win over whatever the layout calls them
    return cases;
}

TEST_F(InputManagerTest, LayoutNamesDecideTheLetterAndDigitKeys)
{
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        BuildLayout(c.names);
        EXPECT_EQ(InputManager::GetKeyToGlfw(), c.keyToGlfw);
        EXPECT_EQ(InputManager::GetGlfwToKey(), c.glfwToKey);
    }
}

TEST_F(InputManagerTest, TheLayoutAsksForEveryKeyCodeFromSpaceToTheLast)
{
    std::vector<int> asked;
    InputManager::BuildKeyLayout([&asked](int glfwKey) -> const char* {
        asked.push_back(glfwKey);
        return nullptr;
    });

    // 348 - 32 + 1 = 317 calls, one for each code from space (32) to the last (348), each asked
    // once in ascending order.
    ASSERT_EQ(asked.size(), static_cast<size_t>(348 - 32 + 1));
    EXPECT_EQ(asked.front(), 32);
    EXPECT_EQ(asked.back(), 348);
}

TEST_F(InputManagerTest, WithNonAsciiLetterNamesOnlyTheFixedKeysWork)
{
    LayoutNames cyrillic;
    for (int code = GLFW_KEY_A; code <= GLFW_KEY_Z; ++code)
        cyrillic[code] = "\xd0\xb6";
    // Two-byte names leave every letter unmapped, so only the fixed keys reach the key state.
    BuildLayout(cyrillic);
    InputManager::CreateAction("letter", {Key::A}, Hold);
    InputManager::CreateAction("move", {Key::Left, Key::Space}, Hold);

    PressKey(GLFW_KEY_A);
    PressKey(GLFW_KEY_LEFT);
    PressKey(GLFW_KEY_LEFT_SHIFT);

    EXPECT_FALSE(InputManager::IsKeyDown(Key::A));
    EXPECT_FALSE(InputManager::IsActionActive("letter"));
    EXPECT_TRUE(InputManager::IsKeyDown(Key::Left));
    EXPECT_TRUE(InputManager::IsKeyDown(Key::LeftShift));
    // move holds Left and Space; Left alone being down makes it active.
    EXPECT_TRUE(InputManager::IsActionActive("move"));
}

TEST_F(InputManagerTest, ADigitOnTwoKeysFiresActionsOnlyFromTheHigherCode)
{
    BuildLayout({{GLFW_KEY_1, "1"}, {GLFW_KEY_KP_1, "1"}});
    InputManager::CreateAction("one", {Key::Num1}, Press);

    // The main-row 1 reaches Num1's key state through glfwToKey. Actions look keys up through
    // keyToGlfw, which names only the keypad code.
    PressKey(GLFW_KEY_1);
    EXPECT_TRUE(InputManager::IsKeyDown(Key::Num1));
    EXPECT_FALSE(InputManager::IsActionActive("one"));

    ReleaseKey(GLFW_KEY_1);
    PressKey(GLFW_KEY_KP_1);
    EXPECT_TRUE(InputManager::IsKeyDown(Key::Num1));
    EXPECT_TRUE(InputManager::IsActionActive("one"));
}

} // namespace
} // namespace quorbel::test
