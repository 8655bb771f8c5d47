#include "Scripts/Game/promo/PromoPanel.h"

#include "Content/Manifest/services/Promo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using Cobblecart::ParsePromoSheet;
using Cobblecart::PromoFrameInfo;

TEST(PromoSheet, OffsetsRoundHalfUpAndNumbersPast32BitsRefuseTheSheet)
{
    const std::string head = R"({"meta":{"version":"2.0"},"frames":[{"filename":"a","frame":)";
    struct Case
    {
        std::string rest;
        bool reads;
        float offsetX;
    };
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
}

namespace
{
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
