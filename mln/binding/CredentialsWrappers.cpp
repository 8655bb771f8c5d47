#include "mln/binding/CredentialsWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/core/Exception.h"
#include "mln/session/NetworkCredentials.h"

#include <initializer_list>

using mln::GameCenterNetworkCredentialsBuilder;
using mln::NetworkCredentials;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace credentials_wrappers
{
const char* const kNullString = "null string";
const char* const kNullCredentials = "mln::NetworkCredentials const & type is null";

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// The first null text of the list reports; later ones are not looked at.
bool textsGiven(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
    {
        if (!given(text, kNullString))
            return false;
    }
    return true;
}

NetworkCredentials* credentials(void* address)
{
    return static_cast<NetworkCredentials*>(address);
}

GameCenterNetworkCredentialsBuilder* builder(void* address)
{
    return static_cast<GameCenterNetworkCredentialsBuilder*>(address);
}
}

void SwigDirector_GameCenterNetworkCredentialsBuilder::swig_connect_director(MlnCredentialsSuccessEntry success,
    MlnCredentialsFailureEntry failure)
{
    m_Success = success;
    m_Failure = failure;
}

void SwigDirector_GameCenterNetworkCredentialsBuilder::onAuthenticateSuccessCallback(SuccessCallback* callback,
    const NetworkCredentials& credentials)
{
    if (m_Success)
        m_Success(callback, const_cast<NetworkCredentials*>(&credentials));
}

void SwigDirector_GameCenterNetworkCredentialsBuilder::onAuthenticateFailureCallback(ErrorCallback* callback,
    const std::string& message)
{
    if (m_Failure)
        m_Failure(callback, toScriptString(message));
}

