#include "mln/appconfig/AppConfiguration.h"

#include "mln/core/Utils.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
class AppConfigurationTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        session.reset();
        CloudFixture::TearDown();
    }
};

TEST_F(AppConfigurationTests, AFetchDeliversTheVerifiedTextOrTheReasonItWasRefused)
{
    const std::string text = R"({"offers": true, "name": "Cobble é"})";
    backend.SetAppConfiguration(text);
    struct Case
    {
        const char* what;
        int status;
        std::string body;
        std::optional<AppConfiguration::ErrorCode> error;
    };
    const Case cases[] = {
        {"the server's own answer", 0, "", std::nullopt},
        {"a signature of other text", 200, R"({"configuration": "e30=", "signature": "AAAA"})", AppConfiguration::SignatureMismatch},
        {"no signature", 200, R"({"configuration": "e30="})", AppConfiguration::FetchFailed},
        {"a signature that is no text", 200, R"({"configuration": "e30=", "signature": 7})", AppConfiguration::FetchFailed},
        {"no JSON", 500, "<html>", AppConfiguration::FetchFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        backend.ClearOverrides();
        if (c.status != 0)
            backend.Override("POST", "config", c.status, c.body);
        AppConfiguration service(session);
        std::optional<std::string> delivered;
        std::string signatureDuring;
        std::optional<AppConfiguration::ErrorCode> failed;
        service.fetch(
            [&](const std::string& configuration) {
                delivered = configuration;
                signatureDuring = service.getSignature();
            },
            [&](AppConfiguration::ErrorCode code, const std::string&) { failed = code; });
        ASSERT_TRUE(PumpUntil([&] { return delivered.has_value() || failed.has_value(); }));
        EXPECT_EQ(c.error, failed);
        EXPECT_EQ(!c.error.has_value(), delivered.has_value());
        if (delivered)
        {
            EXPECT_EQ(text, *delivered);
            EXPECT_EQ(43u, signatureDuring.size());
        }
        EXPECT_TRUE(service.getSignature().empty());
    }
    // The request carries the session's profile fields as the app's variables.
    const auto asked = backend.RequestsTo("configmaster/1/apps/" + backend.ClientId() + "/config");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(std::string::npos, asked.front().body.find(R"({"request":{"variables":{"app":{)")) << asked.front().body;
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(AppConfigurationTests, AnOlderRevisionOrAnotherKeyIsRefused)
{
    // One fetch with its outcome: the text, or the error code.
    auto fetch = [&](std::optional<std::string> key) {
        AppConfiguration service(session, std::move(key));
        std::optional<std::string> delivered;
        std::optional<AppConfiguration::ErrorCode> failed;
        service.fetch([&](const std::string& configuration) { delivered = configuration; },
            [&](AppConfiguration::ErrorCode code, const std::string&) { failed = code; });
        EXPECT_TRUE(PumpUntil([&] { return delivered.has_value() || failed.has_value(); }));
        return std::make_pair(delivered, failed);
    };
    const struct
    {
        const char* text;
        bool accepted;
    } steps[] = {
        {R"({"revision": 5, "offers": true})", true},
        // A signed answer of revision 4 served again after 5 was taken: a replay.
        {R"({"revision": 4, "offers": false})", false},
        {R"({"offers": false})", false},
        {R"({"revision": 5, "offers": true})", true},
        {R"({"revision": 6})", true},
        {R"({"revision": 5, "offers": true})", false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.text);
        backend.SetAppConfiguration(step.text);
        const auto [delivered, failed] = fetch(std::nullopt);
        EXPECT_EQ(step.accepted, delivered == std::optional<std::string>(step.text));
        EXPECT_EQ(step.accepted ? std::nullopt : std::optional(AppConfiguration::SignatureMismatch), failed);
    }
    EXPECT_TRUE(Logged("Refused configuration revision 4: revision 5 was accepted before"));

    // The key is a setting: the default is the padded client secret; another key refuses it.
    backend.SetAppConfiguration(R"({"revision": 7})");
    EXPECT_EQ(std::optional(AppConfiguration::SignatureMismatch), fetch(std::string(32, 'k')).second);
    EXPECT_EQ(std::optional<std::string>(R"({"revision": 7})"), fetch(Utils::padSecret(backend.ClientSecret())).first);
}
}
} // namespace mln
