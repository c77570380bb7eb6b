#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/CollisionManager.h"
#include "Core/MapAt.h"
#include "SceneFixture.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

using collision::AABB;
using collision::Direction;
using collision::Hit;
using types::Vec2;

constexpr const char* kNoBoundsMessage =
    "[Collision Manager] Cannot check for collision between the two objects, at least one has no collision bounds";

AABB Box(float halfWidth, float halfHeight, Vec2 offset = {})
{
    return AABB{offset, halfWidth, halfHeight};
}

void ExpectBox(const AABB& actual, const AABB& expected)
{
    EXPECT_EQ(actual.pos.x, expected.pos.x);
    EXPECT_EQ(actual.pos.y, expected.pos.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

void ExpectZeroHit(const Hit& hit)
{
    ExpectBox(hit.A, AABB{});
    ExpectBox(hit.B, AABB{});
    EXPECT_FALSE(hit.collision);
    EXPECT_EQ(hit.direction, collision::Top);
}

class CollisionTest : public SpriteSceneTest {
protected:
    CollisionManager& Collisions() { return world->collisionManager; }

    std::shared_ptr<Object> SpawnWithBox(Vec2 pos, const AABB& box)
    {
        auto object = Spawn(pos);
        object->AddCollisionBox(box);
        return object;
    }
};

struct CheckCase {
    const char* name;
    Vec2 posA;
    AABB boxA;
    Vec2 posB;
    AABB boxB;
    bool collision;
    Direction direction;
};

const CheckCase kCheckCases[] = {
    // Edges that only touch still count as a hit; the zero x depth makes it a side hit.
    {"TouchingOnTheRight", {0, 0}, Box(10, 10), {20, 0}, Box(10, 10), true, collision::Left},
    {"TouchingOnTheLeft", {0, 0}, Box(10, 10), {-20, 0}, Box(10, 10), true, collision::Right},
    {"ApartByAHair", {0, 0}, Box(10, 10), {20.01f, 0}, Box(10, 10), false, collision::Top},
    // dy = 17: depths px = 20, py = 3, A lies above B.
    {"AboveIsBottom", {0, 12}, Box(10, 10), {0, -5}, Box(10, 10), true, collision::Bottom},
    {"BelowIsTop", {0, -5}, Box(10, 10), {0, 12}, Box(10, 10), true, collision::Top},
    {"ShallowInXIsRight", {15, 3}, Box(10, 10), {0, 0}, Box(10, 10), true, collision::Right},
    {"EqualDepthsAboveIsBottom", {15, 15}, Box(10, 10), {0, 0}, Box(10, 10), true, collision::Bottom},
    {"EqualDepthsBelowIsTop", {0, 0}, Box(10, 10), {15, 15}, Box(10, 10), true, collision::Top},
    {"SameCentreIsTop", {3, 3}, Box(10, 10), {3, 3}, Box(10, 10), true, collision::Top},
    {"OffsetsMoveTheBoxes", {0, 0}, Box(5, 5, {15, 0}), {30, 0}, Box(5, 5, {-5, 0}), true, collision::Left},
    {"OffsetsMoveTheBoxesApart", {0, 0}, Box(10, 10, {-5, 0}), {20, 0}, Box(10, 10, {5, 0}), false,
     collision::Top},
    {"NotANumberNeverOverlaps", {std::nanf(""), 0}, Box(10, 10), {0, 0}, Box(10, 10), false, collision::Top},
};

TEST_F(CollisionTest, CheckCollisionFollowsTheOverlapAndDirectionRules)
{
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        auto a = SpawnWithBox(c.posA, c.boxA);
        auto b = SpawnWithBox(c.posB, c.boxB);

        const Hit hit = Collisions().CheckCollision(a->GetId(), b->GetId(), *scene);

        if (!c.collision) {
            ExpectZeroHit(hit);
            continue;
        }
        EXPECT_TRUE(hit.collision);
        EXPECT_EQ(hit.direction, c.direction);
        // The hit carries the boxes at their world centres.
        ExpectBox(hit.A, Box(c.boxA.width, c.boxA.height, {c.posA.x + c.boxA.pos.x, c.posA.y + c.boxA.pos.y}));
        ExpectBox(hit.B, Box(c.boxB.width, c.boxB.height, {c.posB.x + c.boxB.pos.x, c.posB.y + c.boxB.pos.y}));
    }
}

TEST_F(CollisionTest, FirstOverlappingPairWinsInTheOrderTheBoxesWereAdded)
{
    auto a = Spawn({0, 0});
    a->AddCollisionBox(Box(1, 1, {100, 100}));  // meets nothing
    a->AddCollisionBox(Box(10, 10, {1, 0}));
    auto b = Spawn({5, 0});
    b->AddCollisionBox(Box(2, 2, {0, 0}));
    b->AddCollisionBox(Box(3, 3, {0, 0}));

    const Hit hit = Collisions().CheckCollision(a->GetId(), b->GetId(), *scene);

    ASSERT_TRUE(hit.collision);
    ExpectBox(hit.A, Box(10, 10, {1, 0}));
    ExpectBox(hit.B, Box(2, 2, {5, 0}));
}

TEST_F(CollisionTest, AnObjectOverlapsItselfButIsCollidingSkipsIt)
{
    auto a = SpawnBoxed({0, 0});

    EXPECT_TRUE(a->CollidesWith(*a));
    ExpectZeroHit(Collisions().IsColliding(a->GetId(), *scene));
}

TEST_F(CollisionTest, CheckingAnObjectWithoutBoxesFails)
{
    auto boxed = SpawnBoxed({0, 0});
    auto bare = Spawn({0, 0});

    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { boxed->CollidesWith(*bare); }), kNoBoundsMessage);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { bare->CollidesWith(*boxed); }), kNoBoundsMessage);
    // IsColliding reaches the same check as soon as another object has boxes.
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Collisions().IsColliding(bare->GetId(), *scene); }),
              kNoBoundsMessage);
}

