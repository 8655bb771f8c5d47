#pragma once

#include "mln/appconfig/AppConfiguration.h"
#include "mln/attribution/Attribution.h"
#include "mln/binding/BindingRuntime.h"
#include "mln/push/PushNotifications.h"

// Script entry points of the remote configuration, push-notification and attribution services,
// each given the callback handle first.
extern "C"
{
    typedef void (*MlnTextEntry)(void* handle, char* text);
    typedef void (*MlnCodeTextEntry)(void* handle, int code, char* text);
    typedef void (*MlnDoneEntry)(void* handle);
}

// Each director's hooks reach the connected entry points; a hook not connected does nothing.
class SwigDirector_AppConfiguration : public mln::AppConfiguration, public Swig::Director
{
public:
    explicit SwigDirector_AppConfiguration(std::shared_ptr<mln::IdentitySessionBase> session);
    void swig_connect_director(MlnTextEntry success, MlnCodeTextEntry error);
    void onSuccessCallback(SuccessCallback* callback, const std::string& configuration) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnTextEntry m_Success = nullptr;
    MlnCodeTextEntry m_Error = nullptr;
};

class SwigDirector_PushNotifications : public mln::PushNotifications, public Swig::Director
{
public:
    using mln::PushNotifications::PushNotifications;
    void swig_connect_director(MlnDoneEntry success, MlnCodeTextEntry error);
    void onSuccessCallback(SuccessCallback* callback) override;
    void onErrorCallback(ErrorCallback* callback, int code, const std::string& message) override;

private:
    MlnDoneEntry m_Success = nullptr;
    MlnCodeTextEntry m_Error = nullptr;
};

class SwigDirector_Attribution : public mln::Attribution, public Swig::Director
{
public:
    using mln::Attribution::Attribution;
    void swig_connect_director(MlnTextEntry deferredDeepLink);
    void onDeferredDeepLinkHandler(std::function<void(const std::string&)>* handler, const std::string& link) override;
    // Expires with the director: the process's attribution sender keeps the handler bound to it
    // and may call it after the director is gone.
    std::weak_ptr<void> Alive() const { return m_Alive; }

private:
    MlnTextEntry m_DeferredDeepLink = nullptr;
    std::shared_ptr<void> m_Alive = std::make_shared<char>(0);
};

// Sessions are addresses of heap shared pointers; null reports and makes nothing.
extern "C"
{
    // The session's token record: expiry instants are milliseconds on the SDK's clock.
    void* _Mln_new_AccessToken_0(const char* token, long long expiresAt);
    void* _Mln_new_AccessToken_1(void* other);
    void _Mln_delete_AccessToken(void* token);
    char* _Mln_AccessToken_GetToken(void* token);
    unsigned int _Mln_AccessToken_IsExpired(void* token);
    long long _Mln_AccessToken_ExpiresInMillis(void* token);

    // Parameters are a native map of text to text.
    void* _Mln_new_Analytics(void* session);
    void _Mln_delete_Analytics(void* analytics);
    void _Mln_Analytics_Log_0(void* analytics, const char* name, void* parameters);
    void _Mln_Analytics_Log_1(void* analytics, const char* name);

    void* _Mln_new_AppConfiguration(void* session);
    void _Mln_delete_AppConfiguration(void* configuration);
    void _Mln_AppConfiguration_Fetch(void* configuration, void* success, void* error);
    char* _Mln_AppConfiguration_GetSignature(void* configuration);
    void _Mln_AppConfiguration_OnSuccessCallback(void* configuration, void* handle, const char* text);
    void _Mln_AppConfiguration_OnSuccessCallbackSwigExplicitAppConfiguration(void* configuration, void* handle,
        const char* text);
    void _Mln_AppConfiguration_OnErrorCallback(void* configuration, void* handle, int code, const char* text);
    void _Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration(void* configuration, void* handle, int code,
        const char* text);
    void _Mln_AppConfiguration_director_connect(void* configuration, MlnTextEntry success, MlnCodeTextEntry error);

    void* _Mln_new_PushNotifications(void* session, const char* deviceToken);
    void _Mln_delete_PushNotifications(void* push);
    void _Mln_PushNotifications_RegisterDevice(void* push, void* success, void* error);
    void _Mln_PushNotifications_UnregisterDevice(void* push, void* success, void* error);
    void _Mln_PushNotifications_NotificationClicked(void* push, const char* campaignId, void* success, void* error);
    char* _Mln_PushNotifications_GetDeviceToken(void* push);
    void _Mln_PushNotifications_OnSuccessCallback(void* push, void* handle);
    void _Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications(void* push, void* handle);
    void _Mln_PushNotifications_OnErrorCallback(void* push, void* handle, int code, const char* message);
    void _Mln_PushNotifications_OnErrorCallbackSwigExplicitPushNotifications(void* push, void* handle, int code,
        const char* message);
    void _Mln_PushNotifications_director_connect(void* push, MlnDoneEntry success, MlnCodeTextEntry error);

    void* _Mln_new_Attribution(void* session);
    void _Mln_delete_Attribution(void* attribution);
    void _Mln_Attribution_SetDeferredDeepLinkHandler(void* attribution, void* handle);
    // Static: no service object.
    void _Mln_Attribution_SendPostInstallEvent(const char* event);
    void _Mln_Attribution_OnDeferredDeepLinkHandler(void* attribution, void* handle, const char* link);
    void _Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution(void* attribution, void* handle,
        const char* link);
    void _Mln_Attribution_director_connect(void* attribution, MlnTextEntry deferredDeepLink);
}
