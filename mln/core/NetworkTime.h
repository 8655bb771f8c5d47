#pragma once

#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// The backend's clock, accepted only when signed with the app's client secret; it sets the
// SDK's server-time offset. Callbacks run on the main thread.
class NetworkTime
{
public:
    explicit NetworkTime(std::shared_ptr<IdentitySessionBase> session);
    virtual ~NetworkTime();
    NetworkTime(const NetworkTime&) = delete;
    NetworkTime& operator=(const NetworkTime&) = delete;

    virtual void onSyncSuccessCallback(std::function<void(unsigned long long)>*, unsigned long long) {}
    virtual void onSyncErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}

    void sync(const std::function<void(unsigned long long)>& onSuccess,
        const std::function<void(int, const std::string&)>& onError);
    unsigned long long getTime() const;
    bool isSync() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
