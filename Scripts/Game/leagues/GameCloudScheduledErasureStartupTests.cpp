// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_scheduled_erasure_startup_tests
{
namespace
{
// A player whose account erasure is scheduled is shown its date after the sign-in; the button
// cancels the erasure with the cloud and the holder stops waiting.
TEST_F(GameCloudStartup, AScheduledErasureIsShownAfterTheSignInAndItsButtonCancelsIt)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    // Nothing scheduled: no dialog, and the holder is not kept waiting.
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
    const std::string player = GameServices::get_Session()->PlayerId();
    // 2031-01-02 10:00 UTC.
    backend.SetErasure(player, "SCHEDULED", 1925114400000LL);

    ASSERT_TRUE(RestartServices());
    ASSERT_EQ(player, GameServices::get_Session()->PlayerId());
    ASSERT_TRUE(FramesUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    auto alert = plat::ui::AlertView::Visible().back();
    EXPECT_NE(std::string::npos, alert->Title().find("will be erased on")) << alert->Title();
    EXPECT_NE(std::string::npos, alert->Title().find("2031")) << alert->Title();
    EXPECT_EQ((std::vector<std::string> {"Cancel Erasure"}), alert->Buttons());
    EXPECT_TRUE(holder->get_ErasureBusy());
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(alert->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    EXPECT_EQ("", backend.ErasureState(player));
    EXPECT_FALSE(GameServices::get_ErasureDialog()->GetErasureCompleted());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
