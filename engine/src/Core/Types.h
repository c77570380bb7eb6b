#pragma once

namespace quorbel::types {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// A colour; for textured sprites the fourth value is the tint strength.
struct Vec4 {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace quorbel::types
