#pragma once

#include "mln/session/AccessToken.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace mln
{
// A logged-in session whose refresh hands out the next token.
class TestSession : public Session
{
public:
    TestSession()
        : Session(IdentitySessionParameters {})
    {
    }
    std::vector<std::string> getRequestHeaders() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {"Valmo-Access-Token: " + m_token, "Valmo-App-Env: ZW52"};
    }
    std::string getAccountId() const override { return accountId; }
    std::string getSharedAccountId() const override { return "shared"; }
    std::string getAccessTokenString() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_token;
    }
    const IdentitySessionParameters& getParams() const override { return m_params; }
    const std::string& getRefreshToken() const override { return m_refresh; }
    AccessToken getAccessToken() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_token, refreshWorks ? INT64_MAX : 0};
    }
    void updateAccessToken() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++refreshes;
        if (refreshWorks)
            m_token = nextToken;
    }

    void setTokens(const std::string& access, const std::string& refresh)
    {
        m_token = access;
        m_refresh = refresh;
    }
    std::string accountId = "account";
    std::string nextToken = "fresh-token";
    bool refreshWorks = true;
    std::atomic<int> refreshes {0};

    IdentitySessionParameters m_params;

private:
    mutable std::mutex m_mutex;
    std::string m_token = "secret-token-1";
    std::string m_refresh = "refresh-1";
};

} // namespace mln
