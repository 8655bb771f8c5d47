/*
 * Posts the session's profile fields to the backend and hands the configuration in the answer to
 * the caller once two checks pass. The first, readAnswer, compares the signature with an HMAC of
 * the text and runs where the HTTP answer arrives. The second, acceptRevision, compares the
 * revision with the highest one kept in the registry and runs in a posted event, as do the
 * caller's callbacks. The public class only forwards to Impl, which owns the session, the key and
 * the signature shown during a success callback.
 */
#include "mln/appconfig/AppConfiguration.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/StringProtector.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"

#include <exception>

namespace mln
{
namespace
{
constexpr int kWarning = 2;
constexpr const char* kServiceName = "AppConfiguration";
constexpr const char* kSignatureMismatch = "Signature didn't match";
constexpr const char* kReplayed = "Configuration is older than the one accepted before";
// The highest revision accepted on this installation.
constexpr const char* kRevisionKey = "AppConfiguration.revision";
}

class AppConfiguration::Impl : public core::AsyncServiceBase
{
public:
    // The default key is read through m_session, as the parameter has been moved from by then.
    // This relies on m_session being declared before m_verificationKey, since members are
    // initialised in the order of their declaration.
    Impl(std::shared_ptr<IdentitySessionBase> session, std::optional<std::string> verificationKey)
        : AsyncServiceBase(kServiceName)
        , m_session(std::move(session))
        , m_verificationKey(verificationKey ? std::move(*verificationKey) : Utils::padSecret(m_session->getParams().ClientSecret))
    {
    }
    ~Impl() override
    {
        // Both calls come before any member is destroyed, which matters because the callbacks
        // given to httpPost and postEvent hold a bare `this`.
        onShutdown();
        stopHttp();
    }

    void fetch(const SuccessCallback& success, const ErrorCallback& error)
    {
        // An empty callback is skipped.
        const SuccessCallback onSuccess = success ? success : SuccessCallback([](const std::string&) {});
        const ErrorCallback onError = error ? error : ErrorCallback([](ErrorCode, const std::string&) {});
        QuarnRequest request(m_session->getParams(), "configmaster", "1", "config");
        util::JSON body(util::JSON::TYPE_OBJECT);
        try
        {
            const util::JSON fields = util::toJSON(m_session->getProfileFieldsAsJson());
            body["request"]["variables"]["app"] = fields;
        }
        catch (const std::exception& e)
        {
            logInternalTag(kWarning, kServiceName, "Failed to parse profile payload: %s", e.what());
            // Drops whatever was built before the exception, so the request still goes out, with
            // an empty object as its body and without the app's variables.
            body = util::JSON(util::JSON::TYPE_OBJECT);
        }
        request.setJsonBody(body);
        httpPost(
            m_session, request, [this, onSuccess, onError](net::HttpResponse response) { answer(response, onSuccess, onError); },
            [this, onError](net::HttpError error) { postEvent([onError, message = error.message] { onError(FetchFailed, message); }); });
    }

    const std::string& signature() const { return m_signature; }

private:
    // The status is not looked at: an answer without both members fails.
    void answer(const net::HttpResponse& response, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            std::string decoded;
            std::string received;
            if (!readAnswer(response.body, m_verificationKey, decoded, received))
            {
                postEvent([onError] { onError(SignatureMismatch, kSignatureMismatch); });
                return;
            }
            // The signature is set, shown and cleared within one event. With two fetches in
            // flight, each success callback therefore reads the signature of its own text, never
            // that of the other.
            postEvent([this, onSuccess, onError, received, decoded] {
                if (!acceptRevision(decoded))
                {
                    onError(SignatureMismatch, kReplayed);
                    return;
                }
                m_signature = received;
                onSuccess(decoded);
                m_signature.clear();
            });
        }
        catch (const std::exception& e)
        {
            postEvent([onError, message = std::string(e.what())] { onError(FetchFailed, message); });
        }
    }

    // On the update thread, where the registry is used. A configuration without a revision is
    // only taken while none was ever accepted.
    static bool acceptRevision(const std::string& configuration)
    {
        const std::optional<long long> revision = revisionOf(configuration);
        std::optional<long long> accepted;
        {
            util::RegistryAccessor registry(false);
            const util::JSON& values = registry.registry();
            if (values.has(kRevisionKey) && values.get(kRevisionKey).getType() == util::JSON::TYPE_NUMBER)
                accepted = values.getInteger<long long>(kRevisionKey);
        }
        // With 5 stored, revision 4 or a text without a revision is refused, 5 passes and leaves
        // the registry alone, and 6 passes and is stored below. With nothing stored, a text
        // without a revision passes too. In the log, -1 stands for a missing revision.
        if (accepted && (!revision || *revision < *accepted))
        {
            logInternalTag(kWarning, kServiceName, "Refused configuration revision %lld: revision %lld was accepted before", revision.value_or(-1), *accepted);
            return false;
        }
        if (revision && (!accepted || *revision > *accepted))
        {
            util::RegistryAccessor registry(true);
            registry.registry()[kRevisionKey] = *revision;
        }
        return true;
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_verificationKey;
    std::string m_signature;
};

bool AppConfiguration::readAnswer(const std::string& body, const std::string& verificationKey, std::string& configuration, std::string& signature)
{
    const util::JSON root = util::toJSON(body);
    const util::JSON& text = root.get("configuration");
    text.checkType(util::JSON::TYPE_STRING);
    const util::JSON& received = root.get("signature");
    received.checkType(util::JSON::TYPE_STRING);
    // The MAC is over the Base64 text as received; its Base64 goes without padding.
    std::string expected = util::Base64::encode(StringProtector::runHMAC_SHA256(verificationKey, text.asString()));
    // An HMAC-SHA256 has 32 bytes, which make 44 Base64 characters with one '=' at the end, so 43
    // are left to compare.
    while (!expected.empty() && expected.back() == '=')
        expected.pop_back();
    if (expected != received.asString())
        return false;
    // Decoded only after the match: on a mismatch both output parameters keep what the caller had
    // in them.
    configuration = util::Base64::decode(text.asString());
    signature = received.asString();
    return true;
}

// Text that is no JSON, JSON that is no object, and a revision that is no number, such as
// {"revision": "5"}, all count as carrying none; nothing is thrown to the caller.
std::optional<long long> AppConfiguration::revisionOf(const std::string& configuration)
{
    try
    {
        const util::JSON root = util::toJSON(configuration);
        if (root.getType() == util::JSON::TYPE_OBJECT && root.has("revision") && root.get("revision").getType() == util::JSON::TYPE_NUMBER)
            return root.getInteger<long long>("revision");
    }
    catch (const std::exception&)
    {
    }
    return std::nullopt;
}

AppConfiguration::AppConfiguration(std::shared_ptr<IdentitySessionBase> session, std::optional<std::string> verificationKey)
    : m_impl(new Impl(std::move(session), std::move(verificationKey)))
{
}

AppConfiguration::~AppConfiguration()
{
    delete m_impl;
}

void AppConfiguration::onSuccessCallback(SuccessCallback*, const std::string&) {}

void AppConfiguration::onErrorCallback(ErrorCallback*, ErrorCode, const std::string&) {}

void AppConfiguration::fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->fetch(onSuccess, onError);
}

const std::string& AppConfiguration::getSignature() const
{
    return m_impl->signature();
}

} // namespace mln
