#include "Tools/DataGen/art/SpriteArt.h"

#include <gtest/gtest.h>

using namespace SpriteArt;

namespace
{
float Luma(const Colour& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}
}

// A disc inside an outline: clear outside, the outline's colour at the rim, the fill inside,
// and the edge antialiased between them.
TEST(SpriteArtCanvas, AnOutlinedShapeIsClearOutsideOutlinedAtItsRimAndFilledInside)
{
    Canvas canvas(32, 1.0f);
    Style style;
    style.fill = Flat(Rgb(200, 100, 50));
    style.outline = Rgb(20, 10, 5);
    style.outlineWidth = 0.1f;
    canvas.Draw(Disc(0.5f, 0.5f, 0.4f), style);
    EXPECT_EQ(0.0f, canvas.At(0, 0).a);
    const Colour centre = canvas.At(16, 16);
    EXPECT_NEAR(1.0f, centre.a, 1e-5f);
    EXPECT_NEAR(200.0f / 255.0f, centre.r, 1e-5f);
    // 0.35 from the centre: inside the outline band (0.3 .. 0.4).
    const Colour rim = canvas.At(16 + 11, 16);
    EXPECT_NEAR(1.0f, rim.a, 1e-5f);
    EXPECT_NEAR(20.0f / 255.0f, rim.r, 1e-5f);
    // The pixel the circle's edge crosses is partly covered.
    const Colour edge = canvas.At(16 + 12, 16);
    EXPECT_GT(edge.a, 0.05f);
    EXPECT_LT(edge.a, 0.95f);
}

// A gradient from light at the top to dark at the bottom; rows of the bytes run from the
// bottom, as textures keep them.
TEST(SpriteArtCanvas, AVerticalGradientRunsFromItsTopColourToItsBottomOneAndBytesStartAtTheBottomRow)
{
    Canvas canvas(4, 16, 1.0f, 4.0f);
    canvas.Fill(VerticalGradient(Rgb(255, 255, 255), 4.0f, Rgb(0, 0, 0), 0.0f));
    EXPECT_GT(Luma(canvas.At(0, 15)), Luma(canvas.At(0, 8)));
    EXPECT_GT(Luma(canvas.At(0, 8)), Luma(canvas.At(0, 0)));
    const std::vector<uint8_t> bytes = canvas.Bytes();
    ASSERT_EQ(4u * 16u * 4u, bytes.size());
    EXPECT_LT(bytes[0], 20);
    EXPECT_GT(bytes[bytes.size() - 4], 235);
    EXPECT_EQ(255, bytes[3]);
}

// The bevel lights the edge facing up and darkens the one facing down; the shadow falls where
// it is offset to, under the shape.
TEST(SpriteArtCanvas, TheBevelLightsTheTopEdgeAndTheShadowFallsBelow)
{
    Canvas canvas(64, 1.0f);
    Style style;
    style.fill = Flat(Rgb(128, 128, 128));
    style.bevelWidth = 0.1f;
    style.bevelStrength = 0.5f;
    style.shadowOffsetY = -0.1f;
    style.shadowSoftness = 0.02f;
    style.shadowAlpha = 0.5f;
    canvas.Draw(RoundedRect(0.5f, 0.55f, 0.3f, 0.3f, 0.05f), style);
    const Colour top = canvas.At(32, 63 - 12);
    const Colour middle = canvas.At(32, 35);
    const Colour bottom = canvas.At(32, 19);
    EXPECT_GT(Luma(top), Luma(middle) + 0.05f);
    EXPECT_LT(Luma(bottom), Luma(middle) - 0.05f);
    // Below the shape's bottom edge (0.25), inside the shadow's (0.15).
    const Colour shadow = canvas.At(32, 12);
    EXPECT_NEAR(0.5f, shadow.a, 0.05f);
    EXPECT_LT(Luma(shadow), 0.05f);
    EXPECT_EQ(0.0f, canvas.At(32, 2).a);
}

// Shapes combine: a ring is a disc less a smaller one; a star's points reach further than its
// notches; a clear pixel beside a drawn one keeps that colour with no alpha.
TEST(SpriteArtShapes, CombinedShapesAndStarsCoverWhatTheySay)
{
    const Shape ring = Difference(Disc(0, 0, 1.0f), Disc(0, 0, 0.5f));
    EXPECT_LT(ring(0, 0), 0.0f);
    EXPECT_GT(ring(0.75f, 0), 0.0f);
    EXPECT_LT(ring(1.2f, 0), 0.0f);
    const Shape star = Star(0, 0, 1.0f, 0.4f, 5);
    EXPECT_GT(star(0, 0.9f), 0.0f);
    EXPECT_LT(star(0, -0.9f), 0.0f);
    EXPECT_GT(star(0, 0), 0.0f);
    const Shape moved = Offset(Disc(0, 0, 0.1f), 2.0f, 0.0f);
    EXPECT_GT(moved(2.0f, 0.0f), 0.0f);
    EXPECT_LT(moved(0.0f, 0.0f), 0.0f);

    Canvas canvas(8, 1.0f);
    canvas.Draw(RoundedRect(0.25f, 0.5f, 0.25f, 0.5f, 0.0f), Flat(Rgb(0, 255, 0)));
    const std::vector<uint8_t> bytes = canvas.Bytes();
    const size_t beside = (size_t(4) * 8 + 4) * 4;
    EXPECT_EQ(0, bytes[beside + 3]);
    EXPECT_EQ(255, bytes[beside + 1]);
    EXPECT_EQ(bytes, canvas.Bytes());
}
