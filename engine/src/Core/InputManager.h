#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/InputTypes.h"

struct GLFWwindow;

namespace quorbel {

struct InputAction {
    std::vector<inputs::Key> keys;
    InputTrigger trigger = Press;
};

// Process-wide keyboard state; every map is created on first use and lives
// until the process ends.
class InputManager {
public:
    InputManager() = delete;

    using KeyFlags = std::unordered_map<inputs::Key, bool>;
    using ActionFlags = std::unordered_map<std::string, bool>;
    // Name of GLFW key k under the active layout, or null when it has none.
    using KeyNameLookup = std::function<const char*(int glfwKey)>;

    static void CreateAction(const std::string& name, const std::vector<inputs::Key>& keys,
                             const InputTrigger& trigger);
    static bool IsKeyDown(const inputs::Key& key);
    static bool WasKeyPressed(const inputs::Key& key);
    static bool WasKeyReleased(const inputs::Key& key);
    static bool IsActionActive(const std::string& name);

    static void InitKeyLayout();
    // The layout rules over any source of key names (GLFW's, or a test's).
    static void BuildKeyLayout(const KeyNameLookup& keyName);
    static void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    // Start of a frame: forget the presses and releases of the last one.
    static void ClearFrameState();

    static std::unordered_map<std::string, InputAction>& GetActions();
    static KeyFlags& GetKeysDown();
    static KeyFlags& GetKeysPressed();
    static KeyFlags& GetKeysReleased();
    static ActionFlags& GetActionsHeld();
    static ActionFlags& GetActionsPressed();
    static ActionFlags& GetActionsReleased();
    static std::unordered_map<inputs::Key, int>& GetKeyToGlfw();
    static std::unordered_map<int, inputs::Key>& GetGlfwToKey();

private:
    static bool GetKeyState(const KeyFlags& map, inputs::Key key);
    static bool GetActionState(const ActionFlags& map, const std::string& name);
};

} // namespace quorbel
