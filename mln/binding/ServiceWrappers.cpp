#include "mln/binding/ServiceWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/analytics/Analytics.h"
#include "mln/session/AccessToken.h"

#include <map>
#include <string>

using mln::AccessToken;
using mln::Analytics;
using mln::AppConfiguration;
using mln::Attribution;
using mln::PushNotifications;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace service_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullToken = "mln::AccessToken const & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

AccessToken* token(void* address)
{
    return static_cast<AccessToken*>(address);
}

Analytics* analytics(void* address)
{
    return static_cast<Analytics*>(address);
}

using LinkHandler = std::function<void(const std::string&)>;

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

const std::shared_ptr<mln::IdentitySessionBase>& session(void* address)
{
    return *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(address);
}

// An empty shared pointer counts as null where the service dereferences it, or keeps it for
// later requests (the analytics dispatcher, the configuration's key, the process-wide
// attribution sender), so that no service is made on no session.
bool sessionGiven(const void* address)
{
    const auto* held = static_cast<const std::shared_ptr<mln::IdentitySessionBase>*>(address);
    return given(held != nullptr && *held ? held : nullptr, kNullSession);
}

AppConfiguration* configuration(void* address)
{
    return static_cast<AppConfiguration*>(address);
}

PushNotifications* push(void* address)
{
    return static_cast<PushNotifications*>(address);
}

Attribution* attribution(void* address)
{
    return static_cast<Attribution*>(address);
}

// The completions call the service's hooks virtually, so a director's override answers the script.
PushNotifications::SuccessCallback pushSuccessOf(PushNotifications* self, void* handle)
{
    return mln::binding::adapt(self, &PushNotifications::onSuccessCallback, handle);
}

PushNotifications::ErrorCallback pushErrorOf(PushNotifications* self, void* handle)
{
    return mln::binding::adapt(self, &PushNotifications::onErrorCallback, handle);
}
}

SwigDirector_AppConfiguration::SwigDirector_AppConfiguration(std::shared_ptr<mln::IdentitySessionBase> session)
    : AppConfiguration(std::move(session))
{
}

void SwigDirector_AppConfiguration::swig_connect_director(MlnTextEntry success, MlnCodeTextEntry error)
{
    m_Success = success;
    m_Error = error;
}

void SwigDirector_AppConfiguration::onSuccessCallback(SuccessCallback* callback, const std::string& configuration)
{
    if (m_Success)
        m_Success(callback, toScriptString(configuration));
}

void SwigDirector_AppConfiguration::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_PushNotifications::swig_connect_director(MlnDoneEntry success, MlnCodeTextEntry error)
{
    m_Success = success;
    m_Error = error;
}

void SwigDirector_PushNotifications::onSuccessCallback(SuccessCallback* callback)
{
    if (m_Success)
        m_Success(callback);
}

void SwigDirector_PushNotifications::onErrorCallback(ErrorCallback* callback, int code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, code, toScriptString(message));
}

void SwigDirector_Attribution::swig_connect_director(MlnTextEntry deferredDeepLink)
{
    m_DeferredDeepLink = deferredDeepLink;
}

void SwigDirector_Attribution::onDeferredDeepLinkHandler(std::function<void(const std::string&)>* handler,
    const std::string& link)
{
    if (m_DeferredDeepLink)
        m_DeferredDeepLink(handler, toScriptString(link));
}

