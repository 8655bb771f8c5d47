/*
 * Declares the script side of a native migration object: requests go out through public methods
 * that take a success and a failure callback, and answers come back through static functions the
 * native side reaches by plain function pointers. The opaque handle passed to those functions is
 * what ties an answer to its callbacks. The pointers are members that start null, and
 * ConnectDirector is the step that hands them over, so it belongs before the first request.
 */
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
// Names suffice here because the types appear only by pointer, by reference or as a unique_ptr
// parameter. Code that destroys a received unique_ptr<Session> needs the full Session type.
class IdentitySessionParameters;
class NetworkCredentials;
class Session;

class IdentityToSessionMigration : public MlnSdkDirectorProxy<IdentityToSessionMigration, &MlnSdkPInvoke::Mln_delete_IdentityToSessionMigration>
{
public:
    static constexpr const char* kProxyName = "IdentityToSessionMigration";
    using SuccessCallback = std::function<void(std::unique_ptr<Session> session)>;
    using SuccessWithIdsCallback =
        std::function<void(std::unique_ptr<Session> session, const std::map<std::string, std::string>& ids)>;
    using UserExistsCallback = std::function<void(bool exists)>;
    using FailureCallback = std::function<void(std::int32_t code)>;

    // The director's callbacks in the order the native side takes them.
    using DirectorFailureDelegate = void (*)(void* handle, int code);
    using DirectorUserExistsSuccessDelegate = void (*)(void* handle, unsigned int exists);
    using DirectorSuccessDelegate = void (*)(void* handle, void* session);
    using DirectorSuccessWithIdsDelegate = void (*)(void* handle, void* session, void* ids);

    explicit IdentityToSessionMigration(const IdentitySessionParameters& parameters);
    // Adopts a native migration and connects its director.
    IdentityToSessionMigration(void* nativePtr, bool ownsNative);

    // Answers through its return value, so it takes no callback.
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

private:
    void ConnectDirector();

    static void DirectorOnFailureCallback(void* handle, int code);
    static void DirectorOnUserExistsSuccessCallback(void* handle, unsigned int exists);
    static void DirectorOnSuccessCallback(void* handle, void* session);
    // The ids come in as an untyped pointer but reach the callback as a const map reference, so a
    // callback that needs them later must copy the map.
    static void DirectorOnSuccessWithIdsCallback(void* handle, void* session, void* ids);

    // The four pointer types all differ, so a function assigned to the wrong field does not
    // compile.
    DirectorFailureDelegate directorDelegate0 = nullptr;
    DirectorUserExistsSuccessDelegate directorDelegate1 = nullptr;
    DirectorSuccessDelegate directorDelegate2 = nullptr;
    DirectorSuccessWithIdsDelegate directorDelegate3 = nullptr;
};
}
