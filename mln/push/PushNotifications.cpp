#include "mln/push/PushNotifications.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

namespace mln
{

class PushNotifications::Impl : public core::AsyncServiceBase
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& deviceToken)
        : AsyncServiceBase("PushNotifications")
        , m_session(std::move(session))
        , m_deviceToken(deviceToken)
    {
    }
    ~Impl() override
    {
        onShutdown();
        stopHttp();
    }

    void registerDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        if (!onSuccess || !onError)
            return;
        try
        {
            QuarnRequest request(m_session, "push2", "1", "devices/register");
            util::JSON body(util::JSON::TYPE_OBJECT);
            body["messageToken"] = m_deviceToken;
            body["type"] = "APNS";
            request.setJsonBody(body);
            request.doNotLogBody(); // the device token
            send(request, onSuccess, onError);
        }
        catch (const Exception& e)
        {
            postEvent([onError, status = e.getStatus(), message = std::string(e.what())] { onError(status, message); });
        }
    }

    void unregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        if (!onSuccess || !onError)
            return;
        send(QuarnRequest(m_session, "push2", "1", "devices/unregister"), onSuccess, onError);
    }

    void notificationClicked(const std::string& campaignId, const SuccessCallback& onSuccess,
        const ErrorCallback& onError)
    {
        logInternalTag(4, "PushNotifications", "Campaign Id : %s", campaignId.c_str());
        if (!onSuccess || !onError || campaignId.empty())
            return;
        // The id comes with the notification: escaped, it stays one path segment and cannot reach
        // another endpoint with the session's credentials.
        QuarnRequest request(m_session, "push2", "2", "campaigns/" + Utils::URLEncode(campaignId) + "/feedback");
        util::JSON body(util::JSON::TYPE_OBJECT);
        body["providerType"] = "APNS";
        request.setJsonBody(body);
        send(request, onSuccess, onError);
    }

    const std::string& deviceToken() const { return m_deviceToken; }

private:
    void send(const WebRequest& request, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        httpPost(
            m_session, request,
            [this, onSuccess, onError](net::HttpResponse response) {
                if (response.status == 200)
                    postEvent(onSuccess);
                else
                    postEvent([onError, response] { onError(response.status, response.body); });
            },
            [this, onError](net::HttpError error) { postEvent([onError, error] { onError(500, error.message); }); });
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_deviceToken;
};

PushNotifications::PushNotifications(std::shared_ptr<IdentitySessionBase> session, const std::string& deviceToken)
    : m_impl(new Impl(std::move(session), deviceToken))
{
}

PushNotifications::~PushNotifications()
{
    delete m_impl;
}

void PushNotifications::onSuccessCallback(SuccessCallback*) {}

void PushNotifications::onErrorCallback(ErrorCallback*, int, const std::string&) {}

void PushNotifications::registerDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (core::Platform::areRemoteNotificationsEnabled())
        m_impl->registerDevice(onSuccess, onError);
    else
        m_impl->unregisterDevice(onSuccess, onError);
}

void PushNotifications::unregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->unregisterDevice(onSuccess, onError);
}

void PushNotifications::notificationClicked(const std::string& campaignId, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    m_impl->notificationClicked(campaignId, onSuccess, onError);
}

std::string PushNotifications::getDeviceToken() const
{
    return m_impl->deviceToken();
}

} // namespace mln