TEST_F(CollisionTest, IsCollidingReportsTheObjectThatIsHit)
{
    auto mover = SpawnBoxed({0, 0});
    auto far = SpawnBoxed({100, 0});
    ExpectZeroHit(Collisions().IsColliding(mover->GetId(), *scene));

    auto near = SpawnBoxed({0, 15});
    const Hit hit = Collisions().IsColliding(mover->GetId(), *scene);

    EXPECT_TRUE(hit.collision);
    ExpectBox(hit.B, Box(10, 10, {0, 15}));
    EXPECT_EQ(hit.direction, collision::Top);
}

struct MoveCase {
    const char* name;
    Vec2 start;
    Vec2 motion;
    std::vector<Vec2> others;  // each with a 10 x 10 box
    Vec2 expected;
    float tolerance = 0.0f;
};

const MoveCase kMoveCases[] = {
    // Overlaps B by 5 after the move: pushed back to touch it.
    {"RunsIntoABox", {0, 0}, {10, 0}, {{25, 0}}, {5, 0}},
    {"EndsTouchingIsLeftAlone", {0, 0}, {5, 0}, {{25, 0}}, {5, 0}},
    // Near the origin even the 1e-8 of a push would show.
    {"EndsTouchingAtTheOrigin", {-5, 0}, {5, 0}, {{20, 0}}, {0, 0}},
    // A push below 0.25 is visibly longer than the overlap.
    {"ShallowOverlapIsPushedAHairFurther", {-5, 0}, {5, 0}, {{19.875f, 0}}, {-(0.125f + 1e-8f), 0}},
    {"FallsOntoAFloor", {0, 30}, {0, -15}, {{0, 0}}, {0, 20}},
    {"FarApartIsLeftAlone", {0, 0}, {10, 0}, {{100, 0}}, {10, 0}},
    // The smaller of the two pushes wins; A may still overlap the other box.
    {"SmallestPushWins", {0, 0}, {10, 0}, {{22, 0}, {25, 0}}, {5, 0}},
    // Diagonal: x overlaps by 3, y by 2, so y separates first along (-1, -1).
    {"DiagonalStopsWhenOneAxisSeparates", {0, 0}, {10, 10}, {{27, 28}}, {8, 8}, 1e-4f},
};

TEST_F(CollisionTest, AutoCollidingMovesArePushedBackAlongTheMotion)
{
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        StartNewWorld();
        auto mover = SpawnBoxed(c.start);
        mover->EnableAutoCollides();
        std::vector<std::shared_ptr<Object>> others;
        for (Vec2 pos : c.others)
            others.push_back(SpawnBoxed(pos));

        mover->Move(c.motion);

        EXPECT_NEAR(mover->GetPos().x, c.expected.x, c.tolerance);
        EXPECT_NEAR(mover->GetPos().y, c.expected.y, c.tolerance);
        for (size_t i = 0; i < others.size(); ++i) {
            EXPECT_EQ(others[i]->GetPos().x, c.others[i].x);
            EXPECT_EQ(others[i]->GetPos().y, c.others[i].y);
        }
    }
}

