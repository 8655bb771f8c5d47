// The promotion panel's reading of its content (the layout block and the list of apps) and its
// native calls to the platform's URL probe and opener. Runs in a process of its own.
#include "Content/Manifest/services/Promo.h"
#include "Platform/Core/values/Json.h"
#include "Platform/Core/OpenURL.h"
#include "Scripts/Game/promo/PromoPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace game_promo_panel_startup_tests
{
namespace
{
namespace Promo = Manifest::Promo;
using Cobblecart::PromoPanel;
using Json = nlohmann::json;

// A layout block with every key; the numbers as the server writes them.
Json Layout()
{
    // All twenty keys get a fraction first, and the lines below overwrite those that need another
    // type. Key 5, the colour, stays a number here, so a test that wants a colour must set it.
    Json layout = Json::object();
    for (int i = 0; i < 20; ++i)
        layout[Promo::kLayoutKeys[i]] = 0.5;
    // Keys 0 and 2 are the column and row counts, which must be integers: 0.5 left in either would
    // make ParseLayout throw.
    layout[Promo::kLayoutKeys[0]] = 3;
    layout[Promo::kLayoutKeys[2]] = 2;
    // Each name carries its key's index, so a sprite read from the wrong key shows up: tabSprite
    // must come back as "sprite10".
    for (int i = 8; i < 17; ++i)
        layout[Promo::kLayoutKeys[i]] = "sprite" + std::to_string(i);
    return layout;
}

TEST(PromoPanelContent, TheLayoutReadsItsKeysAndItsColourTextOrOpaqueWhite)
{
    // Only the first row is a full colour: '#' and eight hex digits, where 80 is 128 and 40 is 64,
    // each divided by 255. The others break one rule each: no alpha pair, no '#', a G among the
    // digits, a sign and a space at the right length, then a number and a null.
    const struct
    {
        Json colour;
        float rgba[4];
    } cases[] = {
        {"#FF800040", {1.0f, 128.0f / 255.0f, 0.0f, 64.0f / 255.0f}},
        {"#FF8000", {1, 1, 1, 1}},
        {"FF8000400", {1, 1, 1, 1}},
        {"#FF80004G", {1, 1, 1, 1}},
        {"#+1 10040", {1, 1, 1, 1}},
        {7, {1, 1, 1, 1}},
        {nullptr, {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colour.dump());
        Json layout = Layout();
        // Only the colour changes from row to row, so the checks on counts and sprites also prove
        // that a refused colour does not stop the other keys from being read.
        layout[Promo::kLayoutKeys[5]] = c.colour;
        const Cobblecart::PromoLayout read = PromoPanel::ParseLayout(layout);
        EXPECT_FLOAT_EQ(c.rgba[0], read.dimColor.r);
        EXPECT_FLOAT_EQ(c.rgba[1], read.dimColor.g);
        EXPECT_FLOAT_EQ(c.rgba[2], read.dimColor.b);
        EXPECT_FLOAT_EQ(c.rgba[3], read.dimColor.a);
        EXPECT_EQ(3, read.columns);
        EXPECT_EQ(2, read.rows);
        EXPECT_FLOAT_EQ(0.5f, read.slideTime);
        EXPECT_EQ("sprite8", read.backgroundSprite.value_or(""));
        EXPECT_EQ("sprite10", read.tabSprite.value_or(""));
        EXPECT_EQ("sprite16", read.currentPageDotSprite.value_or(""));
    }
    // A sprite name that is not a text names nothing.
    Json noName = Layout();
    noName[Promo::kLayoutKeys[10]] = 4;
    const Cobblecart::PromoLayout read = PromoPanel::ParseLayout(noName);
    EXPECT_FALSE(read.tabSprite.has_value());
    EXPECT_TRUE(read.tabDecorationPrefix.has_value());
    // A missing key or a count that is not an integer refuses the block.
    Json missing = Layout();
    // The last key goes, so a reader that stops early would not notice.
    missing.erase(Promo::kLayoutKeys[19]);
    EXPECT_ANY_THROW(PromoPanel::ParseLayout(missing));
    Json fraction = Layout();
    fraction[Promo::kLayoutKeys[0]] = 2.5;
    EXPECT_ANY_THROW(PromoPanel::ParseLayout(fraction));
}

// The id is written twice, the second time under key 4, which is why the test below expects "star"
// as the URL scheme too.
Json Item(const char* id, const char* installed, const char* other, const char* fresh)
{
    Json item = Json::object();
    const char* values[8] = {id, installed, other, fresh, id, "", "100", "click"};
    for (int i = 0; i < 8; ++i)
        item[Promo::kItemKeys[i]] = values[i];
    return item;
}

TEST(PromoPanelContent, EachFurtherUseOfAPictureGetsANameOfItsOwnAndEveryListCountsAfresh)
{
    const std::string sep = Promo::kUniqueSeparator;
    const Json list = Json::array({Item("gear", "icon", "icon", "fresh"), Item("star", "icon", "other", "fresh")});
    // The count of 5 is left over on purpose. If ParseItems went on from it, the first "icon"
    // would already get a suffix; the second pass checks the same with the counts the first one
    // left.
    std::map<std::string, std::int32_t> counts {{"icon", 5}};
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        const std::vector<Cobblecart::PromoItem> items = PromoPanel::ParseItems(list, counts);
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ("gear", items[0].data.id);
        EXPECT_EQ("icon", items[0].data.installedImage);
        // The same text for both pictures shares the installed one's name.
        EXPECT_EQ("icon", items[0].data.otherVersionImage);
        EXPECT_EQ("fresh", items[0].data.newImage);
        // This is the second item to use "icon", so it gets suffix 1. The first item's shared
        // second picture was not counted, or the suffix would be 2.
        EXPECT_EQ("icon" + sep + "1", items[1].data.installedImage);
        EXPECT_EQ("other", items[1].data.otherVersionImage);
        EXPECT_EQ("fresh" + sep + "1", items[1].data.newImage);
        EXPECT_EQ("star", items[1].data.urlScheme);
        EXPECT_EQ(0, items[1].state);
    }
    Json missing = Item("gear", "icon", "icon", "fresh");
    missing.erase(Promo::kItemKeys[7]);
    EXPECT_ANY_THROW(PromoPanel::ParseItems(Json::array({missing}), counts));
}

// Both recorders append here, so the order of entries is the order of the native calls.
std::vector<std::string> s_Asked;
bool RecordProbe(const char* url)
{
    s_Asked.push_back(url);
    // Yes to a single address, so the true and the false from CanOpenApp can only come from the
    // probe's answer to the address it built.
    return std::string(url) == "gear-hd://open";
}
bool RecordOpen(const char* url)
{
    s_Asked.push_back(url);
    return true;
}

TEST(PromoPanelNative, TheAppAndStoreCallsGoToThePlatformsProbeAndOpener)
{
    const plat::URLProbe probeBefore = plat::SetURLProbe(&RecordProbe);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordOpen);
    s_Asked.clear();
    EXPECT_TRUE(PromoPanel::CanOpenApp("gear", "hd"));
    EXPECT_FALSE(PromoPanel::CanOpenApp("gear", ""));
    EXPECT_TRUE(PromoPanel::OpenApp("gear"));
    EXPECT_TRUE(PromoPanel::OpenAppStorePage("102"));
    // An assert, because the lines below index four entries and must not run with fewer.
    ASSERT_EQ(4u, s_Asked.size());
    EXPECT_EQ("gear-hd://open", s_Asked[0]);
    EXPECT_EQ("gear://open", s_Asked[1]);
    EXPECT_EQ("gear://open", s_Asked[2]);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(0u, s_Asked[3].rfind("itms-apps://", 0)) << s_Asked[3];
    EXPECT_EQ("102", s_Asked[3].substr(s_Asked[3].size() - 3)) << s_Asked[3];
    // A text that is no URL is not asked for.
    EXPECT_FALSE(PromoPanel::OpenApp("two words"));
    // The recorder says yes to everything, so the false above came from OpenApp itself, before any
    // native call.
    EXPECT_EQ(4u, s_Asked.size());
    plat::SetURLProbe(probeBefore);
    plat::SetURLOpener(openerBefore);
}
}
}
