#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/session/GameCenterNetworkCredentialsBuilder.h"

// Script entry points of the Game Center builder's answers, each given the callback handle
// first; the credentials pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnCredentialsSuccessEntry)(void* handle, void* credentials);
    typedef void (*MlnCredentialsFailureEntry)(void* handle, char* message);
}

// The Game Center builder whose answers go to the connected script entry points; an answer for
// an entry point not connected is dropped.
class SwigDirector_GameCenterNetworkCredentialsBuilder : public mln::GameCenterNetworkCredentialsBuilder,
                                                         public Swig::Director
{
public:
    void swig_connect_director(MlnCredentialsSuccessEntry success, MlnCredentialsFailureEntry failure);

    void onAuthenticateSuccessCallback(SuccessCallback* callback, const mln::NetworkCredentials& credentials) override;
    void onAuthenticateFailureCallback(ErrorCallback* callback, const std::string& message) override;

private:
    MlnCredentialsSuccessEntry m_Success = nullptr;
    MlnCredentialsFailureEntry m_Failure = nullptr;
};

// Login credentials, made directly or by one builder per network. Every builder's result is a new
// record the caller frees with _Mln_delete_NetworkCredentials; the first null text reports
// "null string" and makes nothing.
extern "C"
{
    void* _Mln_new_NetworkCredentials_0(int provider, const char* credentials);
    void* _Mln_new_NetworkCredentials_1(void* credentials);
    void _Mln_delete_NetworkCredentials(void* credentials);
    int _Mln_NetworkCredentials_GetNetworkProvider(void* credentials);
    // Null, with an argument report, for a provider outside the known networks.
    char* _Mln_NetworkCredentials_GetNetworkName(void* credentials);
    char* _Mln_NetworkCredentials_GetCredentials(void* credentials);

    void* _Mln_GameCenterNetworkCredentialsBuilder_Create(const char* playerId, const char* bundleId, const char* salt,
        const char* publicKeyUrl, const char* signature, unsigned long long timestamp);
    void* _Mln_DummyNetworkCredentialsBuilder_Create(const char* credentials);
    void* _Mln_ZuvezUdovareNetworkCredentialsBuilder_Create(const char* email, const char* password);
    void* _Mln_FacebookNetworkCredentialsBuilder_Create(const char* credentials);
    void* _Mln_GoogleNetworkCredentialsBuilder_Create_0(const char* applicationClientId, const char* clientSecret,
        const char* serverAuthCode, const char* redirectUri);
    void* _Mln_GoogleNetworkCredentialsBuilder_Create_1(const char* applicationClientId, const char* accessToken);
    // The stateless builders: no export makes one, these free one a caller made; null is ignored.
    void _Mln_delete_DummyNetworkCredentialsBuilder(void* builder);
    void _Mln_delete_ZuvezUdovareNetworkCredentialsBuilder(void* builder);
    void _Mln_delete_FacebookNetworkCredentialsBuilder(void* builder);
    void _Mln_delete_GoogleNetworkCredentialsBuilder(void* builder);

    void* _Mln_new_GameCenterNetworkCredentialsBuilder();
    void _Mln_delete_GameCenterNetworkCredentialsBuilder(void* builder);
    void _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(void* builder, void* success, void* failure);
    void _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(void* builder, void* handle,
        void* credentials);
    void
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(
        void* builder, void* handle, void* credentials);
    void _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(void* builder, void* handle,
        const char* message);
    void
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(
        void* builder, void* handle, const char* message);
    void _Mln_GameCenterNetworkCredentialsBuilder_director_connect(void* builder, MlnCredentialsSuccessEntry success,
        MlnCredentialsFailureEntry failure);
}
