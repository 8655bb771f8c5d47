#include "mln/session/NetworkCredentials.h"

#include "Platform/Core/queues/Clock.h"
#include "Tessel/lang/System.h"
#include "mln/core/Exception.h"
#include "mln/session/AccessToken.h"
#include "mln/session/GameCenterNetworkCredentialsBuilder.h"

#include <gtest/gtest.h>

namespace mln
{
namespace
{
int64_t credentialsTestNow()
{
    return static_cast<int64_t>(lang::System::currentTimeMillis());
}

TEST(AccessToken, ExpiresAtItsMillisecondAndNeverReportsNegativeTimeLeft)
{
    const AccessToken past("a", credentialsTestNow() - 5000);
    EXPECT_TRUE(past.isExpired());
    EXPECT_EQ(0, past.expiresInMillis());
    const AccessToken zero("", 0);
    EXPECT_TRUE(zero.isExpired());
    const AccessToken later("b", credentialsTestNow() + 60000);
    EXPECT_FALSE(later.isExpired());
    EXPECT_GT(later.expiresInMillis(), 50000);
    EXPECT_LE(later.expiresInMillis(), 60000);
    auto source = std::make_unique<AccessToken>("b", credentialsTestNow() + 60000);
    const AccessToken copy(*source);
    source.reset();
    EXPECT_EQ("b", copy.getToken());
    EXPECT_FALSE(copy.isExpired());
}

TEST(AccessToken, OnItsExpiryMillisecondItIsExpiredWithNothingLeftAndAMillisecondBeforeItHasOne)
{
    plat::ManualClock clock(1000.0);
    plat::SetClock(&clock);
    const int64_t now = credentialsTestNow();
    const AccessToken due("a", now);
    const AccessToken next("b", now + 1);
    EXPECT_TRUE(due.isExpired());
    EXPECT_EQ(0, due.expiresInMillis());
    EXPECT_FALSE(next.isExpired());
    EXPECT_EQ(1, next.expiresInMillis());
    clock.Advance(0.001);
    EXPECT_TRUE(next.isExpired());
    EXPECT_EQ(0, next.expiresInMillis());
    plat::SetClock(nullptr);
}

TEST(NetworkCredentials, NamesOfTheFiveNetworksAndRefusalOfOthers)
{
    const char* names[] = {"facebook", "gamecenter", "dummy", "zuvezudovare", "google"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(names[i], NetworkCredentials(static_cast<NetworkProvider>(i), "x").getNetworkName());
    try
    {
        NetworkCredentials(static_cast<NetworkProvider>(5), "x").getNetworkName();
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("Invalid network", e.what());
    }
}

TEST(NetworkCredentials, BuildersMakeTheProviderAndCompactSortedJson)
{
    struct Case
    {
        NetworkCredentials credentials;
        NetworkProvider provider;
        std::string text;
    } cases[] = {
        {DummyNetworkCredentialsBuilder::create("d-1"), NetworkProvider::Dummy, "d-1"},
        {FacebookNetworkCredentialsBuilder::create("fb-token"), NetworkProvider::Facebook, "fb-token"},
        {ZuvezUdovareNetworkCredentialsBuilder::create("a@b.c", "pa\"ss"), NetworkProvider::ZuvezUdovare,
            "{\"email\":\"a@b.c\",\"password\":\"pa\\\"ss\"}"},
        {GoogleNetworkCredentialsBuilder::create("app", "secret", "code", "uri"), NetworkProvider::Google,
            "{\"applicationClientId\":\"app\",\"clientSecret\":\"secret\",\"redirectUri\":\"uri\",\"serverAuthCode\":"
            "\"code\"}"},
        {GoogleNetworkCredentialsBuilder::create("app", "token"), NetworkProvider::Google,
            "{\"accessToken\":\"token\",\"applicationClientId\":\"app\"}"},
        {GameCenterNetworkCredentialsBuilder::create("G:1", "com.example", "c2FsdA==", "https://k", "c2ln", 1700000000000ull),
            NetworkProvider::GameCenter,
            "{\"bundleId\":\"com.example\",\"playerId\":\"G:1\",\"publicKeyUrl\":\"https://k\",\"salt\":\"c2FsdA==\","
            "\"signature\":\"c2ln\",\"timestamp\":1700000000000}"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.provider, c.credentials.getNetworkProvider()) << c.text;
        EXPECT_EQ(c.text, c.credentials.getCredentials());
    }
}

TEST(NetworkCredentials, CopySurvivesItsSource)
{
    auto source = std::make_unique<NetworkCredentials>(NetworkProvider::Dummy, "kept");
    const NetworkCredentials copy(*source);
    source.reset();
    EXPECT_EQ("kept", copy.getCredentials());
    EXPECT_EQ("dummy", copy.getNetworkName());
}
}
}
