/*
 * Checks colour parsing, the temperature fit and float-to-byte conversion, mostly through tables
 * of inputs and expected results. The loops print the input of a failing row, so a new case
 * usually needs only a new row.
 */
#include "Runtime/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ColorUtility, ParseHtmlColor)
{
    struct Row
    {
        const char* text;
        bool ok;
        ColorRGBA32 color;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    // Covers both short forms, both long forms, mixed case and the rejected lengths. "Grey" is in
    // the name table while "gray" is not.
    const Row rows[] = {
        {"#F00", true, {255, 0, 0, 255}},
        {"#f008", true, {255, 0, 0, 136}},
        {"#00ff0080", true, {0, 255, 0, 128}},
        {"#123456", true, {0x12, 0x34, 0x56, 255}},
        {"RED", true, {255, 0, 0, 255}},
        {"Grey", true, {128, 128, 128, 255}},
        {"lightBlue", true, {173, 216, 230, 255}},
        {"aqua", true, {0, 255, 255, 255}},
        {"gray", false, white},
        {"#12345", false, white},
        {"#1234567890", false, white},
        {"#12G456", false, white},
        {"#", false, white},
        {"#12", false, white},
        {"", false, white},
        {"red ", false, white},
    };
    for (const Row& r : rows)
    {
        // Starts from a colour that is not white, so the failing rows prove that white was really
        // written.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(r.text, out), r.ok) << r.text;
        EXPECT_EQ(out, r.color) << r.text;
    }
}

TEST(ColorUtility, ColorTemperature)
{
    struct Row
    {
        float kelvin;
        float r, g, b;
    };
    // 6500 and 6600 lie on either side of the formula switch: red is fixed at 1 below it, blue
    // above. 500 expects the values of 1000 because lower input is raised to that.
    const Row rows[] = {
        {6500, 1.0f, 0.943f, 0.983f},
        {6600, 0.997f, 0.948f, 1.0f},
        {1000, 1.0f, 0.042f, 0.0033f},
        {500, 1.0f, 0.042f, 0.0033f},
    };
    for (const Row& r : rows)
    {
        ColorRGBAf c;
        ColorTemperatureToRGB(c, r.kelvin);
        EXPECT_NEAR(c.r, r.r, 0.001f) << r.kelvin;
        EXPECT_NEAR(c.g, r.g, 0.001f) << r.kelvin;
        EXPECT_NEAR(c.b, r.b, 0.0005f) << r.kelvin;
        EXPECT_EQ(c.a, 1.0f);
    }
    // Out-of-range input is clamped before any arithmetic, so the results must match exactly, not
    // just closely.
    ColorRGBAf a, b;
    ColorTemperatureToRGB(a, 500);
    ColorTemperatureToRGB(b, 1000);
    EXPECT_EQ(a, b);
    ColorTemperatureToRGB(a, 40000);
    ColorTemperatureToRGB(b, 90000);
    EXPECT_EQ(a, b);
}

TEST(ColorRGBA32, FromColorf)
{
    struct Row
    {
        float in;
        uint8_t out;
    };
    // 0.5 gives exactly 128, while 0.499 gives about 127.7 and is cut to 127. NaN must give 0.
    const Row rows[] = {{0.0f, 0}, {1.0f, 255}, {-3.0f, 0}, {7.0f, 255}, {0.5f, 128}, {0.499f, 127}, {std::nanf(""), 0}};
    for (const Row& r : rows)
        EXPECT_EQ(ColorRGBA32::FromColorf(ColorRGBAf(r.in, 0, 0, 1)).r, r.out) << r.in;
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0, 0.2f).ToColor32(), ColorRGBA32(255, 128, 0, 51));
    // Four different bytes expose any swapped channel, and the round trip holds on either byte
    // order.
    ColorRGBA32 c(1, 2, 3, 4);
    EXPECT_EQ(ColorRGBA32::FromUInt32(c.AsUInt32()), c);
}
