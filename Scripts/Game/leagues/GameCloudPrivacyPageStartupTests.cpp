// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/MainMenu.h"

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
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::MainMenu* menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
    ASSERT_NE(nullptr, menu);
    // The credits opened from the settings, and their Privacy button pressed as a player does.
    ASSERT_TRUE(harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0); }));
    ASSERT_TRUE(harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kCredits, 0); }));
    ASSERT_TRUE(harness->Frames(10));
    ZizavEngine::Transform* button = menu->creditsPanel->get_transform()->Find(System::String::New(Manifest::Credits::kPrivacyButton));
    ASSERT_NE(nullptr, button);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordPage);
    s_OpenedPages.clear();
    const Cobblecart::PointerProvider pointerBefore = Cobblecart::GetPointerProvider();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    EXPECT_TRUE(PointerTesting::TapShownObject(*harness, button->get_gameObject()));
    Cobblecart::SetPointerProvider(pointerBefore);
    std::string language;
    ASSERT_TRUE(harness->Step([&] { language = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->get_CurrentLanguage()->ToUtf8(); }));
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
