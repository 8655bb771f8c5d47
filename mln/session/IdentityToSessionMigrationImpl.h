#pragma once

#include "mln/core/ErasedCall.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/IdentityToSessionMigration.h"

namespace mln
{

class IdentityToSessionMigrationImpl : public core::AsyncServiceBase,
                                       public std::enable_shared_from_this<IdentityToSessionMigrationImpl>
{
public:
    using SessionCallback = IdentityToSessionMigration::SessionCallback;
    using SessionWithIdsCallback = IdentityToSessionMigration::SessionWithIdsCallback;
    using FailureCallback = IdentityToSessionMigration::FailureCallback;
    // The identity access token first, then the refresh token.
    using TokensCallback = core::ErasedCall<std::string, std::string>;
    using CodeMessageCallback = core::ErasedCall<Session::ErrorCode, std::string>;
    using Attributes = util::JSON::object_t;
    using AttributesCallback = core::ErasedCall<const Attributes&>;
    using ExistsWithAttributesCallback = core::ErasedCall<bool, const Attributes&>;

    explicit IdentityToSessionMigrationImpl(const IdentitySessionParameters& parameters);
    ~IdentityToSessionMigrationImpl() override;

    // Stored identity and the restore request.
    std::string getIdentityRefreshToken() const;
    bool hasMigratableIdentity() const;
    std::string getIdentityAccountUUID() const;
    QuarnRequest createRestoreRequest(std::string refreshToken) const;
    // An empty token registers a new identity. The callbacks run on the HTTP thread.
    void identityRegisterOrRestore(std::string refreshToken, TokensCallback onSuccess, CodeMessageCallback onFailure);
    static void restoreMapHttpError(int status, std::string& message, Session::ErrorCode& code);

    // Restore and migrate.
    void restoreMigratableIdentity(const SessionCallback& onSuccess, const FailureCallback& onFailure);
    void restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void migrate(std::string refreshToken, std::string accessToken, const SessionCallback& onSuccess,
        const FailureCallback& onFailure);
    void migrate(std::string refreshToken, std::string accessToken, const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void fallbackSessionLoginWithCredentials(const NetworkCredentials& credentials, const SessionCallback& onSuccess,
        const FailureCallback& onFailure);

    // Identity login.
    void loginMigratableIdentity(const NetworkCredentials& credentials, const SessionCallback& onSuccess,
        const FailureCallback& onFailure);
    void loginMigratableIdentity(const NetworkCredentials& credentials, const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure);
    void identityLoginWithCredentials(const NetworkCredentials& credentials, TokensCallback onSuccess,
        CodeMessageCallback onFailure);
    void identityLoginWithValmoId(const std::string& email, const std::string& password, TokensCallback onSuccess,
        CodeMessageCallback onFailure);
    void identityLoginWithExternalNetwork(const std::string& networkName, const Attributes& attributes,
        TokensCallback onSuccess, CodeMessageCallback onFailure);
    void performValmoIdLogin(const std::string& accessToken, const std::string& email, const std::string& password,
        TokensCallback onSuccess, CodeMessageCallback onFailure);
    void performLoginWithExternalNetwork(const std::string& accessToken, const std::string& networkName,
        const Attributes& attributes, TokensCallback onSuccess, CodeMessageCallback onFailure);

    // External attributes and the user-exists check.
    void prepareExternalAttributes(const NetworkCredentials& credentials, AttributesCallback onSuccess,
        CodeMessageCallback onFailure);
    void checkIdentityUserExists(const NetworkCredentials& credentials, ExistsWithAttributesCallback onSuccess,
        CodeMessageCallback onFailure);
    void isExistingIdentityUser(const NetworkCredentials& credentials, const IdentityToSessionMigration::ExistsCallback& onSuccess,
        const FailureCallback& onFailure);

    static std::string& facebookGraphBase();

private:
    // `failureFormat` is the log line of a refused restore; the two public forms word it differently.
    void restoreMigratableIdentity(const std::vector<std::string>& publicAccountIds,
        const SessionWithIdsCallback& onSuccess, const FailureCallback& onFailure, const char* failureFormat);

    IdentitySessionParameters m_params;
};

} // namespace mln
