/*
 * Runs a migration through a native object and brings its answers back to script callbacks. A call
 * that takes callbacks tests them, registers the pair under one handle and passes that handle to
 * an export. The answer arrives at one of the static director functions, which uses the handle and
 * a callback type to find what to run. A session in an answer is copied into a new Session for the
 * script, and the director's own reference is released after the dispatch.
 */
#include "Scripts/Binding/session/IdentityToSessionMigration.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SwigTools.h"

namespace MlnBinding
{
namespace migration_proxy
{
const char* const kTag = "IdentityToSessionMigration";

template<class Callback>
void Require(const Callback& callback, const char* name)
{
    // The public methods come here before Register, so a call with an empty callback throws
    // without leaving a registration behind.
    if (!callback)
        throw ArgumentNullError(std::string("A migration call needs its ") + name + " callback", name);
}

// The answer's reference is the director's to release; the session gets a reference of its own.
std::unique_ptr<Session> SessionOf(void* reference)
{
    // False leaves the reference with the director function, which frees it after the dispatch; an
    // owning wrapper here would free it a second time.
    const SessionSharedPtr handed(reference, false);
    return std::make_unique<Session>(SwigTools::CopySessionSharedPtr(handed));
}
}

// The migration is adopted before the pending check: one whose construction reported a failure
// is still released with the proxy.
IdentityToSessionMigration::IdentityToSessionMigration(const IdentitySessionParameters& parameters)
    : IdentityToSessionMigration(
          (MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_IdentityToSessionMigration(IdentitySessionParameters::GetNativePtr(&parameters))), true)
{
    // The delegated constructor has finished by now, so a throw from here runs the destructor.
    MlnSdkPendingException::ThrowIfPending();
}

IdentityToSessionMigration::IdentityToSessionMigration(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // Both ways of constructing pass through here, so the director is connected before a call can
    // be made on the proxy.
    ConnectDirector();
}

// The delegates are static functions and carry no proxy pointer: the handle alone leads an answer
// back to its callbacks. Their order in the connect call is fixed, since the four take different
// arguments: failure, user-exists, success, success with ids.
void IdentityToSessionMigration::ConnectDirector()
{
    directorDelegate0 = &DirectorOnFailureCallback;
    directorDelegate1 = &DirectorOnUserExistsSuccessCallback;
    directorDelegate2 = &DirectorOnSuccessCallback;
    directorDelegate3 = &DirectorOnSuccessWithIdsCallback;
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3);
}

// A call the export refused started nothing: no answer will release its callbacks.
bool IdentityToSessionMigration::HasMigratableIdentity() const
{
    // This query is answered at once by its return value, so it registers no callbacks.
    CheckDisposed();
    return MlnSdkPInvoke::Mln_IdentityToSessionMigration_HasMigratableIdentity(nativePtr);
}

void IdentityToSessionMigration::RestoreMigratableIdentity(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    void* handle = Register(onSuccess, onFailure);
    // The handle fills both the success and the failure slot because one registration holds both
    // callbacks; the director function that is called decides which of them runs.
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(nativePtr, handle, handle);
}

void IdentityToSessionMigration::RestoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
    const SuccessWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    void* handle = Register(onSuccess, onFailure);
    // The export gets the address of this local copy, not of the caller's vector, and the copy is
    // gone once the method returns.
    std::vector<std::string> ids = publicAccountIds;
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(nativePtr, &ids, handle,
        handle);
    EndIfRefused(handle);
}

void IdentityToSessionMigration::LoginMigratableIdentity(const NetworkCredentials* credentials,
    const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    // This registers the same SuccessCallback type as the restore without ids, so
    // DirectorOnSuccessCallback answers both.
    void* handle = Register(onSuccess, onFailure);
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(nativePtr, NetworkCredentials::GetNativePtr(credentials),
        handle, handle);
    EndIfRefused(handle);
}

void IdentityToSessionMigration::LoginMigratableIdentity(const NetworkCredentials* credentials,
    const std::vector<std::string>& publicAccountIds, const SuccessWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    // The callback type must match the one DirectorOnSuccessWithIdsCallback dispatches, because
    // the answer carries a dictionary beside the session.
    void* handle = Register(onSuccess, onFailure);
    std::vector<std::string> ids = publicAccountIds;
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(nativePtr, NetworkCredentials::GetNativePtr(credentials), &ids,
        handle, handle);
    EndIfRefused(handle);
}

void IdentityToSessionMigration::IsExistingIdentityUser(const NetworkCredentials* credentials,
    const UserExistsCallback& onUserExists, const FailureCallback& onFailure)
{
    migration_proxy::Require(onUserExists, "user-exists");
    migration_proxy::Require(onFailure, "failure");
    void* handle = Register(onUserExists, onFailure);
    MlnSdkPInvoke::Mln_IdentityToSessionMigration_IsExistingIdentityUser(nativePtr, NetworkCredentials::GetNativePtr(credentials),
        handle, handle);
    // This has to follow the export call, whose refusal it looks for; the handle tells it which
    // registration to end.
    EndIfRefused(handle);
}

// The five calls that take callbacks share this function for their failures, as each registers a
// FailureCallback.
void IdentityToSessionMigration::DirectorOnFailureCallback(void* handle, int code)
{
    Dispatch<FailureCallback>(handle, migration_proxy::kTag, [code](const FailureCallback& callback) {
        migration_proxy::Require(callback, "failure");
        callback(static_cast<std::int32_t>(code));
    });
}

void IdentityToSessionMigration::DirectorOnUserExistsSuccessCallback(void* handle, unsigned int exists)
{
    Dispatch<UserExistsCallback>(handle, migration_proxy::kTag, [exists](const UserExistsCallback& callback) {
        migration_proxy::Require(callback, "user-exists");
        // The native flag is an unsigned number: 0 becomes false, and 1 or 2 alike become true.
        callback(exists != 0);
    });
}

void IdentityToSessionMigration::DirectorOnSuccessCallback(void* handle, void* session)
{
    Dispatch<SuccessCallback>(handle, migration_proxy::kTag, [session](const SuccessCallback& callback) {
        // A pending native failure is raised before the session is copied, so the callback does
        // not run with a doubtful answer.
        MlnSdkPendingException::ThrowIfPending();
        migration_proxy::Require(callback, "success");
        callback(migration_proxy::SessionOf(session));
    });
    // Answered or dropped, the reference the director handed is released here.
    MlnSdkPInvoke::Mln_SwigTools_FreeSessionSharedPtr(session);
}

void IdentityToSessionMigration::DirectorOnSuccessWithIdsCallback(void* handle, void* session, void* ids)
{
    Dispatch<SuccessWithIdsCallback>(handle, migration_proxy::kTag, [session, ids](const SuccessWithIdsCallback& callback) {
        MlnSdkPendingException::ThrowIfPending();
        // The native dictionary is copied into a local map before the callback runs, so the script
        // reads no native memory; the map ends with this lambda.
        const std::map<std::string, std::string> found = MlnSdkPInvoke::Dictionary(ids);
        migration_proxy::Require(callback, "success");
        callback(migration_proxy::SessionOf(session), found);
    });
    // The release must come after the dispatch, where SessionOf copies the reference. The copy
    // adds one to the count and this takes one away, leaving the script's Session with its own.
    MlnSdkPInvoke::Mln_SwigTools_FreeSessionSharedPtr(session);
}
}
