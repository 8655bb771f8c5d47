#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/core/Variant.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// The player's matchmaking attributes at the "matchmaking" service, and the accounts matching a
// named query over them. Nothing is kept locally; each call sends one request and answers once,
// on the thread that calls Application::update().
class OfflineMatchmaker
{
public:
    enum ResultCode : int
    {
        Success = 0,
        ConnectionFailed = 1,
        ServiceFailed = 2,
    };
    using Attributes = std::map<std::string, Variant>;
    using GetAttributesCallback = core::ErasedCall<ResultCode, const Attributes&>;
    using SetAttributesCallback = core::ErasedCall<ResultCode>;
    using MatchUsersCallback = core::ErasedCall<ResultCode, const std::vector<std::string>&>;

    // The session must not be null.
    explicit OfflineMatchmaker(std::shared_ptr<IdentitySessionBase> session);
    OfflineMatchmaker(const OfflineMatchmaker&) = delete;
    OfflineMatchmaker& operator=(const OfflineMatchmaker&) = delete;
    virtual ~OfflineMatchmaker();

    void getAttributes(const GetAttributesCallback& callback);
    // An empty map sends nothing and answers Success.
    void setAttributes(const Attributes& attributes, const SetAttributesCallback& callback);
    // Up to `amount` account ids (0 and below ask for 0).
    void matchUsers(const std::string& queryName, const Attributes& arguments, const MatchUsersCallback& callback, int amount = 20);

    // Hooks for the script binding; nothing here, and the service never calls them.
    virtual void onMatchUsersCallback(MatchUsersCallback* callback, ResultCode code, const std::vector<std::string>& accounts);
    virtual void onSetAttributesCallback(SetAttributesCallback* callback, ResultCode code);
    virtual void onGetAttributesCallback(GetAttributesCallback* callback, ResultCode code, const Attributes& attributes);

    // Readers of a 200 answer's body; throw lang::Exception for one that does not fit.
    static Attributes parseGetAttributesSuccessResponse(const std::string& body);
    static std::vector<std::string> parseMatchUsersSuccessResponse(const std::string& body);

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