extern "C"
{
    void* _Mln_new_AccessToken_0(const char* token, long long expiresAt)
    {
        if (!service_wrappers::given(token, service_wrappers::kNullString))
            return nullptr;
        return new AccessToken(token, expiresAt);
    }

    void* _Mln_new_AccessToken_1(void* other)
    {
        if (!service_wrappers::given(other, service_wrappers::kNullToken))
            return nullptr;
        return new AccessToken(*service_wrappers::token(other));
    }

    void _Mln_delete_AccessToken(void* token)
    {
        delete service_wrappers::token(token);
    }

    char* _Mln_AccessToken_GetToken(void* token)
    {
        return toScriptString(service_wrappers::token(token)->getToken());
    }

    unsigned int _Mln_AccessToken_IsExpired(void* token)
    {
        return service_wrappers::token(token)->isExpired() ? 1 : 0;
    }

    long long _Mln_AccessToken_ExpiresInMillis(void* token)
    {
        return service_wrappers::token(token)->expiresInMillis();
    }

    void* _Mln_new_Analytics(void* session)
    {
        if (!service_wrappers::sessionGiven(session))
            return nullptr;
        return new Analytics(service_wrappers::session(session));
    }

    void _Mln_delete_Analytics(void* analytics)
    {
        delete service_wrappers::analytics(analytics);
    }

    void _Mln_Analytics_Log_0(void* analytics, const char* name, void* parameters)
    {
        if (service_wrappers::given(name, service_wrappers::kNullString) &&
            service_wrappers::given(parameters, service_wrappers::kNullMap))
            service_wrappers::analytics(analytics)->log(name,
                *static_cast<const std::map<std::string, std::string>*>(parameters));
    }

    void _Mln_Analytics_Log_1(void* analytics, const char* name)
    {
        if (service_wrappers::given(name, service_wrappers::kNullString))
            service_wrappers::analytics(analytics)->log(name);
    }

    void* _Mln_new_AppConfiguration(void* session)
    {
        if (!service_wrappers::sessionGiven(session))
            return nullptr;
        return static_cast<AppConfiguration*>(new SwigDirector_AppConfiguration(service_wrappers::session(session)));
    }

    void _Mln_delete_AppConfiguration(void* configuration)
    {
        delete service_wrappers::configuration(configuration);
    }

    void _Mln_AppConfiguration_Fetch(void* configuration, void* success, void* error)
    {
        AppConfiguration* self = service_wrappers::configuration(configuration);
        self->fetch(mln::binding::adapt(self, &AppConfiguration::onSuccessCallback, success),
            mln::binding::adapt(self, &AppConfiguration::onErrorCallback, error));
    }

    char* _Mln_AppConfiguration_GetSignature(void* configuration)
    {
        return toScriptString(service_wrappers::configuration(configuration)->getSignature());
    }

    void _Mln_AppConfiguration_OnSuccessCallback(void* configuration, void* handle, const char* text)
    {
        if (service_wrappers::given(text, service_wrappers::kNullString))
            service_wrappers::configuration(configuration)
                ->onSuccessCallback(static_cast<AppConfiguration::SuccessCallback*>(handle), text);
    }

    void _Mln_AppConfiguration_OnSuccessCallbackSwigExplicitAppConfiguration(void* configuration, void* handle,
        const char* text)
    {
        if (service_wrappers::given(text, service_wrappers::kNullString))
            service_wrappers::configuration(configuration)
                ->AppConfiguration::onSuccessCallback(static_cast<AppConfiguration::SuccessCallback*>(handle), text);
    }

    void _Mln_AppConfiguration_OnErrorCallback(void* configuration, void* handle, int code, const char* text)
    {
        if (service_wrappers::given(text, service_wrappers::kNullString))
            service_wrappers::configuration(configuration)
                ->onErrorCallback(static_cast<AppConfiguration::ErrorCallback*>(handle),
                    static_cast<AppConfiguration::ErrorCode>(code), text);
    }

    void _Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration(void* configuration, void* handle, int code,
        const char* text)
    {
        if (service_wrappers::given(text, service_wrappers::kNullString))
            service_wrappers::configuration(configuration)
                ->AppConfiguration::onErrorCallback(static_cast<AppConfiguration::ErrorCallback*>(handle),
                    static_cast<AppConfiguration::ErrorCode>(code), text);
    }

    void _Mln_AppConfiguration_director_connect(void* configuration, MlnTextEntry success, MlnCodeTextEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_AppConfiguration*>(service_wrappers::configuration(configuration)))
            director->swig_connect_director(success, error);
    }

    void* _Mln_new_PushNotifications(void* session, const char* deviceToken)
    {
        if (!service_wrappers::sessionGiven(session) ||
            !service_wrappers::given(deviceToken, service_wrappers::kNullString))
            return nullptr;
        return static_cast<PushNotifications*>(
            new SwigDirector_PushNotifications(service_wrappers::session(session), deviceToken));
    }

    void _Mln_delete_PushNotifications(void* push)
    {
        delete service_wrappers::push(push);
    }

    void _Mln_PushNotifications_RegisterDevice(void* push, void* success, void* error)
    {
        PushNotifications* self = service_wrappers::push(push);
        self->registerDevice(service_wrappers::pushSuccessOf(self, success), service_wrappers::pushErrorOf(self, error));
    }

    void _Mln_PushNotifications_UnregisterDevice(void* push, void* success, void* error)
    {
        PushNotifications* self = service_wrappers::push(push);
        self->unregisterDevice(service_wrappers::pushSuccessOf(self, success), service_wrappers::pushErrorOf(self, error));
    }

    void _Mln_PushNotifications_NotificationClicked(void* push, const char* campaignId, void* success, void* error)
    {
        if (!service_wrappers::given(campaignId, service_wrappers::kNullString))
            return;
        PushNotifications* self = service_wrappers::push(push);
        self->notificationClicked(campaignId, service_wrappers::pushSuccessOf(self, success),
            service_wrappers::pushErrorOf(self, error));
    }

    char* _Mln_PushNotifications_GetDeviceToken(void* push)
    {
        return toScriptString(service_wrappers::push(push)->getDeviceToken());
    }

    void _Mln_PushNotifications_OnSuccessCallback(void* push, void* handle)
    {
        service_wrappers::push(push)->onSuccessCallback(static_cast<PushNotifications::SuccessCallback*>(handle));
    }

    void _Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications(void* push, void* handle)
    {
        service_wrappers::push(push)->PushNotifications::onSuccessCallback(
            static_cast<PushNotifications::SuccessCallback*>(handle));
    }

    void _Mln_PushNotifications_OnErrorCallback(void* push, void* handle, int code, const char* message)
    {
        if (service_wrappers::given(message, service_wrappers::kNullString))
            service_wrappers::push(push)->onErrorCallback(static_cast<PushNotifications::ErrorCallback*>(handle), code,
                message);
    }

    void _Mln_PushNotifications_OnErrorCallbackSwigExplicitPushNotifications(void* push, void* handle, int code,
        const char* message)
    {
        if (service_wrappers::given(message, service_wrappers::kNullString))
            service_wrappers::push(push)->PushNotifications::onErrorCallback(
                static_cast<PushNotifications::ErrorCallback*>(handle), code, message);
    }

    void _Mln_PushNotifications_director_connect(void* push, MlnDoneEntry success, MlnCodeTextEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_PushNotifications*>(service_wrappers::push(push)))
            director->swig_connect_director(success, error);
    }

    void* _Mln_new_Attribution(void* session)
    {
        if (!service_wrappers::sessionGiven(session))
            return nullptr;
        return static_cast<Attribution*>(new SwigDirector_Attribution(service_wrappers::session(session)));
    }

    void _Mln_delete_Attribution(void* attribution)
    {
        delete service_wrappers::attribution(attribution);
    }

    void _Mln_Attribution_SetDeferredDeepLinkHandler(void* attribution, void* handle)
    {
        Attribution* self = service_wrappers::attribution(attribution);
        auto* director = dynamic_cast<SwigDirector_Attribution*>(self);
        if (director == nullptr)
        {
            self->setDeferredDeepLinkHandler(mln::binding::adapt(self, &Attribution::onDeferredDeepLinkHandler, handle));
            return;
        }
        // A link after the director went reaches nothing.
        self->setDeferredDeepLinkHandler(
            [adapter = mln::binding::adapt(self, &Attribution::onDeferredDeepLinkHandler, handle),
                alive = director->Alive()](const std::string& link) {
                if (!alive.expired())
                    adapter(link);
            });
    }

    void _Mln_Attribution_SendPostInstallEvent(const char* event)
    {
        if (service_wrappers::given(event, service_wrappers::kNullString))
            Attribution::sendPostInstallEvent(event);
    }

    void _Mln_Attribution_OnDeferredDeepLinkHandler(void* attribution, void* handle, const char* link)
    {
        if (service_wrappers::given(link, service_wrappers::kNullString))
            service_wrappers::attribution(attribution)
                ->onDeferredDeepLinkHandler(static_cast<service_wrappers::LinkHandler*>(handle), link);
    }

    void _Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution(void* attribution, void* handle,
        const char* link)
    {
        if (service_wrappers::given(link, service_wrappers::kNullString))
            service_wrappers::attribution(attribution)
                ->Attribution::onDeferredDeepLinkHandler(static_cast<service_wrappers::LinkHandler*>(handle), link);
    }

    void _Mln_Attribution_director_connect(void* attribution, MlnTextEntry deferredDeepLink)
    {
        if (auto* director = dynamic_cast<SwigDirector_Attribution*>(service_wrappers::attribution(attribution)))
            director->swig_connect_director(deferredDeepLink);
    }
}
