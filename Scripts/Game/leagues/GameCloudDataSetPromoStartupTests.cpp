// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/promo/PromoHost.h"

#include <string>
#include <vector>

namespace cloud_testing
{
namespace game_cloud_data_set_promo_startup_tests
{
namespace
{
namespace Docs = Manifest::ServiceDocuments;
using Cobblecart::IsAlive;

// The data set's promotion panel, online: the backend's documents hold the panel's ad and its
// content beside the panel's sheet and badge font. The main menu's panel loads the data set's
// apps from there, draws nothing while its host keeps it hidden, and once shown slides its tab
// in and draws it.
TEST_F(GameCloudStartup, TheDataSetsPromotionPanelLoadsItsAppsFromTheBackendAndDrawsItsTabOnceShown)
{
    namespace Promo = Manifest::Promo;
    SeedTheDataSetsAds(backend);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(FramesUntil([&] { return IsAlive(host->panel) && host->panel->contentReady && !host->panel->contentBlocked; }));
    Cobblecart::PromoPanel* panel = host->panel;
    std::vector<std::string> ids, expected;
    for (const Cobblecart::PromoItem& item : panel->get_Items())
        ids.push_back(item.data.id);
    for (const Docs::PromoApp& app : Docs::kPromoApps)
        expected.push_back(app.id);
    EXPECT_EQ(expected, ids);
    EXPECT_TRUE(panel->HasAllSprites());
    EXPECT_EQ(1u, backend.RequestsTo(std::string("/adcontent/") + Docs::kPromoContent).size());
    for (const char* file : {Docs::kPromoSheetFile, Docs::kPromoSheetImage, Docs::kPromoFontFile, Docs::kPromoFontImage})
        EXPECT_EQ(1u, backend.RequestsTo(std::string("/adcontent/") + file).size()) << file;
    ASSERT_NE(nullptr, GameServices::get_Ads());
    EXPECT_EQ(3, GameServices::get_Ads()->getState(Promo::kPlacement));

    // Hidden on the main menu until a screen shows it.
    ASSERT_TRUE(harness->Frames(5));
    EXPECT_EQ(0, panel->drawnMeshes);
    ASSERT_TRUE(harness->Step([&] { host->SetState(true); }));
    ASSERT_TRUE(FramesUntil([&] { return panel->drawnMeshes > 0; }));
    EXPECT_TRUE(host->get_IsShowing());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
