// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_token_renewal_startup_tests
{
namespace
{
int s_StoredCount = 0;
void CountStored(System::String*)
{
    ++s_StoredCount;
}

// Once the backend refuses the session's access token, a burst of the game's storage calls gets
// 401 answers; the session renews its token from its refresh token once for all of them, and each
// call is sent again with the new token and succeeds.
TEST_F(GameCloudStartup, ABurstOfCallsRefusedForTheirTokenRenewsItOnceAndEachCallIsSentAgainAndSucceeds)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_Session());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    const std::string tokenBefore = GameServices::get_Session()->GetAccessTokenString();
    ASSERT_FALSE(tokenBefore.empty());
    const size_t renewalsBefore = backend.RequestsTo("sessions/refresh").size();

    backend.RevokeAccessTokens();
    s_StoredCount = 0;
    s_Failures = 0;
    const char* const keys[] = {"garage", "shed", "yard"};
    for (const char* key : keys)
        CloudStorage::Set(System::String::New(key), System::String::New((std::string(key) + "-value").c_str()), CountStored, Failed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return s_StoredCount + s_Failures == 3; }, 6000));
    EXPECT_EQ(3, s_StoredCount);
    EXPECT_EQ(0, s_Failures);
    EXPECT_EQ(renewalsBefore + 1, backend.RequestsTo("sessions/refresh").size());
    EXPECT_NE(tokenBefore, GameServices::get_Session()->GetAccessTokenString());
    // What the calls wrote reads back with the new token, without another renewal.
    s_Read.clear();
    CloudStorage::Get(System::String::New("shed"), Read, Failed);
    ASSERT_TRUE(FramesUntil([] { return !s_Read.empty() || s_Failures > 0; }));
    EXPECT_EQ("shed-value", s_Read);
    EXPECT_EQ(renewalsBefore + 1, backend.RequestsTo("sessions/refresh").size());
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
}
