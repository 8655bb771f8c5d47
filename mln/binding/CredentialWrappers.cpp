#include "mln/binding/CredentialWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"
#include "mln/session/NetworkCredentials.h"

#include <initializer_list>

using mln::NetworkCredentials;
using mln::binding::MakeText;

namespace credential_wrappers
{
const char* const kNullString = "null string";
const char* const kNullCredentials = "mln::NetworkCredentials const & type is null";

bool given(std::initializer_list<const void*> arguments, const char* message)
{
    for (const void* argument : arguments)
    {
        if (argument == nullptr)
        {
            mln::binding::ReportArgumentNull(message);
            return false;
        }
    }
    return true;
}

NetworkCredentials& credentials(void* record)
{
    return *static_cast<NetworkCredentials*>(record);
}
}

void SwigDirector_GameCenterNetworkCredentialsBuilder::swig_connect_director(MlnAuthenticateSuccessEntry success,
    MlnAuthenticateFailureEntry failure)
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
        m_Failure(callback, message.c_str());
}

extern "C"
{
    void* _Mln_new_NetworkCredentials_0(int provider, const char* text)
    {
        if (!credential_wrappers::given({text}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(static_cast<mln::NetworkProvider>(provider), text);
    }

    void* _Mln_new_NetworkCredentials_1(void* other)
    {
        if (!credential_wrappers::given({other}, credential_wrappers::kNullCredentials))
            return nullptr;
        return new NetworkCredentials(credential_wrappers::credentials(other));
    }

    void _Mln_delete_NetworkCredentials(void* record)
    {
        delete static_cast<NetworkCredentials*>(record);
    }

    int _Mln_NetworkCredentials_GetNetworkProvider(void* record)
    {
        return static_cast<int>(credential_wrappers::credentials(record).getNetworkProvider());
    }

    char* _Mln_NetworkCredentials_GetNetworkName(void* record)
    {
        // The SDK throws for an unknown network; nothing may cross the boundary.
        try
        {
            return MakeText(credential_wrappers::credentials(record).getNetworkName());
        }
        catch (const mln::Exception& error)
        {
            mln::binding::ReportArgument(error.what(), "provider");
            return nullptr;
        }
    }

    char* _Mln_NetworkCredentials_GetCredentials(void* record)
    {
        return MakeText(credential_wrappers::credentials(record).getCredentials());
    }

    void* _Mln_DummyNetworkCredentialsBuilder_Create(const char* text)
    {
        if (!credential_wrappers::given({text}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(mln::DummyNetworkCredentialsBuilder::create(text));
    }

    void* _Mln_FacebookNetworkCredentialsBuilder_Create(const char* text)
    {
        if (!credential_wrappers::given({text}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(mln::FacebookNetworkCredentialsBuilder::create(text));
    }

    void* _Mln_GoogleNetworkCredentialsBuilder_Create_0(const char* applicationClientId, const char* clientSecret,
        const char* serverAuthCode, const char* redirectUri)
    {
        if (!credential_wrappers::given({applicationClientId, clientSecret, serverAuthCode, redirectUri}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(
            mln::GoogleNetworkCredentialsBuilder::create(applicationClientId, clientSecret, serverAuthCode, redirectUri));
    }

    void* _Mln_GoogleNetworkCredentialsBuilder_Create_1(const char* applicationClientId, const char* accessToken)
    {
        if (!credential_wrappers::given({applicationClientId, accessToken}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(mln::GoogleNetworkCredentialsBuilder::create(applicationClientId, accessToken));
    }

    void* _Mln_GameCenterNetworkCredentialsBuilder_Create(const char* playerId, const char* bundleId, const char* salt,
        const char* publicKeyUrl, const char* signature, std::uint64_t timestamp)
    {
        if (!credential_wrappers::given({playerId, bundleId, salt, publicKeyUrl, signature}, credential_wrappers::kNullString))
            return nullptr;
        return new NetworkCredentials(
            mln::GameCenterNetworkCredentialsBuilder::create(playerId, bundleId, salt, publicKeyUrl, signature, timestamp));
    }

    void* _Mln_new_GameCenterNetworkCredentialsBuilder()
    {
        return new SwigDirector_GameCenterNetworkCredentialsBuilder();
    }

    void _Mln_delete_GameCenterNetworkCredentialsBuilder(void* builder)
    {
        delete static_cast<mln::GameCenterNetworkCredentialsBuilder*>(builder);
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(void* builder, void* onSuccess, void* onFailure)
    {
        using Builder = mln::GameCenterNetworkCredentialsBuilder;
        auto* self = static_cast<Builder*>(builder);
        auto* success = static_cast<Builder::SuccessCallback*>(onSuccess);
        auto* failure = static_cast<Builder::ErrorCallback*>(onFailure);
        self->authenticate([self, success](const NetworkCredentials& credentials) { self->onAuthenticateSuccessCallback(success, credentials); },
            [self, failure](std::string message) { self->onAuthenticateFailureCallback(failure, message); });
    }

    void _Mln_GameCenterNetworkCredentialsBuilder_director_connect(void* builder, MlnAuthenticateSuccessEntry success,
        MlnAuthenticateFailureEntry failure)
    {
        static_cast<SwigDirector_GameCenterNetworkCredentialsBuilder*>(builder)->swig_connect_director(success, failure);
    }
}
