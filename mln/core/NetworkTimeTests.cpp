/*
 * Runs NetworkTime against a fake HTTP backend and checks which signed answers move the SDK's
 * server clock. The fixture points a test session at the fake, and Sync starts a request and pumps
 * application events until a callback records an outcome as text. Expected signatures are computed
 * separately with OpenSSL, so a mistake in the SDK's own signing cannot hide itself.
 */
#include "mln/core/NetworkTime.h"

#include "Platform/Testing/CloudBackendFake.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/session/TestSession.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <thread>

namespace mln
{
namespace
{
using namespace std::chrono_literals;

// The expected signature computed with OpenSSL: unpadded URL-safe Base64 of
// HMAC-SHA256(secret padded with "=" to 32 bytes, decimal time).
std::string opensslSignature(std::string secret, unsigned long long time)
{
    // The 12-character "short-secret" gets 20 "=" characters. A secret of 32 or more stays as it
    // is.
    if (secret.size() < 32)
        secret.append(32 - secret.size(), '=');
    const std::string message = std::to_string(time);
    unsigned char digest[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(message.data()),
        message.size(), digest, &length);
    // 32 digest bytes become 44 characters, and EVP_EncodeBlock adds a terminator, so 64 is
    // enough.
    unsigned char base64[64];
    const int written = EVP_EncodeBlock(base64, digest, int(length));
    std::string text(reinterpret_cast<char*>(base64), written);
    // OpenSSL writes the standard alphabet, so its two special characters are swapped for the
    // URL-safe ones.
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_'
                                      : c;
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

class NetworkTimeTests : public ::testing::Test
{
protected:
    // First: it outlives what the fixture's services write.
    mln::testing::AppDataFolder appData;
    plat::testing::CloudBackendFake backend;
    std::shared_ptr<TestSession> session = std::make_shared<TestSession>();
    std::unique_ptr<NetworkTime> networkTime;
    std::vector<std::string> outcomes;
    const std::string path = "/session/1/apps/app/time";

    void SetUp() override
    {
        // These must be set before NetworkTime is built, because it derives its signing key from
        // the client secret in its constructor. The client id "app" is also the part of the path
        // after "apps".
        session->m_params.ServerUrl = backend.URL("");
        session->m_params.ClientId = "app";
        session->m_params.ClientSecret = "short-secret";
        networkTime = std::make_unique<NetworkTime>(session);
        Cloud::setRequestTimeout(10000);
    }
    // Destroys the service while outcomes still exists. Left to the member order, outcomes would
    // go first although the callbacks write to it.
    void TearDown() override { networkTime.reset(); }

    // Callers clear outcomes first, because the wait ends as soon as it holds an entry. After 10
    // seconds without an answer it stays empty, and the caller's size check fails before
    // outcomes[0] is read.
    void Sync()
    {
        networkTime->sync([this](unsigned long long time) { outcomes.push_back("ok " + std::to_string(time)); },
            [this](int code, const std::string& message) { outcomes.push_back(std::to_string(code) + " " + message); });
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (outcomes.empty() && std::chrono::steady_clock::now() < end)
        {
            // The callbacks are posted as events, so none would arrive without this call.
            Application::update();
            std::this_thread::sleep_for(5ms);
        }
    }
};

TEST_F(NetworkTimeTests, ASignedTimeSetsTheServerClockAndOthersAreRefused)
{
    const unsigned long long ahead =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        3600;
    const std::string good = opensslSignature("short-secret", ahead);
    std::string altered = good;
    // Replaces the first character by a different valid one, so the signature keeps its length and
    // alphabet but cannot match.
    altered[0] = altered[0] == 'A' ? 'B' : 'A';
    const std::string t = std::to_string(ahead);
    // A changed signature, the right signature with padding added, and a time sent as a string.
    // The last expects only "500", as the rest of its message comes from the JSON code.
    const std::pair<std::pair<int, std::string>, std::string> cases[] = {
        {{200, "{\"time\":" + t + ",\"signature\":\"" + altered + "\"}"}, "400 Signature didn't match"},
        {{200, "{\"time\":" + t + ",\"signature\":\"" + good + "=\"}"}, "400 Signature didn't match"},
        {{200, "{\"time\":\"" + t + "\",\"signature\":\"" + good + "\"}"}, "500"},
    };
    for (const auto& [answer, expected] : cases)
    {
        backend.Answer("GET", path, answer.first, answer.second);
        outcomes.clear();
        Sync();
        ASSERT_EQ(1u, outcomes.size());
        // rfind from position 0 yields 0 only if the outcome begins with the expected text.
        EXPECT_EQ(0u, outcomes[0].rfind(expected, 0)) << outcomes[0];
    }
    // The offered time is an hour ahead, so a clock more than a minute short of it shows that none
    // of the refused answers was adopted.
    EXPECT_LT(networkTime->getTime(), ahead - 60);

    backend.Answer("GET", path, 200, "{\"time\":" + t + ",\"signature\":\"" + good + "\"}");
    outcomes.clear();
    Sync();
    ASSERT_EQ(1u, outcomes.size());
    EXPECT_EQ(0u, outcomes[0].rfind("ok ", 0)) << outcomes[0];
    EXPECT_TRUE(networkTime->isSync());
    EXPECT_GE(networkTime->getTime(), ahead);
    // The server clock runs on after the sync, so a few seconds of progress are allowed.
    EXPECT_LE(networkTime->getTime(), ahead + 5);
    ASSERT_FALSE(backend.RequestsTo(path).empty());
    EXPECT_NE(std::string::npos, backend.RequestsTo(path).back().Header("Valmo-Access-Token").find("secret-token-1"));

    // Last: a server error also rate-limits the endpoint.
    backend.Answer("GET", path, 503, "busy");
    outcomes.clear();
    Sync();
    ASSERT_EQ(1u, outcomes.size());
    EXPECT_EQ("500 Failed to get network time: busy", outcomes[0]);
}
TEST_F(NetworkTimeTests, WithoutCallbacksASignedTimeStillSetsTheServerClock)
{
    // Further ahead than any other test's time, so that only this sync can reach it.
    const unsigned long long ahead =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        7 * 86400;
    backend.Answer("GET", path, 200,
        "{\"time\":" + std::to_string(ahead) + ",\"signature\":\"" + opensslSignature("short-secret", ahead) + "\"}");
    // Empty functions must be accepted: the handler tests each one before posting it.
    networkTime->sync({}, {});
    const auto end = std::chrono::steady_clock::now() + 10s;
    // With no callback to record an outcome, the loop watches the clock itself.
    while (networkTime->getTime() < ahead && std::chrono::steady_clock::now() < end)
    {
        Application::update();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(networkTime->getTime(), ahead);
    EXPECT_LE(networkTime->getTime(), ahead + 5);
    // The answer was taken at the first attempt, without a repeated request.
    EXPECT_EQ(1u, backend.RequestsTo(path).size());
}
}
}
