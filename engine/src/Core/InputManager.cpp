/*
 * Keeps process-wide keyboard state in heap-allocated function-local maps and fills it from GLFW
 * key events. BuildKeyLayout maps each letter and digit key to the GLFW code that yields that
 * character under the active layout, plus a fixed set of keys that ignore layout. KeyCallback
 * routes each press or release through that mapping into held flags and one-frame pressed or
 * released edges, for keys and for named actions. ClearFrameState drops the edges each frame;
 * queries read the flags, and actions answer according to their trigger.
 */
#include "Core/InputManager.h"

#include <array>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <GLFW/glfw3.h>

#include "GL-Core/NameForMessage.h"

namespace quorbel {

namespace {

using inputs::Key;

// Letter and digit keys; each key's value is its character's ASCII code.
constexpr std::array<std::pair<Key, char>, 36> g_KeyCharacters{{
    {Key::A, 'A'}, {Key::B, 'B'}, {Key::C, 'C'}, {Key::D, 'D'}, {Key::E, 'E'}, {Key::F, 'F'},
    {Key::G, 'G'}, {Key::H, 'H'}, {Key::I, 'I'}, {Key::J, 'J'}, {Key::K, 'K'}, {Key::L, 'L'},
    {Key::M, 'M'}, {Key::N, 'N'}, {Key::O, 'O'}, {Key::P, 'P'}, {Key::Q, 'Q'}, {Key::R, 'R'},
    {Key::S, 'S'}, {Key::T, 'T'}, {Key::U, 'U'}, {Key::V, 'V'}, {Key::W, 'W'}, {Key::X, 'X'},
    {Key::Y, 'Y'}, {Key::Z, 'Z'},
    {Key::Num0, '0'}, {Key::Num1, '1'}, {Key::Num2, '2'}, {Key::Num3, '3'}, {Key::Num4, '4'},
    {Key::Num5, '5'}, {Key::Num6, '6'}, {Key::Num7, '7'}, {Key::Num8, '8'}, {Key::Num9, '9'},
}};

// Keys that mean the same physical key under every layout.
constexpr std::array<Key, 7> g_LayoutIndependentKeys{
    Key::Left, Key::Right, Key::Up, Key::Down, Key::LeftShift, Key::RightShift, Key::Space,
};

// Inclusive range of GLFW key codes whose names BuildKeyLayout asks for.
constexpr int g_FirstGlfwKey = 32;
constexpr int g_LastGlfwKey = 348;

int ToLower(char c)
{
    // Cast through unsigned char because std::tolower of a negative char is undefined.
    return std::tolower(static_cast<unsigned char>(c));
}

// The key whose character a one-byte key name carries, if any.
const Key* KeyForName(const char* name)
{
    // Only one-byte names match; "a" lowers to 'a', matches 'A' and yields Key::A, "7" yields
    // Num7, and longer names yield nothing.
    if (name == nullptr || std::strlen(name) != 1)
        return nullptr;
    const int c = ToLower(name[0]);
    for (const auto& [key, character] : g_KeyCharacters)
        if (ToLower(character) == c)
            return &key;
    return nullptr;
}

void ApplyKeyEvent(int glfwKey, bool down)
{
    // Key flags change only for codes in the layout; unmapped codes still reach the action scan,
    // where nothing matches them.
    auto& glfwToKey = InputManager::GetGlfwToKey();
    auto found = glfwToKey.find(glfwKey);
    if (found != glfwToKey.end()) {
        InputManager::GetKeysDown()[found->second] = down;
        (down ? InputManager::GetKeysPressed() : InputManager::GetKeysReleased())[found->second] = true;
    }

    const auto& keyToGlfw = InputManager::GetKeyToGlfw();
    auto& edges = down ? InputManager::GetActionsPressed() : InputManager::GetActionsReleased();
    // An action's held flag follows the latest event from any of its keys: with two of its keys
    // down, releasing one marks the action not held.
    for (const auto& [name, action] : InputManager::GetActions()) {
        for (Key key : action.keys) {
            auto mapped = keyToGlfw.find(key);
            // A key with no code under the current layout never triggers an action.
            if (mapped == keyToGlfw.end() || mapped->second != glfwKey)
                continue;
            InputManager::GetActionsHeld()[name] = down;
            edges[name] = true;
        }
    }
}

} // namespace

void InputManager::CreateAction(const std::string& name, const std::vector<inputs::Key>& keys,
                                const InputTrigger& trigger)
{
    // Replaces any action of the same name; flags already recorded under that name stay.
    GetActions()[name] = InputAction{keys, trigger};
}

bool InputManager::IsKeyDown(const inputs::Key& key)
{
    return GetKeyState(GetKeysDown(), key);
}

bool InputManager::WasKeyPressed(const inputs::Key& key)
{
    return GetKeyState(GetKeysPressed(), key);
}

bool InputManager::WasKeyReleased(const inputs::Key& key)
{
    return GetKeyState(GetKeysReleased(), key);
}

bool InputManager::IsActionActive(const std::string& name)
{
    const auto& actions = GetActions();
    auto found = actions.find(name);
    if (found == actions.end())
        throw std::runtime_error("Input action: " + NameForMessage(name) + " does not exist.");

    switch (found->second.trigger) {
    case Press:
        return GetActionState(GetActionsPressed(), name);
    case Hold:
        return GetActionState(GetActionsHeld(), name);
    case Release:
        return GetActionState(GetActionsReleased(), name);
    }
    // Reached only when the trigger holds a value outside the three cases.
    return false;
}

void InputManager::InitKeyLayout()
{
    BuildKeyLayout([](int glfwKey) -> const char* {
        const int scancode = glfwGetKeyScancode(glfwKey);
        // GLFW gives -1 for a key with no scancode on this keyboard; a null name then maps to
        // nothing.
        return scancode == -1 ? nullptr : glfwGetKeyName(glfwKey, scancode);
    });
}

void InputManager::BuildKeyLayout(const KeyNameLookup& keyName)
{
    auto& keyToGlfw = GetKeyToGlfw();
    auto& glfwToKey = GetGlfwToKey();
    // Both maps are emptied first, so codes from a previous layout do not linger after a rebuild.
    keyToGlfw.clear();
    glfwToKey.clear();

    // Ascending codes: of several keys with one character, actions follow the highest.
    for (int glfwKey = g_FirstGlfwKey; glfwKey <= g_LastGlfwKey; ++glfwKey) {
        if (const Key* key = KeyForName(keyName(glfwKey))) {
            // Every code with a matching name stays in glfwToKey, so any of them sets the key's
            // flags, while keyToGlfw keeps only the last.
            keyToGlfw[*key] = glfwKey;
            glfwToKey[glfwKey] = *key;
        }
    }

    for (Key key : g_LayoutIndependentKeys) {
        // These keys use their enum value as the GLFW code, and because they are written after the
        // loop they override any letter mapped to the same code.
        keyToGlfw[key] = static_cast<int>(key);
        glfwToKey[static_cast<int>(key)] = key;
    }
}

void InputManager::KeyCallback(GLFWwindow* /*window*/, int key, int /*scancode*/, int action,
                               int /*mods*/)
{
    // GLFW_REPEAT is ignored, so holding a key raises its pressed edge only once.
    if (action == GLFW_PRESS)
        ApplyKeyEvent(key, true);
    else if (action == GLFW_RELEASE)
        ApplyKeyEvent(key, false);
}

void InputManager::ClearFrameState()
{
    // Held flags are kept; only the one-frame edges are cleared.
    GetActionsPressed().clear();
    GetActionsReleased().clear();
    GetKeysPressed().clear();
    GetKeysReleased().clear();
}

// Allocated once and never freed: the maps must outlive every other static
// that might still query input while the process shuts down.
std::unordered_map<std::string, InputAction>& InputManager::GetActions()
{
    static auto* map = new std::unordered_map<std::string, InputAction>();
    return *map;
}

InputManager::KeyFlags& InputManager::GetKeysDown()
{
    static auto* map = new KeyFlags();
    return *map;
}

InputManager::KeyFlags& InputManager::GetKeysPressed()
{
    static auto* map = new KeyFlags();
    return *map;
}

InputManager::KeyFlags& InputManager::GetKeysReleased()
{
    static auto* map = new KeyFlags();
    return *map;
}

InputManager::ActionFlags& InputManager::GetActionsHeld()
{
    static auto* map = new ActionFlags();
    return *map;
}

InputManager::ActionFlags& InputManager::GetActionsPressed()
{
    static auto* map = new ActionFlags();
    return *map;
}

InputManager::ActionFlags& InputManager::GetActionsReleased()
{
    static auto* map = new ActionFlags();
    return *map;
}

std::unordered_map<inputs::Key, int>& InputManager::GetKeyToGlfw()
{
    static auto* map = new std::unordered_map<inputs::Key, int>();
    return *map;
}

std::unordered_map<int, inputs::Key>& InputManager::GetGlfwToKey()
{
    static auto* map = new std::unordered_map<int, inputs::Key>();
    return *map;
}

bool InputManager::GetKeyState(const KeyFlags& map, inputs::Key key)
{
    auto found = map.find(key);
    // A key or action never seen reads as false.
    return found != map.end() && found->second;
}

bool InputManager::GetActionState(const ActionFlags& map, const std::string& name)
{
    auto found = map.find(name);
    return found != map.end() && found->second;
}

} // namespace quorbel
