#include "Scripts/Binding/IdentityToSessionMigration.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/NetworkCredentials.h"
#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/SwigTools.h"
#include "mln/binding/CoreWrappers.h"
#include "mln/binding/MigrationWrappers.h"

namespace MlnBinding
{
struct IdentityToSessionMigration::CallbackGroup
{
    IdentityToSessionMigration* owner = nullptr;
    SuccessCallback onSuccess;
    SuccessWithIdsCallback onSuccessWithIds;
    UserExistsCallback onUserExists;
    FailureCallback onFailure;
};

namespace migration_proxy
{
const char* const kTag = "IdentityToSessionMigration";

template<class Callback>
void Require(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError(std::string("A migration call needs its ") + name + " callback", name);
}

// The answer's reference is the director's to release; the session gets a reference of its own.
std::unique_ptr<Session> SessionOf(void* reference)
{
    const SessionSharedPtr handed(reference, false);
    return std::make_unique<Session>(SwigTools::CopySessionSharedPtr(handed));
}
}

IdentityToSessionMigration::IdentityToSessionMigration(const IdentitySessionParameters& parameters)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_IdentityToSessionMigration(IdentitySessionParameters::GetNativePtr(&parameters));
    MlnSdkPendingException::ThrowIfPending();
    _Mln_IdentityToSessionMigration_director_connect(nativePtr, &DirectorOnFailureCallback,
        &DirectorOnUserExistsSuccessCallback, &DirectorOnSuccessCallback, &DirectorOnSuccessWithIdsCallback);
}

IdentityToSessionMigration::~IdentityToSessionMigration()
{
    Dispose();
}

void IdentityToSessionMigration::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_IdentityToSessionMigration(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
}

size_t IdentityToSessionMigration::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

std::uintptr_t IdentityToSessionMigration::Register(std::shared_ptr<CallbackGroup> group)
{
    group->owner = this;
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    if (isDisposed)
    {
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.IdentityToSessionMigration");
    }
    return handle;
}

// A call the export refused started nothing: no answer will release its callbacks.
void IdentityToSessionMigration::EndIfRefused(std::uintptr_t handle)
{
    if (!MlnSdkPendingException::IsPending())
        return;
    pendingCalls.Remove(handle);
    MlnSdkPendingException::ThrowIfPending();
}

bool IdentityToSessionMigration::HasMigratableIdentity() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.IdentityToSessionMigration");
    return _Mln_IdentityToSessionMigration_HasMigratableIdentity(nativePtr) != 0;
}

void IdentityToSessionMigration::RestoreMigratableIdentity(const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    auto group = std::make_shared<CallbackGroup>();
    group->onSuccess = onSuccess;
    group->onFailure = onFailure;
    void* handle = MlnSdkCallbackTable::AsHandle(Register(std::move(group)));
    _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(nativePtr, handle, handle);
}

void IdentityToSessionMigration::RestoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
    const SuccessWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    auto group = std::make_shared<CallbackGroup>();
    group->onSuccessWithIds = onSuccess;
    group->onFailure = onFailure;
    const std::uintptr_t handle = Register(std::move(group));
    std::vector<std::string> ids = publicAccountIds;
    _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(nativePtr, &ids, MlnSdkCallbackTable::AsHandle(handle),
        MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

void IdentityToSessionMigration::LoginMigratableIdentity(const NetworkCredentials* credentials,
    const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    auto group = std::make_shared<CallbackGroup>();
    group->onSuccess = onSuccess;
    group->onFailure = onFailure;
    const std::uintptr_t handle = Register(std::move(group));
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(nativePtr, NetworkCredentials::GetNativePtr(credentials),
        MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

void IdentityToSessionMigration::LoginMigratableIdentity(const NetworkCredentials* credentials,
    const std::vector<std::string>& publicAccountIds, const SuccessWithIdsCallback& onSuccess, const FailureCallback& onFailure)
{
    migration_proxy::Require(onSuccess, "success");
    migration_proxy::Require(onFailure, "failure");
    auto group = std::make_shared<CallbackGroup>();
    group->onSuccessWithIds = onSuccess;
    group->onFailure = onFailure;
    const std::uintptr_t handle = Register(std::move(group));
    std::vector<std::string> ids = publicAccountIds;
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(nativePtr, NetworkCredentials::GetNativePtr(credentials), &ids,
        MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

void IdentityToSessionMigration::IsExistingIdentityUser(const NetworkCredentials* credentials,
    const UserExistsCallback& onUserExists, const FailureCallback& onFailure)
{
    migration_proxy::Require(onUserExists, "user-exists");
    migration_proxy::Require(onFailure, "failure");
    auto group = std::make_shared<CallbackGroup>();
    group->onUserExists = onUserExists;
    group->onFailure = onFailure;
    const std::uintptr_t handle = Register(std::move(group));
    _Mln_IdentityToSessionMigration_IsExistingIdentityUser(nativePtr, NetworkCredentials::GetNativePtr(credentials),
        MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
    EndIfRefused(handle);
}

void IdentityToSessionMigration::DirectorOnFailureCallback(void* handle, int code)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, migration_proxy::kTag, [code](CallbackGroup& group) {
        migration_proxy::Require(group.onFailure, "failure");
        group.onFailure(static_cast<std::int32_t>(code));
    });
}

void IdentityToSessionMigration::DirectorOnUserExistsSuccessCallback(void* handle, unsigned int exists)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, migration_proxy::kTag, [exists](CallbackGroup& group) {
        migration_proxy::Require(group.onUserExists, "user-exists");
        group.onUserExists(exists != 0);
    });
}

void IdentityToSessionMigration::DirectorOnSuccessCallback(void* handle, void* session)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, migration_proxy::kTag, [session](CallbackGroup& group) {
        MlnSdkPendingException::ThrowIfPending();
        migration_proxy::Require(group.onSuccess, "success");
        group.onSuccess(migration_proxy::SessionOf(session));
    });
    // Answered or dropped, the reference the director handed is released here.
    _Mln_SwigTools_FreeSessionSharedPtr(session);
}

void IdentityToSessionMigration::DirectorOnSuccessWithIdsCallback(void* handle, void* session, void* ids)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, migration_proxy::kTag, [session, ids](CallbackGroup& group) {
        MlnSdkPendingException::ThrowIfPending();
        const std::map<std::string, std::string> found = MlnSdkPInvoke::Dictionary(ids);
        migration_proxy::Require(group.onSuccessWithIds, "success");
        group.onSuccessWithIds(migration_proxy::SessionOf(session), found);
    });
    _Mln_SwigTools_FreeSessionSharedPtr(session);
}
}
