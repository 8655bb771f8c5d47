#include "mln/appconfig/AppConfiguration.h"

#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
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
}

class AppConfiguration::Impl : public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase(kServiceName)
        , m_session(std::move(session))
    {
    }
    ~Impl() override
    {
        onShutdown();
        stopHttp();
    }

    void fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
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
            if (!readAnswer(response.body, m_session->getParams().ClientSecret, decoded, received))
            {
                postEvent([onError] { onError(SignatureMismatch, kSignatureMismatch); });
                return;
            }
            postEvent([this, onSuccess, received, decoded] {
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

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_signature;
};

bool AppConfiguration::readAnswer(const std::string& body, const std::string& clientSecret, std::string& configuration, std::string& signature)
{
    const util::JSON root = util::toJSON(body);
    const util::JSON& text = root.get("configuration");
    text.checkType(util::JSON::TYPE_STRING);
    const util::JSON& received = root.get("signature");
    received.checkType(util::JSON::TYPE_STRING);
    // The MAC is over the Base64 text as received; its Base64 goes without padding.
    std::string expected = util::Base64::encode(StringProtector::runHMAC_SHA256(Utils::padSecret(clientSecret), text.asString()));
    while (!expected.empty() && expected.back() == '=')
        expected.pop_back();
    if (expected != received.asString())
        return false;
    configuration = util::Base64::decode(text.asString());
    signature = received.asString();
    return true;
}

AppConfiguration::AppConfiguration(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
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