extern "C"
{
    void* _Mln_new_NetworkCredentials_0(int provider, const char* credentials)
    {
        if (!credentials_wrappers::given(credentials, credentials_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(static_cast<mln::NetworkProvider>(provider), credentials);
    }

    void* _Mln_new_NetworkCredentials_1(void* credentials)
    {
        if (!credentials_wrappers::given(credentials, credentials_wrappers::kNullCredentials))
            return nullptr;
        return new NetworkCredentials(*credentials_wrappers::credentials(credentials));
    }

    void _Mln_delete_NetworkCredentials(void* credentials)
    {
        delete credentials_wrappers::credentials(credentials);
    }

    int _Mln_NetworkCredentials_GetNetworkProvider(void* credentials)
    {
        return static_cast<int>(credentials_wrappers::credentials(credentials)->getNetworkProvider());
    }

    char* _Mln_NetworkCredentials_GetNetworkName(void* credentials)
    {
        // The SDK throws for a provider it has no name for; nothing may cross into the script runtime.
        try
        {
            return toScriptString(credentials_wrappers::credentials(credentials)->getNetworkName());
        }
        catch (const mln::Exception& error)
        {
            reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), "provider");
            return nullptr;
        }
    }

    char* _Mln_NetworkCredentials_GetCredentials(void* credentials)
    {
        return toScriptString(credentials_wrappers::credentials(credentials)->getCredentials());
    }

    void* _Mln_GameCenterNetworkCredentialsBuilder_Create(const char* playerId, const char* bundleId, const char* salt,
        const char* publicKeyUrl, const char* signature, unsigned long long timestamp)
    {
        if (!credentials_wrappers::textsGiven({playerId, bundleId, salt, publicKeyUrl, signature}))
            return nullptr;
        return new NetworkCredentials(
            GameCenterNetworkCredentialsBuilder::create(playerId, bundleId, salt, publicKeyUrl, signature, timestamp));
    }

    void* _Mln_DummyNetworkCredentialsBuilder_Create(const char* credentials)
    {
        if (!credentials_wrappers::textsGiven({credentials}))
            return nullptr;
        return new NetworkCredentials(mln::DummyNetworkCredentialsBuilder::create(credentials));
    }

    void* _Mln_ZuvezUdovareNetworkCredentialsBuilder_Create(const char* email, const char* password)
    {
        if (!credentials_wrappers::textsGiven({email, password}))
            return nullptr;
        return new NetworkCredentials(mln::ZuvezUdovareNetworkCredentialsBuilder::create(email, password));
    }

    void* _Mln_FacebookNetworkCredentialsBuilder_Create(const char* credentials)
    {
        if (!credentials_wrappers::textsGiven({credentials}))
            return nullptr;
        return new NetworkCredentials(mln::FacebookNetworkCredentialsBuilder::create(credentials));
    }

    void* _Mln_GoogleNetworkCredentialsBuilder_Create_0(const char* applicationClientId, const char* clientSecret,
        const char* serverAuthCode, const char* redirectUri)
    {
        if (!credentials_wrappers::textsGiven({applicationClientId, clientSecret, serverAuthCode, redirectUri}))
            return nullptr;
        return new NetworkCredentials(
            mln::GoogleNetworkCredentialsBuilder::create(applicationClientId, clientSecret, serverAuthCode, redirectUri));
    }

    void* _Mln_GoogleNetworkCredentialsBuilder_Create_1(const char* applicationClientId, const char* accessToken)
    {
        if (!credentials_wrappers::textsGiven({applicationClientId, accessToken}))
            return nullptr;
        return new NetworkCredentials(mln::GoogleNetworkCredentialsBuilder::create(applicationClientId, accessToken));
    }

    void* _Mln_new_GameCenterNetworkCredentialsBuilder()
    {
        return static_cast<GameCenterNetworkCredentialsBuilder*>(new SwigDirector_GameCenterNetworkCredentialsBuilder());
    }

    void _Mln_delete_DummyNetworkCredentialsBuilder(void* builder)
    {
        delete static_cast<mln::DummyNetworkCredentialsBuilder*>(builder);
    }

    void _Mln_delete_ZuvezUdovareNetworkCredentialsBuilder(void* builder)
    {
        delete static_cast<mln::ZuvezUdovareNetworkCredentialsBuilder*>(builder);
    }

    void _Mln_delete_FacebookNetworkCredentialsBuilder(void* builder)
    {
        delete static_cast<mln::FacebookNetworkCredentialsBuilder*>(builder);
    }

    void _Mln_delete_GoogleNetworkCredentialsBuilder(void* builder)
    {
        delete static_cast<mln::GoogleNetworkCredentialsBuilder*>(builder);
    }

    void _Mln_delete_GameCenterNetworkCredentialsBuilder(void* builder)
    {
        delete credentials_wrappers::builder(builder);
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(void* builder, void* success, void* failure)
    {
        GameCenterNetworkCredentialsBuilder* self = credentials_wrappers::builder(builder);
        self->authenticate(mln::binding::adapt(self, &GameCenterNetworkCredentialsBuilder::onAuthenticateSuccessCallback, success),
            mln::binding::adapt(self, &GameCenterNetworkCredentialsBuilder::onAuthenticateFailureCallback, failure));
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(void* builder, void* handle,
        void* credentials)
    {
        if (credentials_wrappers::given(credentials, credentials_wrappers::kNullCredentials))
            credentials_wrappers::builder(builder)->onAuthenticateSuccessCallback(
                static_cast<GameCenterNetworkCredentialsBuilder::SuccessCallback*>(handle),
                *credentials_wrappers::credentials(credentials));
    }

    void
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(
        void* builder, void* handle, void* credentials)
    {
        if (credentials_wrappers::given(credentials, credentials_wrappers::kNullCredentials))
            credentials_wrappers::builder(builder)->GameCenterNetworkCredentialsBuilder::onAuthenticateSuccessCallback(
                static_cast<GameCenterNetworkCredentialsBuilder::SuccessCallback*>(handle),
                *credentials_wrappers::credentials(credentials));
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(void* builder, void* handle,
        const char* message)
    {
        if (credentials_wrappers::given(message, credentials_wrappers::kNullString))
            credentials_wrappers::builder(builder)->onAuthenticateFailureCallback(
                static_cast<GameCenterNetworkCredentialsBuilder::ErrorCallback*>(handle), message);
    }

    void
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(
        void* builder, void* handle, const char* message)
    {
        if (credentials_wrappers::given(message, credentials_wrappers::kNullString))
            credentials_wrappers::builder(builder)->GameCenterNetworkCredentialsBuilder::onAuthenticateFailureCallback(
                static_cast<GameCenterNetworkCredentialsBuilder::ErrorCallback*>(handle), message);
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_director_connect(void* builder, MlnCredentialsSuccessEntry success,
        MlnCredentialsFailureEntry failure)
    {
        if (auto* director =
                dynamic_cast<SwigDirector_GameCenterNetworkCredentialsBuilder*>(credentials_wrappers::builder(builder)))
            director->swig_connect_director(success, failure);
    }
}
