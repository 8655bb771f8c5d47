#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class Analytics;
}

// The SDK's analytics service of the session: events it is given are uploaded by the SDK.
namespace MlnBinding
{
class Session;

class AnalyticsProxy
{
public:
    explicit AnalyticsProxy(const Session& session);
    ~AnalyticsProxy();
    AnalyticsProxy(const AnalyticsProxy&) = delete;
    AnalyticsProxy& operator=(const AnalyticsProxy&) = delete;

    void Log(const std::string& name, const std::map<std::string, std::string>& parameters);

private:
    std::unique_ptr<mln::Analytics> m_Service;
};
}
