/*
 * Names keyboard keys by their GLFW key code, and the three trigger kinds Press, Hold and Release.
 */
#pragma once

#include <cstdint>

namespace quorbel::inputs {

// Values are GLFW key codes.
enum class Key : std::int32_t {
    Space = 32,
    // Unlisted members count up by one from the one before, so Num1 is 49 and Num9 is 57.
    Num0 = 48, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Right = 262,
    Left = 263,
    Down = 264,
    Up = 265,
    LeftShift = 340,
    RightShift = 344,
};

} // namespace quorbel::inputs

namespace quorbel {

enum InputTrigger : std::int32_t {
    Press = 0,
    Hold = 1,
    Release = 2,
};

} // namespace quorbel
