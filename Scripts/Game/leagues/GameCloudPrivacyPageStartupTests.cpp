// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_privacy_page_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheCreditsPrivacyPageOpensTheCloudsPageForTheSignedInPlayer)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_PrivacyPage());
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::BackendClient::get_Instance().get_IsPlayerKnown(); }));
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordPage);
    s_OpenedPages.clear();
    std::string language;
    ASSERT_TRUE(harness->Step([&] {
        Cobblecart::CreditsActions::OpenPrivacyPage();
        language = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->get_CurrentLanguage()->ToUtf8();
    }));
    plat::SetURLOpener(openerBefore);
    const std::string token = GameServices::get_Identity()->GetAccessTokenString();
    ASSERT_FALSE(token.empty());
    const std::string player = Cobblecart::BackendClient::get_Instance().get_PlayerId();
    // In the game's own web view over its frames, not in the system browser.
    EXPECT_TRUE(s_OpenedPages.empty());
    mln::ads::SignetWebViewController* page = mln::PrivacyWeb::shownPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->visible());
    EXPECT_EQ(backend.ServerUrl() + "/privacyweb/index.html?token=" + mln::Utils::URLEncode(token) + "&appId=" + backend.ClientId() + "&locale=" +
                  mln::Utils::URLEncode(language) + "&" + mln::Utils::URLEncode(Manifest::Credits::PlayerIdKey) + "=" + mln::Utils::URLEncode(player),
        page->url());
    ASSERT_TRUE(harness->Step([&] { page->onCloseClicked(); }));
    EXPECT_TRUE(FramesUntil([] { return mln::PrivacyWeb::shownPage() == nullptr; }));

    // Offline there is no page.
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_PrivacyPage());
}
}
}
}
