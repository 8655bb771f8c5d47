#include "mln/appconfig/AppConfiguration.h"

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
}
} // namespace mln
