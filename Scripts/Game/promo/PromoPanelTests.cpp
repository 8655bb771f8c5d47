/*
 * Checks the reading of sprite sheet descriptions and the making of unique picture names. Each
 * sheet test runs a table of small JSON texts through ParsePromoSheet with an 8 by 8 texture and a
 * new frame map, then compares the answer and the frames. The name test keeps one count map
 * through all its calls, so there the order of the calls matters.
 */
#include "Scripts/Game/promo/PromoPanel.h"

#include "Content/Manifest/services/Promo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using Cobblecart::ParsePromoSheet;
using Cobblecart::PromoFrameInfo;

// A refused sheet must also leave the map empty, so a caller never sees some of its frames.
// Casting a float beyond the integer's range is undefined in C++, so such numbers have to be
// refused before they are converted.
TEST(PromoSheet, OffsetsRoundHalfUpAndNumbersPast32BitsRefuseTheSheet)
{
    const std::string head = R"({"meta":{"version":"2.0"},"frames":[{"filename":"a","frame":)";
    struct Case
    {
        std::string rest;
        bool reads;
        float offsetX;
    };
    // Without an offset the expected 2 is half the width of 4; an offset of 2.5 is expected as 3.
    // 4294967296 is 2^32, which cut to 32 bits would pass as 0, and -3000000000 lies below the
    // lowest 32-bit value, -2147483648.
    const Case cases[] = {
        {R"({"x":1,"y":0,"w":4,"h":2}}]})", true, 2},
        {R"({"x":1,"y":0,"w":4,"h":2},"offset":{"x":2.5,"y":-1.5}}]})", true, 3},
        {R"({"x":1e99,"y":0,"w":1,"h":1}}]})", false, 0},
        {R"({"x":1,"y":0,"w":4294967296,"h":1}}]})", false, 0},
        {R"({"x":1,"y":0,"w":1,"h":1},"offset":{"x":1e99,"y":0}}]})", false, 0},
        {R"({"x":1,"y":0,"w":1,"h":1},"offset":{"x":-3000000000,"y":0}}]})", false, 0},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, PromoFrameInfo> frames;
        EXPECT_EQ(c.reads, ParsePromoSheet(head + c.rest, 8, 8, frames)) << c.rest;
        if (c.reads)
        {
            ASSERT_EQ(1u, frames.count("a")) << c.rest;
            EXPECT_EQ(c.offsetX, frames.at("a").offset[0]) << c.rest;
        }
        else
            EXPECT_TRUE(frames.empty()) << c.rest;
    }
}

TEST(PromoSheet, TheVersionChoosesHowFramesAreNamedAndWhatTheyMustCarry)
{
    struct Case
    {
        const char* name;
        std::string description;
        bool reads;
        // Null expects an empty map, both for a refused sheet and for one that reads but gives no
        // frames.
        const char* frame;
        float offsetX;
        float offsetY;
    };
    const auto sheet = [](const char* version, const char* frames) { return std::string(R"({"meta":{"version":")") + version + R"("})" + frames + "}"; };
    const char* gear = R"(,"frames":[{"filename":"icons/gear.png","frame":{"x":1,"y":2,"w":5,"h":3},"rotated":false}])";
    const char* unrotated = R"(,"frames":[{"filename":"icons/gear.png","frame":{"x":1,"y":2,"w":5,"h":3}}])";
    // The two file names differ in folder and extension, but both shorten to "gear", so the first
    // layout meets the same name twice.
    const char* twice = R"(,"frames":[{"filename":"a/gear.png","frame":{"x":0,"y":0,"w":2,"h":2},"rotated":false},)"
                        R"({"filename":"b/gear.jpg","frame":{"x":2,"y":0,"w":2,"h":2},"rotated":false}])";
    const Case cases[] = {
        // The first layout names a frame by its file name without folder and extension, and
        // centres its offset.
        {"first layout", sheet(Manifest::Promo::kSheetVersionA, gear), true, "gear", 2, 1},
        {"first layout without the flag", sheet(Manifest::Promo::kSheetVersionA, unrotated), false, nullptr, 0, 0},
        {"first layout without frames", sheet(Manifest::Promo::kSheetVersionA, ""), true, nullptr, 0, 0},
        {"first layout, a name twice", sheet(Manifest::Promo::kSheetVersionA, twice), false, nullptr, 0, 0},
        // The second keeps the file name as it is and must have its frames.
        {"second layout", sheet("2.1", unrotated), true, "icons/gear.png", 2, 1},
        {"second layout by its other mark", sheet("x-sheet-b", gear), true, "icons/gear.png", 2, 1},
        {"second layout without frames", sheet("2.1", ""), false, nullptr, 0, 0},
        // Any other version gives a sheet without frames.
        {"other version", sheet("3.0", gear), true, nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, PromoFrameInfo> frames;
        EXPECT_EQ(c.reads, ParsePromoSheet(c.description, 8, 8, frames)) << c.name;
        if (c.frame == nullptr)
        {
            EXPECT_TRUE(frames.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, frames.size()) << c.name;
        ASSERT_EQ(1u, frames.count(c.frame)) << c.name;
        const PromoFrameInfo& frame = frames.at(c.frame);
        EXPECT_EQ(c.offsetX, frame.offset[0]) << c.name;
        EXPECT_EQ(c.offsetY, frame.offset[1]) << c.name;
        EXPECT_EQ(5.0f, frame.rect[2]) << c.name;
        // The third uv slot is the right edge, not the width: x 1 plus width 5 is 6, over a
        // texture 8 wide.
        EXPECT_FLOAT_EQ(6.0f / 8.0f, frame.uv[2]) << c.name;
    }
}
}

namespace
{
// "other" comes between the uses of "icon" to show that each name has its own count.
TEST(PromoPanel, UniqueNamesCountEachFurtherUseOfAName)
{
    std::map<std::string, std::int32_t> counts;
    const std::string separator = Manifest::Promo::kUniqueSeparator;
    EXPECT_EQ("icon", Cobblecart::MakeUniqueName(counts, "icon"));
    EXPECT_EQ("other", Cobblecart::MakeUniqueName(counts, "other"));
    EXPECT_EQ("icon" + separator + "1", Cobblecart::MakeUniqueName(counts, "icon"));
    EXPECT_EQ("icon" + separator + "2", Cobblecart::MakeUniqueName(counts, "icon"));
    EXPECT_EQ(3, counts["icon"]);
}
}
