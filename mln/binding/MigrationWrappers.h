#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/session/IdentityToSessionMigration.h"

// Script entry points of the migration's answers, each given the callback handle first. A new
// session arrives as a new heap shared pointer that the script side owns and frees with
// _Mln_SwigTools_FreeSessionSharedPtr; the ids map passes by address, valid during the call.
extern "C"
{
    typedef void (*MlnMigrationFailureEntry)(void* handle, int code);
    typedef void (*MlnMigrationExistsEntry)(void* handle, unsigned int exists);
    typedef void (*MlnMigrationSessionEntry)(void* handle, void* session);
    typedef void (*MlnMigrationSessionWithIdsEntry)(void* handle, void* session, void* ids);
}

// The migration whose answers go to the connected script entry points; an answer for an entry
// point not connected is dropped and makes no session holder.
class SwigDirector_IdentityToSessionMigration : public mln::IdentityToSessionMigration, public Swig::Director
{
public:
    using mln::IdentityToSessionMigration::IdentityToSessionMigration;

    void swig_connect_director(MlnMigrationFailureEntry failure, MlnMigrationExistsEntry userExists,
        MlnMigrationSessionEntry success, MlnMigrationSessionWithIdsEntry successWithIds);

    void onFailureCallback(FailureCallback* callback, mln::Session::ErrorCode code) override;
    void onUserExistsSuccessCallback(ExistsCallback* callback, bool exists) override;
    void onSuccessCallback(SessionCallback* callback, std::shared_ptr<mln::Session> session) override;
    void onSuccessWithIdsCallback(SessionWithIdsCallback* callback, std::shared_ptr<mln::Session> session,
        const std::map<std::string, std::string>& ids) override;

private:
    MlnMigrationFailureEntry m_Failure = nullptr;
    MlnMigrationExistsEntry m_UserExists = nullptr;
    MlnMigrationSessionEntry m_Success = nullptr;
    MlnMigrationSessionWithIdsEntry m_SuccessWithIds = nullptr;
};

// Credentials and lists are addresses; a null one reports its "type is null" message and starts
// nothing. Success handles come before failure handles.
extern "C"
{
    void* _Mln_new_IdentityToSessionMigration(void* parameters);
    void _Mln_delete_IdentityToSessionMigration(void* migration);
    unsigned int _Mln_IdentityToSessionMigration_HasMigratableIdentity(void* migration);
    void _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(void* migration, void* success, void* failure);
    void _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(void* migration, void* ids, void* success,
        void* failure);
    void _Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(void* migration, void* credentials, void* success,
        void* failure);
    void _Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(void* migration, void* credentials, void* ids,
        void* success, void* failure);
    void _Mln_IdentityToSessionMigration_IsExistingIdentityUser(void* migration, void* credentials, void* success,
        void* failure);
    void _Mln_IdentityToSessionMigration_OnFailureCallback(void* migration, void* handle, int code);
    void _Mln_IdentityToSessionMigration_OnFailureCallbackSwigExplicitIdentityToSessionMigration(void* migration,
        void* handle, int code);
    void _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallback(void* migration, void* handle, unsigned int exists);
    void _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallbackSwigExplicitIdentityToSessionMigration(
        void* migration, void* handle, unsigned int exists);
    void _Mln_IdentityToSessionMigration_OnSuccessCallback(void* migration, void* handle, void* session);
    void _Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration(void* migration,
        void* handle, void* session);
    void _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(void* migration, void* handle, void* session,
        void* ids);
    void _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallbackSwigExplicitIdentityToSessionMigration(
        void* migration, void* handle, void* session, void* ids);
    void _Mln_IdentityToSessionMigration_director_connect(void* migration, MlnMigrationFailureEntry failure,
        MlnMigrationExistsEntry userExists, MlnMigrationSessionEntry success,
        MlnMigrationSessionWithIdsEntry successWithIds);
}
