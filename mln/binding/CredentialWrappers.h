#pragma once

#include "mln/session/GameCenterNetworkCredentialsBuilder.h"

#include <cstdint>

// Script entry points of the Game Center builder's answers, each given the callback handle
// first; the credentials pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnAuthenticateSuccessEntry)(void* handle, void* credentials);
    typedef void (*MlnAuthenticateFailureEntry)(void* handle, const char* message);
}

class SwigDirector_GameCenterNetworkCredentialsBuilder : public mln::GameCenterNetworkCredentialsBuilder
{
public:
    void swig_connect_director(MlnAuthenticateSuccessEntry success, MlnAuthenticateFailureEntry failure);

    void onAuthenticateSuccessCallback(SuccessCallback* callback, const mln::NetworkCredentials& credentials) override;
    void onAuthenticateFailureCallback(ErrorCallback* callback, const std::string& message) override;

private:
    MlnAuthenticateSuccessEntry m_Success = nullptr;
    MlnAuthenticateFailureEntry m_Failure = nullptr;
};

// The exports of a network's login credentials and of the builders that make them. Every
// credentials address an export returns is a new record the caller deletes.
extern "C"
{
    void* _Mln_new_NetworkCredentials_0(int provider, const char* credentials);
    void* _Mln_new_NetworkCredentials_1(void* other);
    void _Mln_delete_NetworkCredentials(void* credentials);
    int _Mln_NetworkCredentials_GetNetworkProvider(void* credentials);
    // Null, with an argument report, for a provider outside the known networks.
    char* _Mln_NetworkCredentials_GetNetworkName(void* credentials);
    char* _Mln_NetworkCredentials_GetCredentials(void* credentials);

    void* _Mln_DummyNetworkCredentialsBuilder_Create(const char* credentials);
    void* _Mln_FacebookNetworkCredentialsBuilder_Create(const char* credentials);
    void* _Mln_GoogleNetworkCredentialsBuilder_Create_0(const char* applicationClientId, const char* clientSecret,
        const char* serverAuthCode, const char* redirectUri);
    void* _Mln_GoogleNetworkCredentialsBuilder_Create_1(const char* applicationClientId, const char* accessToken);
    void* _Mln_GameCenterNetworkCredentialsBuilder_Create(const char* playerId, const char* bundleId, const char* salt,
        const char* publicKeyUrl, const char* signature, std::uint64_t timestamp);
    void* _Mln_new_GameCenterNetworkCredentialsBuilder();
    void _Mln_delete_GameCenterNetworkCredentialsBuilder(void* builder);
    // Both answers carry the handle they were given back; the first one ends the request.
    void _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(void* builder, void* onSuccess, void* onFailure);
    void _Mln_GameCenterNetworkCredentialsBuilder_director_connect(void* builder, MlnAuthenticateSuccessEntry success,
        MlnAuthenticateFailureEntry failure);
}
