/*
 * Fetches the backend's time over HTTP and adopts it only if its signature matches one computed
 * from the client secret. The response handler parses the answer, compares signatures, stores the
 * time in Cloud and posts the caller's callback as an event. The time lives in Cloud and not in
 * the object, so every NetworkTime instance reports the same value.
 */
#include "mln/core/NetworkTime.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Cloud.h"
#include "mln/core/Exception.h"
#include "mln/core/StringProtector.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"

namespace mln
{

class NetworkTime::Impl : public core::AsyncServiceBase
{
public:
    // The session must not be null, since its parameters are read here. m_session is declared
    // before m_signingKey and so is initialised first. The key is read through the member because
    // the parameter has already been moved from.
    explicit Impl(std::shared_ptr<IdentitySessionBase> session)
        : AsyncServiceBase("NetworkTime")
        , m_session(std::move(session))
        , m_signingKey(Utils::padSecret(m_session->getParams().ClientSecret))
    {
    }
    ~Impl() override
    {
        // The response handler uses m_signingKey through a plain this pointer, so HTTP work is
        // ended here, while the members still exist.
        onShutdown();
        stopHttp();
    }

    std::string signatureOf(unsigned long long time) const
    {
        std::string signature = util::Base64::encode(StringProtector::runHMAC_SHA256(m_signingKey, std::to_string(time)));
        // The comparison is exact and expects no padding: a 32-byte HMAC encodes to 43 characters
        // plus one "=", which is removed.
        while (!signature.empty() && signature.back() == '=')
            signature.pop_back();
        return signature;
    }

    void sync(std::function<void(unsigned long long)> onSuccess, std::function<void(int, const std::string&)> onError)
    {
        QuarnRequest request(m_session, "session", "1", "time");
        httpGet(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                try
                {
                    if (response.status != 200)
                        throw Exception("Failed to get network time: " + response.body, response.status);
                    const util::JSON body = util::toJSON(response.body);
                    const util::JSON& timeValue = body.get("time");
                    // A time sent as a string ends in the catch below and reaches the caller as
                    // error 500.
                    timeValue.checkType(util::JSON::TYPE_NUMBER);
                    const util::JSON& signatureValue = body.get("signature");
                    signatureValue.checkType(util::JSON::TYPE_STRING);
                    const auto time = static_cast<unsigned long long>(timeValue.asNumber().integral);
                    // The signature covers the decimal text of the parsed number, not the raw
                    // response body.
                    if (signatureOf(time) == signatureValue.asString())
                    {
                        // Happens with or without a success callback. The posted event reads the
                        // clock again when it runs, so the caller may get a slightly later time
                        // than the signed one.
                        Cloud::setServerTime(time);
                        if (onSuccess)
                            postEvent([onSuccess] { onSuccess(Cloud::getServerTime()); });
                    }
                    else if (onError)
                        postEvent([onError] { onError(400, "Signature didn't match"); });
                }
                catch (const std::exception& error)
                {
                    if (onError)
                    {
                        // The text is copied because the exception is gone by the time the event
                        // runs. The code is 500 whatever status the exception carries, so a 503
                        // answer is also reported as 500.
                        const std::string message = error.what();
                        postEvent([onError, message] { onError(500, message); });
                    }
                }
            },
            [this, onError](net::HttpError error) {
                if (onError)
                    postEvent([onError, error] { onError(error.code, error.message); });
            });
    }

private:
    std::shared_ptr<IdentitySessionBase> m_session;
    // The app's client secret, given at run time; never logged.
    std::string m_signingKey;
};

NetworkTime::NetworkTime(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(std::make_unique<Impl>(std::move(session)))
{
}

NetworkTime::~NetworkTime() = default;

void NetworkTime::sync(const std::function<void(unsigned long long)>& onSuccess,
    const std::function<void(int, const std::string&)>& onError)
{
    m_impl->sync(onSuccess, onError);
}

unsigned long long NetworkTime::getTime() const
{
    return Cloud::getServerTime();
}

bool NetworkTime::isSync() const
{
    // Zero is taken as "no server time yet".
    return Cloud::getServerTime() != 0;
}

} // namespace mln
