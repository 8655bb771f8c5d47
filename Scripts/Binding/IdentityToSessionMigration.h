#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Turns an identity an earlier installation or login stored into a session. Each call answers
// once, inside Application::Update; the session an answer hands over is the callback's own.
// Callers hand only native callbacks.
namespace MlnBinding
{
class IdentitySessionParameters;
class NetworkCredentials;
class Session;

class IdentityToSessionMigration
{
public:
    using SuccessCallback = std::function<void(std::unique_ptr<Session> session)>;
    using SuccessWithIdsCallback =
        std::function<void(std::unique_ptr<Session> session, const std::map<std::string, std::string>& ids)>;
    using UserExistsCallback = std::function<void(bool exists)>;
    using FailureCallback = std::function<void(std::int32_t code)>;

    explicit IdentityToSessionMigration(const IdentitySessionParameters& parameters);
    ~IdentityToSessionMigration();
    IdentityToSessionMigration(const IdentityToSessionMigration&) = delete;
    IdentityToSessionMigration& operator=(const IdentityToSessionMigration&) = delete;
    // Deletes the native migration, then forgets every callback still waiting for it.
    void Dispose();

    bool HasMigratableIdentity() const;
    void RestoreMigratableIdentity(const SuccessCallback& onSuccess, const FailureCallback& onFailure);
    void RestoreMigratableIdentity(const std::vector<std::string>& publicAccountIds, const SuccessWithIdsCallback& onSuccess,
        const FailureCallback& onFailure);
    void LoginMigratableIdentity(const NetworkCredentials* credentials, const SuccessCallback& onSuccess,
        const FailureCallback& onFailure);
    void LoginMigratableIdentity(const NetworkCredentials* credentials, const std::vector<std::string>& publicAccountIds,
        const SuccessWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void IsExistingIdentityUser(const NetworkCredentials* credentials, const UserExistsCallback& onUserExists,
        const FailureCallback& onFailure);

    size_t PendingCallbackCount() const;

    struct CallbackGroup;

private:
    std::uintptr_t Register(std::shared_ptr<CallbackGroup> group);
    void EndIfRefused(std::uintptr_t handle);

    static void DirectorOnFailureCallback(void* handle, int code);
    static void DirectorOnUserExistsSuccessCallback(void* handle, unsigned int exists);
    static void DirectorOnSuccessCallback(void* handle, void* session);
    static void DirectorOnSuccessWithIdsCallback(void* handle, void* session, void* ids);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
