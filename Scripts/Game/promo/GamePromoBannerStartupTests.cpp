// The promotion panel on the player signed in to the local backend with the data set's own
// documents: the panel's placement is answered with the data set's banner, whose content record
// names the data set's sheet and badge font among the backend's ad contents.
// Runs in a process of its own.
#include "Scripts/Game/testing/PromoBannerTesting.h"

#include <iterator>

namespace game_promo_banner_startup_tests
{
namespace
{
using namespace promo_banner_testing;

// While the sheet's picture is held back the load waits with its record; then the panel has
// downloaded each file once, lists the banner's apps with their pictures, and its font writes
// the badge's count.
TEST_F(PromoBannerTest, ThePanelLoadsTheDataSetsBannerWithItsAppsSheetAndBadgeFont)
{
    HoldSheetPicture(6000, 1);
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(WaitForHeldPicture());
    PromoPanel* panel = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        panel = HostedPanel();
        return panel != nullptr && panel->get_Items().size() == std::size(Docs::kPromoApps) && !panel->get_Font().get_Glyphs().empty();
    }));
    for (const char* file : {Docs::kPromoContent, Docs::kPromoSheetFile, Docs::kPromoSheetImage, Docs::kPromoFontFile, Docs::kPromoFontImage})
        EXPECT_EQ(1u, RequestsTo(std::string("/adcontent/") + file)) << file;
    for (std::size_t i = 0; i < std::size(Docs::kPromoApps); ++i)
    {
        const Cobblecart::PromoItem& item = panel->get_Items()[i];
        EXPECT_EQ(Docs::kPromoApps[i].id, item.data.id);
        EXPECT_EQ(Docs::kPromoApps[i].store, item.data.appStoreId);
        EXPECT_EQ(1u, panel->get_Sprites().count(Docs::kPromoApps[i].picture)) << Docs::kPromoApps[i].picture;
    }
    const Cobblecart::PromoFont& font = panel->get_Font();
    for (const char* c = Manifest::Promo::kBadgeFontCharacters; *c != '\0'; ++c)
        EXPECT_EQ(1u, font.get_Glyphs().count(static_cast<char16_t>(*c))) << *c;
    // None of the apps is on this device: the badge counts all three, one digit of four corners.
    Cobblecart::PromoTextMesh badge;
    ASSERT_TRUE(panel->BuildBadgeMesh(0.0f, 0.0f, badge));
    EXPECT_EQ(4u * 3u, badge.vertices.size());
    EXPECT_EQ(6u, badge.triangles.size());
    // The finished load keeps no record of its own.
    EXPECT_EQ(0u, PromoPanel::PendingLoadCount());
}
}
}
