#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/session/Session.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentityToSessionMigrationImpl;
class NetworkCredentials;
struct IdentitySessionParameters;

// Moves a player of the older identity service onto a session: from the identity stored on
// the device, or by logging in to the identity service with network credentials (falling back
// to a plain session login). Results arrive on the SDK event queue.
class IdentityToSessionMigration
{
public:
    using FailureCallback = core::ErasedCall<Session::ErrorCode>;
    using ExistsCallback = core::ErasedCall<bool>;
    using SessionCallback = core::ErasedCall<std::shared_ptr<Session>>;
    using SessionWithIdsCallback = core::ErasedCall<std::shared_ptr<Session>, std::map<std::string, std::string>>;

    explicit IdentityToSessionMigration(const IdentitySessionParameters& parameters);
    IdentityToSessionMigration(const IdentityToSessionMigration&) = delete;
    IdentityToSessionMigration& operator=(const IdentityToSessionMigration&) = delete;
    virtual ~IdentityToSessionMigration();

    // Hooks for the script binding; nothing here.
    virtual void onFailureCallback(FailureCallback* callback, Session::ErrorCode code);
    virtual void onUserExistsSuccessCallback(ExistsCallback* callback, bool exists);
    virtual void onSuccessCallback(SessionCallback* callback, std::shared_ptr<Session> session);
    virtual void onSuccessWithIdsCallback(SessionWithIdsCallback* callback, std::shared_ptr<Session> session,
        const std::map<std::string, std::string>& ids);

    // Throws util::JSON::BadType for a stored token that is not a string.
    bool hasMigratableIdentity() const;
    void restoreMigratableIdentity(const SessionCallback& onSuccess, const FailureCallback& onFailure);
    void restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void loginMigratableIdentity(const NetworkCredentials& credentials, const SessionCallback& onSuccess,
        const FailureCallback& onFailure);
    void loginMigratableIdentity(const NetworkCredentials& credentials, const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void isExistingIdentityUser(const NetworkCredentials& credentials, const ExistsCallback& onSuccess,
        const FailureCallback& onFailure);

    // Scheme and host of the social network's graph endpoint; "https://graph.facebook.com".
    static void setFacebookGraphBase(const std::string& base);

    IdentityToSessionMigrationImpl& impl() const { return *m_impl; }

private:
    std::shared_ptr<IdentityToSessionMigrationImpl> m_impl;
};

} // namespace mln
