/*
 * Checks the fetching of configurations at two levels. The first test calls readAnswer directly
 * with signatures made here through OpenSSL, so an error in the SDK's own Base64 or HMAC helpers
 * cannot cancel itself out. The others run a registered session against the test backend, which
 * can be told to override an answer or inject a fault, and pump events until a callback has run.
 * They cover the outcomes of one fetch, empty callbacks, two fetches at once, and the refusal of
 * older revisions.
 */
#include "mln/appconfig/AppConfiguration.h"

#include "Tools/Backend/Faults.h"
#include "mln/core/Utils.h"
#include "mln/core/Variant.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <map>
#include <optional>

namespace mln
{
namespace
{
// URL-safe Base64 and the HMAC-SHA256, computed apart from the SDK's own helpers.
std::string Base64Url(const unsigned char* bytes, size_t length, bool keepPadding)
{
    // EVP_EncodeBlock writes four characters for every three bytes begun and then a terminating
    // zero. For the 32 bytes of a MAC the buffer has 4 * (10 + 1) + 1 = 45 places, exactly the 44
    // characters and the zero; the resize below cuts the zero off.
    std::string out(4 * (length / 3 + 1) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(length));
    out.resize(static_cast<size_t>(size));
    // OpenSSL writes the standard alphabet; swapping these two characters makes it the URL-safe
    // one. The padding character is the same in both.
    for (char& c : out)
        c = c == '+' ? '-' : c == '/' ? '_'
                                      : c;
    while (!keepPadding && !out.empty() && out.back() == '=')
        out.pop_back();
    return out;
}

std::string Base64Url(const std::string& text)
{
    return Base64Url(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true);
}

std::string MacText(const std::string& key, const std::string& text, bool keepPadding = false)
{
    // EVP_MAX_MD_SIZE has room for the largest digest OpenSSL knows; `length` comes back as 32 for
    // SHA-256, and only that many bytes are encoded.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
    return Base64Url(mac, length, keepPadding);
}

TEST(AppConfigurationAnswer, TheSignatureIsTheUnpaddedMacOfTheBase64TextAsReceived)
{
    // The key is any 32 characters, since readAnswer uses the key as it is given and does no
    // padding of its own. Each refused case differs from the accepted one in a single respect: the
    // '=' left on, the MAC taken over the decoded text, or another key.
    const std::string key(32, 'k');
    const std::string encoded = Base64Url(R"({"a":1})");
    const struct
    {
        const char* what;
        std::string configuration;
        std::string signature;
        bool matches;
        std::string decoded;
    } cases[] = {
        {"the MAC of the Base64 text", encoded, MacText(key, encoded), true, R"({"a":1})"},
        {"the same with its padding", encoded, MacText(key, encoded, true), false, ""},
        {"the MAC of the decoded text", encoded, MacText(key, R"({"a":1})"), false, ""},
        {"under another key", encoded, MacText(std::string(32, 'j'), encoded), false, ""},
        {"an empty configuration", "", MacText(key, ""), true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string body = R"({"configuration": ")" + c.configuration + R"(", "signature": ")" + c.signature + R"("})";
        // A marker that shows whether readAnswer wrote to its output: a refused answer must leave
        // it as it was.
        std::string decoded = "untouched";
        std::string signature;
        EXPECT_EQ(c.matches, AppConfiguration::readAnswer(body, key, decoded, signature));
        if (c.matches)
        {
            EXPECT_EQ(c.decoded, decoded);
            EXPECT_EQ(43u, signature.size());
        }
        else
            EXPECT_EQ("untouched", decoded);
    }
}

// Gives each test a fresh session whose player registration has already been answered by the test
// backend, so the tests can start with the fetch itself.
class AppConfigurationTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Both callbacks set the flag, so a refused registration ends the wait as well instead of
        // running into the pump's limit.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        // The session is let go before the base fixture takes down what it was built on, the
        // reverse of the order in SetUp.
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
        // Zero means that no override is set and the backend answers by itself; any other value is
        // served together with `body`.
        int status;
        std::string body;
        std::optional<AppConfiguration::ErrorCode> error;
        const char* message;
        // The default lets the cases without a fault leave this member out of their initialisers.
        std::optional<backend::Fault::Kind> fault = std::nullopt;
    };
    const Case cases[] = {
        {"the server's own answer", 0, "", std::nullopt, ""},
        {"the server's answer with its signature altered", 0, "", AppConfiguration::SignatureMismatch, "Signature didn't match", backend::Fault::Kind::BadSignature},
        // The transport's own words.
        {"a dropped connection", 0, "", AppConfiguration::FetchFailed, nullptr, backend::Fault::Kind::Drop},
        {"a signature of other text", 200, R"({"configuration": "e30=", "signature": "AAAA"})", AppConfiguration::SignatureMismatch, "Signature didn't match"},
        {"no signature", 200, R"({"configuration": "e30="})", AppConfiguration::FetchFailed, "Key \"signature\" not found"},
        {"a signature that is no text", 200, R"({"configuration": "e30=", "signature": 7})", AppConfiguration::FetchFailed, "Expected type: String, got: Number"},
        {"no JSON", 500, "<html>", AppConfiguration::FetchFailed, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Overrides from the case before would otherwise still answer this one, and the cases with
        // status 0 need the backend's own reply.
        backend.ClearOverrides();
        if (c.status != 0)
            backend.Override("POST", "config", c.status, c.body);
        if (c.fault)
        {
            backend::Fault fault;
            fault.kind = *c.fault;
            fault.method = "POST";
            fault.path = "/config";
            // One use is enough, as each case sends a single request; a fault left over would hit
            // the next case.
            fault.count = 1;
            backend.AddFault(fault);
        }
        AppConfiguration service(session);
        std::optional<std::string> delivered;
        std::string signatureDuring;
        std::optional<AppConfiguration::ErrorCode> failed;
        std::string message;
        service.fetch(
            [&](const std::string& configuration) {
                delivered = configuration;
                signatureDuring = service.getSignature();
            },
            [&](AppConfiguration::ErrorCode code, const std::string& text) {
                failed = code;
                message = text;
            });
        ASSERT_TRUE(PumpUntil([&] { return delivered.has_value() || failed.has_value(); }));
        EXPECT_EQ(c.error, failed);
        // The parser's and the transport's own words; every other message is fixed.
        if (c.message != nullptr)
            EXPECT_EQ(c.message, message);
        else
            EXPECT_FALSE(message.empty());
        // Together with the check of `failed` this shows that one callback ran and the other did
        // not: a text arrives exactly when no error is expected.
        EXPECT_EQ(!c.error.has_value(), delivered.has_value());
        if (delivered)
        {
            EXPECT_EQ(text, *delivered);
            EXPECT_EQ(43u, signatureDuring.size());
        }
        // The signature is cleared in the same event that ran the success callback, so it is gone
        // by the time the pump returns; after a failure it was never set.
        EXPECT_TRUE(service.getSignature().empty());
    }
    // The request carries the session's profile fields as the app's variables.
    const auto asked = backend.RequestsTo("configmaster/1/apps/" + backend.ClientId() + "/config");
    ASSERT_FALSE(asked.empty());
    // The first request went out before any profile field was set, so the app's variables are an
    // empty object but still present.
    EXPECT_EQ(R"({"request":{"variables":{"app":{}}}})", asked.front().body);
    // The fields are read when fetch builds its request, so values set on a session already in use
    // show up in the next request without a new session.
    session->setProfileFields({{"level", Variant(7)}, {"name", Variant("Ann")}});
    LiftRateLimits();
    AppConfiguration service(session);
    bool done = false;
    service.fetch([&](const std::string&) { done = true; }, [&](AppConfiguration::ErrorCode, const std::string&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(R"({"request":{"variables":{"app":{"level":7,"name":"Ann"}}}})", backend.RequestsTo("/config").back().body);
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(AppConfigurationTests, EmptyCallbacksAreSkipped)
{
    backend.SetAppConfiguration(R"({"offers": true})");
    // One case per path: the first ends in the success callback, the second, whose body is no
    // JSON, in the error callback. Both callbacks are empty, and reaching the second fetch's
    // answer shows that skipping them broke nothing.
    const struct
    {
        const char* what;
        int status;
    } cases[] = {{"a delivered text", 0}, {"a refused answer", 500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        backend.ClearOverrides();
        if (c.status != 0)
            backend.Override("POST", "config", c.status, "<html>");
        AppConfiguration service(session);
        // The answers come in the order of the requests: the first one's is handed out by then.
        service.fetch(nullptr, nullptr);
        bool done = false;
        service.fetch([&](const std::string&) { done = true; }, [&](AppConfiguration::ErrorCode, const std::string&) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
}

TEST_F(AppConfigurationTests, TwoFetchesInFlightEachDeliverTheirOwnTextAndSignature)
{
    // The signature made here has to use the same key as the service, which by default pads the
    // client secret in this way.
    const std::string key = Utils::padSecret(backend.ClientSecret());
    const std::string first = R"({"a":1})";
    const std::string second = R"({"b":2})";
    backend.SetAppConfiguration(second);
    // The override serves one of the two requests and the backend's own answer the other, so the
    // two fetches bring different texts with different signatures. The MAC is taken over the
    // Base64 text with its padding, just as it stands in the answer.
    backend.Override("POST", "config", 200,
        R"({"configuration": ")" + Base64Url(first) + R"(", "signature": ")" + MacText(key, Base64Url(first)) + R"("})", 1);
    AppConfiguration service(session);
    std::map<std::string, std::string> signatureOf;
    int errors = 0;
    for (int i = 0; i < 2; ++i)
        service.fetch([&](const std::string& configuration) { signatureOf[configuration] = service.getSignature(); },
            [&](AppConfiguration::ErrorCode, const std::string&) { ++errors; });
    // The map is keyed by the text, so if both fetches delivered the same one its size would stay
    // at 1 and the wait would fail.
    ASSERT_TRUE(PumpUntil([&] { return signatureOf.size() + errors == 2; }));
    EXPECT_EQ(0, errors);
    EXPECT_EQ(MacText(key, Base64Url(first)), signatureOf[first]);
    EXPECT_EQ(MacText(key, Base64Url(second)), signatureOf[second]);
    EXPECT_TRUE(service.getSignature().empty());
}

TEST_F(AppConfigurationTests, AnOlderRevisionOrAnotherKeyIsRefused)
{
    // One fetch with its outcome: the text, or the error code.
    auto fetch = [&](std::optional<std::string> key) {
        // A new service for every fetch: whatever is remembered from one step to the next must
        // come from the registry and not from the object.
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
    // The stored revision goes from none to 5 at the first step. Revision 4 and the text without a
    // revision are then refused, 5 is taken again as equal, 6 raises the mark, and the last step's
    // 5, accepted twice before, is now too old.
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
    // The mark stands at 6, so revision 7 would pass that check and only the key can be the reason
    // for the refusal. The same text is then accepted under the padded client secret, which rules
    // out the text itself as the cause.
    EXPECT_EQ(std::optional(AppConfiguration::SignatureMismatch), fetch(std::string(32, 'k')).second);
    EXPECT_EQ(std::optional<std::string>(R"({"revision": 7})"), fetch(Utils::padSecret(backend.ClientSecret())).first);
}
}
} // namespace mln
