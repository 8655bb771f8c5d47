/*
 * Checks the credentials proxies against the SDK and a fake game-service player. Table-driven
 * cases cover what the builders store and how errors inside the exports come back as C++
 * exceptions, while the fixture tests drive the cycle of request and answer. In those,
 * SetAuthenticated decides whether a request is answered at once or waits, FinishSignIn ends a
 * waiting one, and PendingCallbackCount shows whether its handle is still held. A pending failure
 * outlives the call that set it, so the error cases also check that it was cleared.
 */
#include "Scripts/Binding/session/NetworkCredentials.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "mln/binding/CredentialsWrappers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(NetworkCredentialsProxy, EachBuilderGivesItsNetworkAndCredentialText)
{
    struct Case
    {
        const char* builder;
        // A callable rather than a finished record, so each row can be run twice and the two
        // results compared.
        std::function<NetworkCredentials()> create;
        std::int32_t provider;
        const char* name;
        const char* credentials;
    };
    // Dummy, Facebook and the constructor keep the text as given, quotes included. The Google and
    // Game Center rows expect JSON with its keys in alphabetical order, not in argument order, and
    // the timestamp as a bare number.
    const std::vector<Case> cases {
        {"dummy", [] { return DummyNetworkCredentialsBuilder::Create("dummy-token"); }, 2, "dummy", "dummy-token"},
        {"facebook", [] { return FacebookNetworkCredentialsBuilder::Create("fb \"token\""); }, 0, "facebook", "fb \"token\""},
        {"google code", [] { return GoogleNetworkCredentialsBuilder::Create("app", "secret", "code", "https://r.example/cb"); }, 4,
            "google",
            R"({"applicationClientId":"app","clientSecret":"secret","redirectUri":"https://r.example/cb","serverAuthCode":"code"})"},
        {"google token", [] { return GoogleNetworkCredentialsBuilder::Create("app", "access"); }, 4, "google",
            R"({"accessToken":"access","applicationClientId":"app"})"},
        {"gamecenter", [] { return GameCenterNetworkCredentialsBuilder::Create("G:1", "com.example", "c2FsdA==", "https://k.example/gc.cer", "c2ln", 1700000000000ull); },
            1, "gamecenter",
            R"({"bundleId":"com.example","playerId":"G:1","publicKeyUrl":"https://k.example/gc.cer","salt":"c2FsdA==","signature":"c2ln","timestamp":1700000000000})"},
        {"constructor", [] { return NetworkCredentials(3, "{}"); }, 3, "zuvezudovare", "{}"},
    };
    for (const Case& entry : cases)
    {
        NetworkCredentials first = entry.create();
        NetworkCredentials second = entry.create();
        EXPECT_EQ(entry.provider, first.GetNetworkProvider()) << entry.builder;
        EXPECT_EQ(entry.name, first.GetNetworkName()) << entry.builder;
        EXPECT_EQ(entry.credentials, first.GetCredentials()) << entry.builder;
        // Every call gives an independent record, and so does a copy.
        EXPECT_NE(NetworkCredentials::GetNativePtr(&first), NetworkCredentials::GetNativePtr(&second)) << entry.builder;
        // Copied before first is disposed, so the later checks show that the copy does not depend
        // on its source.
        NetworkCredentials copy(first);
        first.Dispose();
        EXPECT_THROW(first.GetCredentials(), ObjectDisposedError) << entry.builder;
        EXPECT_EQ(entry.credentials, second.GetCredentials()) << entry.builder;
        EXPECT_EQ(entry.credentials, copy.GetCredentials()) << entry.builder;
        EXPECT_EQ(entry.provider, copy.GetNetworkProvider()) << entry.builder;
    }
}

TEST(NetworkCredentialsProxy, UnknownProvidersAndNullArgumentsAreRaisedNotCarriedAcross)
{
    // -1 and 5 sit just outside the accepted range of 0 to 4, and 1000 lies far beyond it.
    for (const std::int32_t provider : {-1, 5, 1000})
    {
        EXPECT_THROW(NetworkCredentials(provider, "x"), ArgumentOutOfRangeError) << provider;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << provider;
    }

    // A record with a provider the SDK has no name for, as the export would accept it.
    MlnSdkPInvoke::Ensure();
    // Calling the export directly goes round the constructor's range check, which would refuse 9.
    NetworkCredentials odd(_Mln_new_NetworkCredentials_0(9, "x"), true);
    try
    {
        odd.GetNetworkName();
        // Reached only if no exception came; without this line a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "an unknown network has a name";
    }
    catch (const ArgumentError& error)
    {
        EXPECT_STREQ("Invalid network", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_EQ("x", odd.GetCredentials());

    struct NullCase
    {
        const char* what;
        std::function<void*()> call;
        const char* message;
    };
    // The raw exports are called because the builders take std::string, which cannot carry a null
    // pointer. Each row passes one null, for example as the third of four arguments in the google
    // code row.
    const std::vector<NullCase> nulls {
        {"constructor", [] { return _Mln_new_NetworkCredentials_0(0, nullptr); }, "null string"},
        {"copy", [] { return _Mln_new_NetworkCredentials_1(nullptr); }, "mln::NetworkCredentials const & type is null"},
        {"dummy", [] { return _Mln_DummyNetworkCredentialsBuilder_Create(nullptr); }, "null string"},
        {"facebook", [] { return _Mln_FacebookNetworkCredentialsBuilder_Create(nullptr); }, "null string"},
        {"google code", [] { return _Mln_GoogleNetworkCredentialsBuilder_Create_0("a", "b", nullptr, "d"); }, "null string"},
        {"google token", [] { return _Mln_GoogleNetworkCredentialsBuilder_Create_1("a", nullptr); }, "null string"},
        {"gamecenter", [] { return _Mln_GameCenterNetworkCredentialsBuilder_Create("p", "b", "s", "u", nullptr, 1); }, "null string"},
    };
    for (const NullCase& entry : nulls)
    {
        try
        {
            // The export runs first and leaves its failure pending; Adopting then raises it as
            // ArgumentNullError.
            NetworkCredentials::Adopting(entry.call());
            ADD_FAILURE() << entry.what << " took a null argument";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ(entry.message, error.what()) << entry.what;
        }
        // A failure left here would surface in the next row and blame the wrong export.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.what;
    }

    // Copying a released proxy is the export's null argument, raised from the copy.
    NetworkCredentials released = FacebookNetworkCredentialsBuilder::Create("t");
    released.Dispose();
    EXPECT_EQ(nullptr, NetworkCredentials::GetNativePtr(&released));
    // Braces make this a copy. With parentheses the statement would declare a new variable called
    // released.
    EXPECT_THROW(NetworkCredentials {released}, ArgumentNullError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
class GameCenterBuilderProxy : public ::testing::Test
{
protected:
    // The fake player is driven through static functions, so its state is reset on both sides of
    // each test to keep one test from steering the next.
    void SetUp() override { plat::gamekit::LocalPlayerFake::Reset(); }
    void TearDown() override { plat::gamekit::LocalPlayerFake::Reset(); }

    struct Heard
    {
        // push_back copies the record, so an entry stays readable after the answer and the builder
        // are gone.
        std::vector<NetworkCredentials> credentials;
        std::vector<std::string> failures;
    };
    static GameCenterNetworkCredentialsBuilder::SuccessCallback Success(Heard& heard)
    {
        // Captures heard by reference, so heard must outlive any request that may still be
        // answered; the tests declare it before the builder.
        return [&heard](const NetworkCredentials& credentials) { heard.credentials.push_back(credentials); };
    }
    static GameCenterNetworkCredentialsBuilder::FailureCallback Failure(Heard& heard)
    {
        return [&heard](const std::string& message) { heard.failures.push_back(message); };
    }
};

TEST_F(GameCenterBuilderProxy, TheFirstAnswerEndsTheRequestAndItsCredentialsOutliveTheBuilder)
{
    using plat::gamekit::LocalPlayerFake;
    // A signed-in player gets the answer inside Authenticate, so the handle count is already 0
    // when the call returns.
    LocalPlayerFake::SetAuthenticated(true, "G:77");
    LocalPlayerFake::SetVerification({"https://k.example/gc.cer", "sig", "salt", 1700000000000ull});
    Heard heard;
    {
        GameCenterNetworkCredentialsBuilder builder;
        builder.Authenticate(Success(heard), Failure(heard));
        EXPECT_EQ(0u, builder.PendingCallbackCount()) << "the answer consumed its handle";
        // A second request while none waits starts again; one while another waits is refused.
        LocalPlayerFake::SetAuthenticated(false);
        builder.Authenticate(Success(heard), Failure(heard));
        // The request above is waiting, so this one fails at once: one failure heard, one handle
        // still held. FinishSignIn then ends the waiting one, giving 2 failures and 0 handles.
        builder.Authenticate(Success(heard), Failure(heard));
        EXPECT_EQ((std::vector<std::string> {"Authentication in progress"}), heard.failures);
        EXPECT_EQ(1u, builder.PendingCallbackCount());
        LocalPlayerFake::FinishSignIn(false);
        EXPECT_EQ(2u, heard.failures.size());
        EXPECT_EQ(0u, builder.PendingCallbackCount());
    }
    ASSERT_EQ(1u, heard.credentials.size());
    EXPECT_EQ(1, heard.credentials[0].GetNetworkProvider());
    EXPECT_EQ("gamecenter", heard.credentials[0].GetNetworkName());
    EXPECT_NE(std::string::npos, heard.credentials[0].GetCredentials().find("\"playerId\":\"G:77\""));
}

TEST_F(GameCenterBuilderProxy, RefusedRequestsAndDisposedBuildersCallNothing)
{
    using plat::gamekit::LocalPlayerFake;
    Heard heard;
    GameCenterNetworkCredentialsBuilder builder;
    EXPECT_THROW(builder.Authenticate(nullptr, Failure(heard)), ArgumentNullError);
    EXPECT_THROW(builder.Authenticate(Success(heard), nullptr), ArgumentNullError);
    // Both refusals happen before the player is asked to sign in, so the count stays at 0.
    EXPECT_EQ(0, LocalPlayerFake::AuthenticationsStarted());
    EXPECT_EQ(0u, builder.PendingCallbackCount());

    // Disposed while waiting: the answer finds nobody.
    builder.Authenticate(Success(heard), Failure(heard));
    EXPECT_EQ(1u, builder.PendingCallbackCount());
    builder.Dispose();
    builder.Dispose();
    EXPECT_EQ(0u, builder.PendingCallbackCount());
    LocalPlayerFake::FinishSignIn(false);
    EXPECT_THROW(builder.Authenticate(Success(heard), Failure(heard)), ObjectDisposedError);
    EXPECT_TRUE(heard.failures.empty());

    // A callback that destroys its own builder while answering.
    auto owned = std::make_unique<GameCenterNetworkCredentialsBuilder>();
    int answers = 0;
    owned->Authenticate([&](const NetworkCredentials&) { ++answers; },
        [&](const std::string&) {
            ++answers;
            // Destroys the builder from inside its own answer. The counter is raised first, so
            // nothing captured is used after the reset.
            owned.reset();
        });
    LocalPlayerFake::FinishSignIn(false);
    EXPECT_EQ(1, answers);
    EXPECT_EQ(nullptr, owned);
}
}
}
