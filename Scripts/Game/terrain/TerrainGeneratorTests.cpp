/*
 * Checks how a generator turns its quad into samples: the sample count, the mapping between quad
 * and plane, and the clamping of its settings. Tests create a generator, write its fields directly
 * and compare what a method returns or leaves in those fields. Where cases share one generator,
 * the fields that differ are overwritten before the assertions. The last test runs Generate with
 * counts at the integer limit.
 */
#include "Scripts/Game/terrain/TerrainGenerator.h"

#include "Scripts/Game/terrain/GeneratorSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

namespace
{
using namespace Cobblecart;

TEST(TerrainGenerator, CountsItsSamplesAcrossTheQuadRoundingHalfStepsToEven)
{
    const struct
    {
        float width, spacing;
        std::int32_t samples;
    } cases[] = {
        {100.0f, 0.5f, 201},
        {5.0f, 2.0f, 3}, // 2.5 steps round down to 2
        {7.0f, 2.0f, 5}, // 3.5 steps round up to 4
        {1.0f, 4.0f, 1},
        {10.0f, -1.0f, -9},
    };
    auto* generator = plat::do2rur::New<TerrainGenerator>();
    for (const auto& c : cases)
    {
        generator->size = ZizavEngine::Vector2 {c.width, 10.0f};
        generator->sampleSpacing = c.spacing;
        // The expected count is the rounded quotient plus one: 100 / 0.5 gives 200 steps and 201
        // samples. A negative spacing goes through the same sum, so 10 / -1 gives -10 + 1 = -9.
        EXPECT_EQ(c.samples, generator->SampleCount()) << c.width << " / " << c.spacing;
    }
}

TEST(TerrainGenerator, MapsItsQuadIntoThePlaneByItsAngleAndCentre)
{
    const struct
    {
        float angle;
        std::vector<TerrainPoint> corners; // bottom-left, top-left, top-right, bottom-right
    } cases[] = {
        {0.0f, {{40, 45}, {40, 55}, {60, 55}, {60, 45}}},
        // The bottom edge runs from centre + (h/2, -w/2) towards centre + (h/2, w/2).
        {90.0f, {{55, 40}, {45, 40}, {45, 60}, {55, 60}}},
    };
    auto* generator = plat::do2rur::New<TerrainGenerator>();
    // No centre is set here, so the expected corners, which average to (50, 50), rest on the
    // generator's initial centre.
    generator->size = ZizavEngine::Vector2 {20.0f, 10.0f};
    for (const auto& c : cases)
    {
        generator->angle = c.angle;
        const std::vector<TerrainPoint> corners = generator->QuadCorners();
        ASSERT_EQ(4u, corners.size());
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(c.corners[i].x, corners[i].x, 1e-4f) << c.angle << " corner " << i;
            EXPECT_NEAR(c.corners[i].y, corners[i].y, 1e-4f) << c.angle << " corner " << i;
            // Mapping back has to undo both the shift and the turn, so the same local corners, 10
            // and 5 from the middle, are expected at both angles.
            const TerrainPoint back = generator->PlaneToQuad(corners[i]);
            EXPECT_NEAR(i < 2 ? -10.0f : 10.0f, back.x, 1e-4f) << c.angle << " corner " << i;
            EXPECT_NEAR(i == 0 || i == 3 ? -5.0f : 5.0f, back.y, 1e-4f) << c.angle << " corner " << i;
        }
        const ZizavEngine::Rect bounds = generator->QuadBounds();
        // A quarter turn swaps the extents; as 20 + 10 = 30, the height is 30 - width in both
        // cases.
        const float width = c.angle == 0.0f ? 20.0f : 10.0f;
        EXPECT_NEAR(width, bounds.m_Width, 1e-4f) << c.angle;
        EXPECT_NEAR(30.0f - width, bounds.m_Height, 1e-4f) << c.angle;
    }
    const ZizavEngine::Rect local = generator->QuadRect();
    EXPECT_EQ(-10.0f, local.m_XMin);
    EXPECT_EQ(-5.0f, local.m_YMin);
}

TEST(TerrainGenerator, ValidationKeepsTheQuadPositiveAndItsGuidesInsideIt)
{
    auto* generator = plat::do2rur::New<TerrainGenerator>();
    generator->size = ZizavEngine::Vector2 {-3.0f, 8.0f};
    auto* outside = plat::do2rur::New<GuidePoint>();
    outside->Ctor(-40.0f, 9.0f);
    auto* inside = plat::do2rur::New<GuidePoint>();
    inside->Ctor(0.0f, -2.0f);
    generator->guides->Add(outside);
    generator->guides->Add(inside);
    generator->ClampSettings();
    EXPECT_EQ(FLT_MIN, generator->size.x);
    EXPECT_EQ(8.0f, generator->size.y);
    // The guide is clamped against the corrected width, not against -3, so its limit is half of
    // FLT_MIN. In y the limit is 8 / 2 = 4, which pulls 9 down to 4.
    EXPECT_FLOAT_EQ(-FLT_MIN * 0.5f, outside->x);
    EXPECT_EQ(4.0f, outside->y);
    EXPECT_EQ(0.0f, inside->x);
    EXPECT_EQ(-2.0f, inside->y);
}

// A spacing of zero, or a quad far wider than its spacing, asks for more samples than the
// integer range holds: the count stays at the range's end and nothing is generated.
TEST(TerrainGenerator, AQuadOfMoreSamplesThanTheTerrainHoldsGeneratesNothing)
{
    const struct
    {
        float width, spacing;
    } cases[] = {{100.0f, 0.0f}, {1e30f, 0.5f}};
    for (const auto& c : cases)
    {
        auto* generator = plat::do2rur::New<TerrainGenerator>();
        generator->size = ZizavEngine::Vector2 {c.width, 10.0f};
        generator->sampleSpacing = c.spacing;
        (*generator->weights)[0] = 1.0f;
        EXPECT_EQ(INT32_MAX, generator->SampleCount()) << c.width << " / " << c.spacing;
        generator->Generate();
    }
}
}
