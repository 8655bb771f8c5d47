#pragma once

#include "mln/binding/CoreWrappers.h"

#include "mln/binding/Containers.h"
#include "mln/leaderboard/OfflineMatchmaker.h"

// Script entry points of the offline matchmaker's answers, each given the callback handle first;
// the list of accounts and the attributes pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnMatchUsersEntry)(void* handle, int code, void* accounts);
    typedef void (*MlnSetAttributesEntry)(void* handle, int code);
    typedef void (*MlnGetAttributesEntry)(void* handle, int code, void* attributes);
}

class SwigDirector_OfflineMatchmaker : public mln::OfflineMatchmaker, public Swig::Director
{
public:
    explicit SwigDirector_OfflineMatchmaker(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnMatchUsersEntry matchUsers, MlnSetAttributesEntry setAttributes,
        MlnGetAttributesEntry getAttributes);

    void onMatchUsersCallback(MatchUsersCallback* callback, ResultCode code, const std::vector<std::string>& accounts) override;
    void onSetAttributesCallback(SetAttributesCallback* callback, ResultCode code) override;
    void onGetAttributesCallback(GetAttributesCallback* callback, ResultCode code, const Attributes& attributes) override;

private:
    MlnMatchUsersEntry m_MatchUsers = nullptr;
    MlnSetAttributesEntry m_SetAttributes = nullptr;
    MlnGetAttributesEntry m_GetAttributes = nullptr;
};

// The map from text to typed values, and the matchmaker's exports.
extern "C"
{
    void* _Mln_new_OfflineMatchmaker(void* session);
    void _Mln_delete_OfflineMatchmaker(void* matchmaker);
    void _Mln_OfflineMatchmaker_GetAttributes(void* matchmaker, void* handle);
    void _Mln_OfflineMatchmaker_SetAttributes(void* matchmaker, void* attributes, void* handle);
    void _Mln_OfflineMatchmaker_MatchUsers_0(void* matchmaker, const char* query, void* arguments, void* handle, int amount);
    void _Mln_OfflineMatchmaker_MatchUsers_1(void* matchmaker, const char* query, void* arguments, void* handle);
    void _Mln_OfflineMatchmaker_OnMatchUsersCallback(void* matchmaker, void* handle, int code, void* accounts);
    void _Mln_OfflineMatchmaker_OnMatchUsersCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code,
        void* accounts);
    void _Mln_OfflineMatchmaker_OnSetAttributesCallback(void* matchmaker, void* handle, int code);
    void _Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code);
    void _Mln_OfflineMatchmaker_OnGetAttributesCallback(void* matchmaker, void* handle, int code, void* attributes);
    void _Mln_OfflineMatchmaker_OnGetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code,
        void* attributes);
    void _Mln_OfflineMatchmaker_director_connect(void* matchmaker, MlnMatchUsersEntry matchUsers,
        MlnSetAttributesEntry setAttributes, MlnGetAttributesEntry getAttributes);
}
