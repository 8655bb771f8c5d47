#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class NetworkTime;
}

// The SDK's signed server time of the session. Results come from CloudApplication::Update and
// stop with the proxy; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class NetworkTimeProxy
{
public:
    using Synced = std::function<void(std::uint64_t seconds)>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;

    explicit NetworkTimeProxy(const CloudSession& session);
    ~NetworkTimeProxy();
    NetworkTimeProxy(const NetworkTimeProxy&) = delete;
    NetworkTimeProxy& operator=(const NetworkTimeProxy&) = delete;

    void Sync(const Synced& synced, const Failed& failed);

private:
    std::unique_ptr<mln::NetworkTime> m_Service;
};
}
