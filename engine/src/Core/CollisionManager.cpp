/*
 * Stores lists of axis-aligned boxes per object id, each centred at an offset from its object, and
 * answers overlap queries using the scene's current positions. CheckCollision compares two objects
 * box by box and reports the first overlap with a side; IsColliding runs that against every other
 * object. ResolveCollision finds the shortest push, opposite to a motion, that clears the nearest
 * strict overlap. Clear empties the boxes and the auto-collide list together.
 */
#include "Core/CollisionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Core/Scene.h"

namespace quorbel {

namespace {

constexpr float g_Infinity = std::numeric_limits<float>::infinity();

// Pushes a hair past the exact exit distance, so the pushed boxes end up apart.
constexpr float g_PushEpsilon = 1e-8f;

// Only the centre moves into world space; the half extents stay as they are.
collision::AABB AtWorldPosition(const collision::AABB& box, const types::Vec2& objectPos)
{
    return collision::AABB{{objectPos.x + box.pos.x, objectPos.y + box.pos.y}, box.width, box.height};
}

// Distance along the unit direction n after which a centre offset d within the
// summed half extent s no longer overlaps on this axis.
float AxisExitDistance(float s, float d, float n)
{
    // Example: s = 10, d = 4: with n = 1 the exit is (10 - 4) / 1 = 6; with n = -1 it is (-10 - 4)
    // / -1 = 14. With n = 0 the axis never ends the overlap, so min ignores it.
    if (n > 0.0f)
        return (s - d) / n;
    if (n < 0.0f)
        return (-s - d) / n;
    return g_Infinity;
}

} // namespace

collision::Hit CollisionManager::CheckCollision(std::int32_t idA, std::int32_t idB, Scene& scene) const
{
    // Both ids must have boxes, or this throws; IsColliding therefore throws for an id without
    // boxes whenever any other object has some.
    auto boxesA = m_Boxes.find(idA);
    auto boxesB = m_Boxes.find(idB);
    if (boxesA == m_Boxes.end() || boxesB == m_Boxes.end())
        throw std::runtime_error(
            "[Collision Manager] Cannot check for collision between the two objects, at least one has no collision bounds");

    const types::Vec2 pa = scene.GetTransform(idA).pos;
    const types::Vec2 pb = scene.GetTransform(idB).pos;
    for (const collision::AABB& a : boxesA->second) {
        for (const collision::AABB& b : boxesB->second) {
            const collision::AABB worldA = AtWorldPosition(a, pa);
            const collision::AABB worldB = AtWorldPosition(b, pb);
            const float dx = worldA.pos.x - worldB.pos.x;
            const float dy = worldA.pos.y - worldB.pos.y;
            // Half extents are summed: widths 5 and 3 give sx = 8, so centres 8 apart on x still
            // count as touching.
            const float sx = a.width + b.width;
            const float sy = a.height + b.height;
            // Touching edges count; a NaN fails both comparisons.
            if (!(sx >= std::fabs(dx) && sy >= std::fabs(dy)))
                continue;

            // Penetration depths. The side comes from the axis of shallower penetration: px = 2,
            // py = 6 gives Right when A's centre is to the right of B. A tie goes to the vertical
            // sides, Bottom when A's centre is above B.
            const float px = sx - std::fabs(dx);
            const float py = sy - std::fabs(dy);
            collision::Direction direction;
            if (py > px)
                direction = dx > 0.0f ? collision::Right : collision::Left;
            else
                direction = dy > 0.0f ? collision::Bottom : collision::Top;
            // The first overlapping pair found ends the search; the Hit carries both boxes in
            // world space.
            return collision::Hit{worldA, worldB, true, direction};
        }
    }
    return collision::Hit{};
}

collision::Hit CollisionManager::IsColliding(std::int32_t id, Scene& scene) const
{
    // The map's iteration order is unspecified, so when several objects overlap, which Hit comes
    // back is not fixed.
    for (const auto& entry : m_Boxes) {
        if (entry.first == id)
            continue;
        const collision::Hit hit = CheckCollision(id, entry.first, scene);
        if (hit.collision)
            return hit;
    }
    return collision::Hit{};
}

types::Vec2 CollisionManager::ResolveCollision(std::int32_t id, const types::Vec2& motion,
                                               Scene& scene) const
{
    if (motion.x == 0.0f && motion.y == 0.0f)
        return {};
    // Components around 1e-30 are nonzero, but their squares underflow, so length is 0; the check
    // avoids dividing by it.
    const float length = std::sqrt(motion.y * motion.y + motion.x * motion.x);
    if (length == 0.0f)
        return {};
    // n is the unit vector opposite the motion: the push moves the object back the way it came.
    const types::Vec2 n{motion.x / length * -1.0f, motion.y / length * -1.0f};

    auto ownBoxes = m_Boxes.find(id);
    if (ownBoxes == m_Boxes.end())
        return {};

    const types::Vec2 p = scene.GetTransform(id).pos;
    float best = g_Infinity;
    bool found = false;
    for (const auto& [other, otherBoxes] : m_Boxes) {
        if (other == id)
            continue;
        const types::Vec2 q = scene.GetTransform(other).pos;
        for (const collision::AABB& a : ownBoxes->second) {
            for (const collision::AABB& b : otherBoxes) {
                // Only strict overlaps need a push; touching boxes are left alone.
                const float dx = (p.x + a.pos.x) - (q.x + b.pos.x);
                const float sx = a.width + b.width;
                // The x test runs first, and dy is computed only for pairs that overlap on x.
                if (!(sx > std::fabs(dx)))
                    continue;
                const float dy = (p.y + a.pos.y) - (q.y + b.pos.y);
                const float sy = a.height + b.height;
                if (!(sy > std::fabs(dy)))
                    continue;

                // Leaving on either axis ends the overlap, so the nearer exit wins. Example:
                // motion (1, 0) gives n = (-1, 0); sx = 10, dx = -4 gives t = 6 on x and infinity
                // on y, so the push is (-6, 0) plus epsilon.
                float t = std::min(AxisExitDistance(sy, dy, n.y), AxisExitDistance(sx, dx, n.x));
                if (t < 0.0f)
                    continue;
                t += g_PushEpsilon;
                // Only the smallest push over all pairs is kept, so the object clears that one
                // overlap and may still overlap something it entered more deeply.
                if (t < best) {
                    best = t;
                    found = true;
                }
            }
        }
    }
    return found ? types::Vec2{n.x * best, n.y * best} : types::Vec2{};
}

void CollisionManager::AddBox(std::int32_t id, const collision::AABB& box)
{
    // Each call appends, so an object can carry several boxes, and repeats are kept.
    m_Boxes[id].push_back(box);
}

void CollisionManager::EnableAutoCollide(std::int32_t id)
{
    // Only membership counts; a repeated call must not lengthen the list that
    // every move searches.
    if (!IsAutoColliding(id))
        m_AutoCollide.push_back(id);
}

bool CollisionManager::IsAutoColliding(std::int32_t id) const
{
    // A linear scan of the auto-collide list.
    return std::find(m_AutoCollide.begin(), m_AutoCollide.end(), id) != m_AutoCollide.end();
}

void CollisionManager::Clear()
{
    m_Boxes.clear();
    m_AutoCollide.clear();
}

} // namespace quorbel
