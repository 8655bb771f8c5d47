// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_terms_of_service_startup_tests
{
namespace
{
// After the sign-in the terms of service are asked for; reading them (the terms button) brings
// them back, and accepting records the answer with the cloud and ends the asking.
TEST_F(GameCloudStartup, TheTermsOfServiceComeBackAfterTheSignInUntilThePlayerAcceptsThem)
{
    backend.SetConsents(R"([{"consentId": "tos", "version": "4", "consent": {"sections": [
        {"id": "title", "text": "Terms of service"}, {"id": "body", "text": "Cobblecart's terms."},
        {"id": "button-accept", "text": "Accept"}, {"id": "button-tos", "text": "Read them", "url": "https://terms.example/"}]}}])");
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    auto shown = [] {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    };
    ASSERT_TRUE(FramesUntil([&] { return shown() != nullptr; }));
    auto first = shown();
    EXPECT_EQ("Terms of service", first->Title());
    EXPECT_EQ("Cobblecart's terms.", first->Message());
    EXPECT_EQ((std::vector<std::string> {"Accept", "Read them"}), first->Buttons());
    EXPECT_FALSE(holder->get_TermsAccepted());

    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(first->TapButton(1)); }));
    ASSERT_TRUE(FramesUntil([&] { return shown() != nullptr; })) << "the terms came back after reading them";
    EXPECT_NE(first, shown());
    EXPECT_FALSE(holder->get_TermsAccepted());
    const std::string player = GameServices::get_Session()->PlayerId();
    EXPECT_EQ("", backend.ConsentAnswer(player, "tos"));

    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(shown()->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return holder->get_TermsAccepted(); }));
    EXPECT_EQ("YES", backend.ConsentAnswer(player, "tos"));
    ASSERT_TRUE(harness->Frames(10));
    EXPECT_EQ(nullptr, shown()) << "accepted terms are not asked again";
    EXPECT_EQ(2, GameServices::get_TermsDialog()->GetTosState());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
