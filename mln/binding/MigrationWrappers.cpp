#include "mln/binding/MigrationWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/NetworkCredentials.h"

#include <exception>

using mln::IdentityToSessionMigration;
using mln::Session;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;

namespace migration_wrappers
{
const char* const kNullParameters = "mln::IdentitySessionParameters const & type is null";
const char* const kNullCredentials = "mln::NetworkCredentials const & type is null";
const char* const kNullIds = "std::vector< std::string > const & type is null";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::Session >";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

using Ids = std::map<std::string, std::string>;

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

IdentityToSessionMigration* migration(void* address)
{
    return static_cast<IdentityToSessionMigration*>(address);
}

const mln::NetworkCredentials& credentials(void* address)
{
    return *static_cast<const mln::NetworkCredentials*>(address);
}

const std::vector<std::string>& ids(void* address)
{
    return *static_cast<const std::vector<std::string>*>(address);
}

// The completions call the migration's hooks virtually; the session and the ids are moved on.
IdentityToSessionMigration::FailureCallback failureOf(IdentityToSessionMigration* self, void* handle)
{
    return mln::binding::adapt(self, &IdentityToSessionMigration::onFailureCallback, handle);
}

IdentityToSessionMigration::ExistsCallback existsOf(IdentityToSessionMigration* self, void* handle)
{
    return mln::binding::adapt(self, &IdentityToSessionMigration::onUserExistsSuccessCallback, handle);
}

IdentityToSessionMigration::SessionCallback sessionOf(IdentityToSessionMigration* self, void* handle)
{
    return mln::binding::adapt(self, &IdentityToSessionMigration::onSuccessCallback, handle);
}

IdentityToSessionMigration::SessionWithIdsCallback sessionWithIdsOf(IdentityToSessionMigration* self, void* handle)
{
    return mln::binding::adapt(self, &IdentityToSessionMigration::onSuccessWithIdsCallback, handle);
}
}

void SwigDirector_IdentityToSessionMigration::swig_connect_director(MlnMigrationFailureEntry failure,
    MlnMigrationExistsEntry userExists, MlnMigrationSessionEntry success, MlnMigrationSessionWithIdsEntry successWithIds)
{
    m_Failure = failure;
    m_UserExists = userExists;
    m_Success = success;
    m_SuccessWithIds = successWithIds;
}

void SwigDirector_IdentityToSessionMigration::onFailureCallback(FailureCallback* callback, Session::ErrorCode code)
{
    if (m_Failure)
        m_Failure(callback, static_cast<int>(code));
}

void SwigDirector_IdentityToSessionMigration::onUserExistsSuccessCallback(ExistsCallback* callback, bool exists)
{
    if (m_UserExists)
        m_UserExists(callback, exists ? 1 : 0);
}

void SwigDirector_IdentityToSessionMigration::onSuccessCallback(SessionCallback* callback,
    std::shared_ptr<Session> session)
{
    if (m_Success)
        m_Success(callback, new std::shared_ptr<Session>(std::move(session)));
}

void SwigDirector_IdentityToSessionMigration::onSuccessWithIdsCallback(SessionWithIdsCallback* callback,
    std::shared_ptr<Session> session, const std::map<std::string, std::string>& ids)
{
    // The script side only reads the map, during the call.
    if (m_SuccessWithIds)
        m_SuccessWithIds(callback, new std::shared_ptr<Session>(std::move(session)), const_cast<std::map<std::string, std::string>*>(&ids));
}

