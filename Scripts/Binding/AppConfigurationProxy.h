#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class AppConfiguration;
}

// The SDK's remote configuration of the session. Results come from Application::Update;
// callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class AppConfigurationProxy
{
public:
    using Fetched = std::function<void(const std::string& configuration)>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;

    explicit AppConfigurationProxy(const CloudSession& session);
    ~AppConfigurationProxy();
    AppConfigurationProxy(const AppConfigurationProxy&) = delete;
    AppConfigurationProxy& operator=(const AppConfigurationProxy&) = delete;

    void Fetch(const Fetched& fetched, const Failed& failed);

private:
    std::unique_ptr<mln::AppConfiguration> m_Service;
};
}
