// A case of the game's online services against the local backend, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Content/Manifest/services/Links.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "mln/ads/PageBrowser.h"

namespace cloud_testing
{
namespace game_cloud_legal_pages_startup_tests
{
namespace
{
// The page's pixel near its lower left corner, once it has drawn one.
uint32_t PagePixel(mln::ads::SignetWebViewController* page)
{
    const plat::web::WebFrame frame = page->page().LatestFrame();
    return frame.serial == 0 || frame.width < 20 || frame.height < 20 ? 0u : frame.Pixel(10, frame.height - 10);
}

// Signed in with the game's site at the backend (as the player's --backend sets it), the settings'
// Terms and Privacy links open the backend's pages in the browser over the game: the terms page
// (purple) and the privacy policy (blue), each asked of the backend by the game's link address.
TEST_F(GameCloudStartup, TheSettingsTermsAndPrivacyLinksOpenTheBackendsPagesInTheBrowserOverTheGame)
{
    namespace Links = Manifest::MenuLinks;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    const plat::URLOpener openerBefore = plat::SetURLOpener(&mln::ads::PageBrowser::openURL);
    Cobblecart::ExternalLinks::SetSiteAddress(backend.ServerUrl() + Manifest::Links::kBackendSitePath);
    ASSERT_TRUE(harness->Step([] { Cobblecart::ExternalLinks::get_Instance()->GetLinkBase(); }));
    const struct Case
    {
        int button;
        const char* page;
        uint32_t colour;
    } cases[] = {{2, "terms", 0xFF581C87u}, {1, "privacy", 0xFF1E3A8Au}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(harness->Step([&] { Cobblecart::MenuPanelLayout::OpenLink(Links::kButtonKinds[c.button]); }));
        mln::ads::SignetWebViewController* page = mln::ads::PageBrowser::shownPage();
        ASSERT_NE(nullptr, page) << "the link opened no page";
        EXPECT_TRUE(page->visible());
        EXPECT_EQ(0u, page->url().rfind(backend.ServerUrl() + "/links/go?", 0)) << page->url();
        EXPECT_NE(std::string::npos, page->url().find(std::string("&page=") + c.page)) << page->url();
        EXPECT_TRUE(FramesUntil([&] { return PagePixel(page) == c.colour; })) << std::hex << PagePixel(page);
        const auto requests = backend.Requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.path == "/links/go" && r.target.find(std::string("page=") + c.page) != std::string::npos; }));
        ASSERT_TRUE(harness->Step([&] { page->onCloseClicked(); }));
        EXPECT_TRUE(FramesUntil([] { return mln::ads::PageBrowser::shownPage() == nullptr; }));
    }
    plat::SetURLOpener(openerBefore);
    Cobblecart::ExternalLinks::SetSiteAddress("");
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