TEST_F(CollisionTest, PushBackEndsExactlyTouchingAndThenHitsFromTheLeft)
{
    auto a = SpawnBoxed({0, 0});
    auto b = SpawnBoxed({25, 0});
    a->EnableAutoCollides();

    a->Move({10, 0});

    // At this magnitude the 1e-8 of the push is absorbed.
    EXPECT_EQ(a->GetPos().x, 5.0f);
    EXPECT_EQ(a->GetPos().y, 0.0f);
    const Hit hit = Collisions().CheckCollision(a->GetId(), b->GetId(), *scene);
    EXPECT_TRUE(hit.collision);
    EXPECT_EQ(hit.direction, collision::Left);
}

TEST_F(CollisionTest, MoveToResolvesTheMotionFromTheOldPosition)
{
    auto a = SpawnBoxed({0, 0});
    SpawnBoxed({25, 0});
    a->EnableAutoCollides();

    a->MoveTo({10, 0});

    EXPECT_EQ(a->GetPos().x, 5.0f);
}

TEST_F(CollisionTest, NoCorrectionWithoutMotionEvenWhileOverlapping)
{
    auto a = SpawnBoxed({0, 0});
    SpawnBoxed({5, 5});
    a->EnableAutoCollides();

    a->Move({0, 0});
    a->MoveTo({0, 0});

    EXPECT_EQ(a->GetPos().x, 0.0f);
    EXPECT_EQ(a->GetPos().y, 0.0f);
    // A motion too small to have a length is treated as none.
    const Vec2 tiny = Collisions().ResolveCollision(a->GetId(), {1e-30f, 0}, *scene);
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_EQ(tiny.y, 0.0f);
}

TEST_F(CollisionTest, OnlyAutoCollidingObjectsWithBoxesArePushed)
{
    auto plain = SpawnBoxed({0, 0});
    auto bare = Spawn({0, 0});
    bare->EnableAutoCollides();
    SpawnBoxed({25, 0});

    plain->Move({10, 0});
    bare->Move({10, 0});

    EXPECT_EQ(plain->GetPos().x, 10.0f);
    EXPECT_EQ(bare->GetPos().x, 10.0f);
}

TEST_F(CollisionTest, EnablingTwiceActsLikeOnceAndTheOtherObjectNeverMoves)
{
    auto a = SpawnBoxed({0, 0});
    auto b = SpawnBoxed({25, 0});
    a->EnableAutoCollides();
    a->EnableAutoCollides();
    b->EnableAutoCollides();
    // One entry per sprite: every move searches this list.
    EXPECT_EQ(Collisions().GetAutoCollideIds(), (std::vector<std::int32_t>{a->GetId(), b->GetId()}));

    a->Move({10, 0});

    EXPECT_EQ(a->GetPos().x, 5.0f);
    EXPECT_EQ(b->GetPos().x, 25.0f);
}

// Scene::Clear leaves the world alone; only the application's new scene
// clears the collision data as well.
TEST_F(CollisionTest, BoxesOutliveAClearedSceneAndApplyToTheSameIdInTheNext)
{
    auto first1 = SpawnBoxed({0, 0});
    auto first2 = SpawnBoxed({100, 0});
    auto first3 = SpawnBoxed({-100, 0});
    first1->EnableAutoCollides();
    scene->Clear();

    auto next = std::make_shared<Scene>(world);
    auto next1 = SpawnIn(*next, {0, 0});
    auto next2 = SpawnIn(*next, {15, 0});
    ASSERT_EQ(next1->GetId(), first1->GetId());
    ASSERT_EQ(next2->GetId(), first2->GetId());

    // Ids 1 and 2 start with the boxes and the auto-collision of the first scene.
    EXPECT_TRUE(next1->CollidesWith(*next2));
    EXPECT_TRUE(Collisions().IsAutoColliding(next1->GetId()));

    // Id 3 has boxes but no transform in the new scene: every search that reaches it fails.
    next2->MoveTo({100, 0});
    EXPECT_EQ(ThrowMessage<std::out_of_range>(
                  [&] { Collisions().CheckCollision(next1->GetId(), first3->GetId(), *next); }),
              kMissingKeyMessage);
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { Collisions().IsColliding(next1->GetId(), *next); }),
              kMissingKeyMessage);
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { next1->Move({1, 0}); }), kMissingKeyMessage);
    // The move itself stays; only the correction is lost.
    EXPECT_EQ(next1->GetPos().x, 1.0f);
}

} // namespace
} // namespace quorbel::test
