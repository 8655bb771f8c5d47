/*
 * Checks the static calculations of CharacterPart with fixed numbers, so no part, scene or clock
 * is needed. A change to the drag, decay, face, breathing or area limits has to be matched in
 * these rows.
 */
#include "Scripts/Game/characters/CharacterPart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::CharacterPart;
using ZizavEngine::Vector3;

TEST(CharacterPartTests, TheBodyIsDampedNearRestAndFreeFromOneUnitASecond)
{
    struct Case
    {
        float speed, drag, angularDrag;
    };
    // Below 1 both drags follow 0.2 + 2.5 * (1 - speed), so 0.5 gives 1.45. At 1 the angular drag
    // drops to 0.05 at once, which the rows at 0.99 and 1 hold apart.
    const Case cases[] = {{0.0f, 2.7f, 2.7f}, {0.5f, 1.45f, 1.45f}, {0.99f, 0.225f, 0.225f}, {1.0f, 0.2f, 0.05f}, {6.0f, 0.2f, 0.05f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.drag, CharacterPart::DragAt(c.speed), 1e-5f) << c.speed;
        EXPECT_NEAR(c.angularDrag, CharacterPart::AngularDragAt(c.speed), 1e-5f) << c.speed;
    }
}

TEST(CharacterPartTests, MoodsDecayAlikeAtAnyFrameRate)
{
    // One second is 60 steps of a sixtieth, whatever the number of frames it is cut into. The
    // literal 41.75 at the end ties the formula to a plain number.
    const float expected = 50.0f * std::pow(0.997f, 60.0f);
    for (int frames : {1, 30, 60, 144})
    {
        float mood = 50.0f;
        for (int i = 0; i < frames; ++i)
            mood = CharacterPart::Decayed(mood, 0.997f, 1.0f / float(frames));
        EXPECT_NEAR(expected, mood, 1e-3f) << frames << " frames";
    }
    EXPECT_NEAR(41.75f, expected, 0.01f);
}

TEST(CharacterPartTests, TheSpeedPicksTheFaceAndALongFallShowsTheFallingFace)
{
    struct Case
    {
        Vector3 velocity;
        float sinceGround;
        std::int32_t expected;
    };
    // Thresholds: low 2, high 9, their middle 5.5, fall speed 6; the vertical part counts 1.3 times.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, CharacterPart::kNeutral},
        {{1.9f, 0.0f, 0.0f}, 0.0f, CharacterPart::kNeutral},
        {{2.1f, 0.0f, 0.0f}, 0.0f, CharacterPart::kMoving},
        {{0.0f, 1.6f, 0.0f}, 0.0f, CharacterPart::kMoving},
        {{5.6f, 0.0f, 0.0f}, 0.0f, CharacterPart::kCruising},
        {{9.5f, 0.0f, 0.0f}, 0.0f, CharacterPart::kFast},
        // Falling fast, but only after a quarter second off the ground.
        {{0.0f, -7.0f, 0.0f}, 0.2f, CharacterPart::kFast},
        {{0.0f, -7.0f, 0.0f}, 0.3f, CharacterPart::kFalling},
        // Rising is no fall.
        {{0.0f, 7.0f, 0.0f}, 1.0f, CharacterPart::kFast},
    };
    // The vertical row at 1.6 passes the low limit of 2 only through its extra weight, as 1.6 *
    // 1.3 is 2.08.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CharacterPart::SpeedExpression(c.velocity, 2.0f, 9.0f, 6.0f, c.sinceGround)) << c.velocity.x << "," << c.velocity.y << " after " << c.sinceGround;
}

TEST(CharacterPartTests, BreathingSwellsTheBodyAndLowersIt)
{
    struct Case
    {
        float t;
        Vector3 scale;
        float y;
    };
    // In each row the offset is the width's gain turned negative, and 0.5 is the rest pose from
    // which breathing starts.
    const Case cases[] = {{0.0f, {1.1f, 0.9f, 1.0f}, -0.1f}, {0.25f, {1.05f, 0.95f, 1.0f}, -0.05f}, {0.5f, {1.0f, 1.0f, 1.0f}, 0.0f}};
    for (const Case& c : cases)
    {
        const Vector3 scale = CharacterPart::BreathScale(c.t);
        EXPECT_NEAR(c.scale.x, scale.x, 1e-5f) << c.t;
        EXPECT_NEAR(c.scale.y, scale.y, 1e-5f) << c.t;
        EXPECT_FLOAT_EQ(1.0f, scale.z);
        EXPECT_NEAR(c.y, CharacterPart::BreathOffset(c.t).y, 1e-5f) << c.t;
    }
}

TEST(CharacterPartTests, TheAreaReachesATenthOfItsWidthBesideItAndNothingBelowIt)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The area: left 0, top 10, 20 wide, 12 high (its bottom at -2).
    const Case cases[] = {{10.0f, 0.0f, true}, {-1.9f, 0.0f, true}, {-2.1f, 0.0f, false}, {21.9f, 5.0f, true}, {22.1f, 5.0f, false}, {10.0f, -2.0f, true}, {10.0f, -2.1f, false}, {10.0f, 40.0f, true}};
    // A tenth of 20 moves the sides to -2 and 22, so the rows stand 0.1 within and beyond them;
    // the row at y 40 shows that the area is open above.
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, CharacterPart::InsideArea(Vector3 {c.x, c.y, 0.0f}, 0.0f, 10.0f, 20.0f, 12.0f)) << c.x << "," << c.y;
}
}
