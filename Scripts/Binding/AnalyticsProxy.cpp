#include "Scripts/Binding/AnalyticsProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/analytics/Analytics.h"

namespace MlnBinding
{
AnalyticsProxy::AnalyticsProxy(const Session& session)
    : m_Service(std::make_unique<mln::Analytics>(session.Identity()))
{
}

AnalyticsProxy::~AnalyticsProxy() = default;

void AnalyticsProxy::Log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    m_Service->log(name, parameters);
}
}