extern "C"
{
    void* _Mln_new_IdentityToSessionMigration(void* parameters)
    {
        if (!migration_wrappers::given(parameters, migration_wrappers::kNullParameters))
            return nullptr;
        return static_cast<IdentityToSessionMigration*>(new SwigDirector_IdentityToSessionMigration(
            *static_cast<const mln::IdentitySessionParameters*>(parameters)));
    }

    void _Mln_delete_IdentityToSessionMigration(void* migration)
    {
        delete migration_wrappers::migration(migration);
    }

    unsigned int _Mln_IdentityToSessionMigration_HasMigratableIdentity(void* migration)
    {
        try
        {
            return migration_wrappers::migration(migration)->hasMigratableIdentity() ? 1 : 0;
        }
        catch (const std::exception&)
        {
            // A stored token that cannot be read is none; nothing unwinds into the caller.
            return 0;
        }
    }

    void _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(void* migration, void* success, void* failure)
    {
        IdentityToSessionMigration* self = migration_wrappers::migration(migration);
        self->restoreMigratableIdentity(migration_wrappers::sessionOf(self, success),
            migration_wrappers::failureOf(self, failure));
    }

    void _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(void* migration, void* ids, void* success,
        void* failure)
    {
        if (!migration_wrappers::given(ids, migration_wrappers::kNullIds))
            return;
        IdentityToSessionMigration* self = migration_wrappers::migration(migration);
        self->restoreMigratableIdentity(migration_wrappers::ids(ids), migration_wrappers::sessionWithIdsOf(self, success),
            migration_wrappers::failureOf(self, failure));
    }

    void _Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(void* migration, void* credentials, void* success,
        void* failure)
    {
        if (!migration_wrappers::given(credentials, migration_wrappers::kNullCredentials))
            return;
        IdentityToSessionMigration* self = migration_wrappers::migration(migration);
        self->loginMigratableIdentity(migration_wrappers::credentials(credentials),
            migration_wrappers::sessionOf(self, success), migration_wrappers::failureOf(self, failure));
    }

    void _Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(void* migration, void* credentials, void* ids,
        void* success, void* failure)
    {
        if (!migration_wrappers::given(credentials, migration_wrappers::kNullCredentials) ||
            !migration_wrappers::given(ids, migration_wrappers::kNullIds))
            return;
        IdentityToSessionMigration* self = migration_wrappers::migration(migration);
        self->loginMigratableIdentity(migration_wrappers::credentials(credentials), migration_wrappers::ids(ids),
            migration_wrappers::sessionWithIdsOf(self, success), migration_wrappers::failureOf(self, failure));
    }

    void _Mln_IdentityToSessionMigration_IsExistingIdentityUser(void* migration, void* credentials, void* success,
        void* failure)
    {
        if (!migration_wrappers::given(credentials, migration_wrappers::kNullCredentials))
            return;
        IdentityToSessionMigration* self = migration_wrappers::migration(migration);
        self->isExistingIdentityUser(migration_wrappers::credentials(credentials),
            migration_wrappers::existsOf(self, success), migration_wrappers::failureOf(self, failure));
    }

    void _Mln_IdentityToSessionMigration_OnFailureCallback(void* migration, void* handle, int code)
    {
        migration_wrappers::migration(migration)->onFailureCallback(
            static_cast<IdentityToSessionMigration::FailureCallback*>(handle), static_cast<Session::ErrorCode>(code));
    }

    void _Mln_IdentityToSessionMigration_OnFailureCallbackSwigExplicitIdentityToSessionMigration(void* migration,
        void* handle, int code)
    {
        migration_wrappers::migration(migration)->IdentityToSessionMigration::onFailureCallback(
            static_cast<IdentityToSessionMigration::FailureCallback*>(handle), static_cast<Session::ErrorCode>(code));
    }

    void _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallback(void* migration, void* handle, unsigned int exists)
    {
        migration_wrappers::migration(migration)->onUserExistsSuccessCallback(
            static_cast<IdentityToSessionMigration::ExistsCallback*>(handle), exists != 0);
    }

    void _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallbackSwigExplicitIdentityToSessionMigration(
        void* migration, void* handle, unsigned int exists)
    {
        migration_wrappers::migration(migration)->IdentityToSessionMigration::onUserExistsSuccessCallback(
            static_cast<IdentityToSessionMigration::ExistsCallback*>(handle), exists != 0);
    }

    // The holder's session is copied (one more owner for the call), released when the hook returns.
    void _Mln_IdentityToSessionMigration_OnSuccessCallback(void* migration, void* handle, void* session)
    {
        if (migration_wrappers::given(session, migration_wrappers::kNullSession))
            migration_wrappers::migration(migration)->onSuccessCallback(
                static_cast<IdentityToSessionMigration::SessionCallback*>(handle),
                *static_cast<std::shared_ptr<Session>*>(session));
    }

    void _Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration(void* migration,
        void* handle, void* session)
    {
        if (migration_wrappers::given(session, migration_wrappers::kNullSession))
            migration_wrappers::migration(migration)->IdentityToSessionMigration::onSuccessCallback(
                static_cast<IdentityToSessionMigration::SessionCallback*>(handle),
                *static_cast<std::shared_ptr<Session>*>(session));
    }

    void _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(void* migration, void* handle, void* session,
        void* ids)
    {
        if (migration_wrappers::given(session, migration_wrappers::kNullSession) &&
            migration_wrappers::given(ids, migration_wrappers::kNullMap))
            migration_wrappers::migration(migration)->onSuccessWithIdsCallback(
                static_cast<IdentityToSessionMigration::SessionWithIdsCallback*>(handle),
                *static_cast<std::shared_ptr<Session>*>(session), *static_cast<const migration_wrappers::Ids*>(ids));
    }

    void _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallbackSwigExplicitIdentityToSessionMigration(
        void* migration, void* handle, void* session, void* ids)
    {
        if (migration_wrappers::given(session, migration_wrappers::kNullSession) &&
            migration_wrappers::given(ids, migration_wrappers::kNullMap))
            migration_wrappers::migration(migration)->IdentityToSessionMigration::onSuccessWithIdsCallback(
                static_cast<IdentityToSessionMigration::SessionWithIdsCallback*>(handle),
                *static_cast<std::shared_ptr<Session>*>(session), *static_cast<const migration_wrappers::Ids*>(ids));
    }

    void _Mln_IdentityToSessionMigration_director_connect(void* migration, MlnMigrationFailureEntry failure,
        MlnMigrationExistsEntry userExists, MlnMigrationSessionEntry success, MlnMigrationSessionWithIdsEntry successWithIds)
    {
        if (auto* director =
                dynamic_cast<SwigDirector_IdentityToSessionMigration*>(migration_wrappers::migration(migration)))
            director->swig_connect_director(failure, userExists, success, successWithIds);
    }
}
