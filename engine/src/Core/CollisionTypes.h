#pragma once

#include <cstdint>

#include "Core/Types.h"

namespace quorbel::collision {

enum Direction : std::int32_t {
    Top = 0,
    Bottom = 1,
    Right = 2,
    Left = 3,
};

// pos is the box centre's offset from its object; width and height are half extents.
struct AABB {
    types::Vec2 pos;
    float width = 0.0f;
    float height = 0.0f;
};

struct Hit {
    AABB A;
    AABB B;
    bool collision = false;
    Direction direction = Top;
};

} // namespace quorbel::collision
