/*
 * Keeps analytics events in memory on one shared client, from Start until Reset empties it.
 */
#include "Platform/Core/AnalyticsClient.h"

namespace plat
{
AnalyticsClient& AnalyticsClient::Shared()
{
    // Allocated once and not deleted, so the reference stays usable even during static destruction
    // at exit.
    static AnalyticsClient* client = new AnalyticsClient();
    return *client;
}

void AnalyticsClient::Start(const std::string& applicationKey)
{
    m_Key = applicationKey;
    m_Started = true;
}

void AnalyticsClient::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    if (m_Started)
        m_Events.push_back({name, parameters});
}

void AnalyticsClient::Reset()
{
    m_Key.clear();
    m_Started = false;
    m_ReportsOnClose = false;
    m_Events.clear();
}
}
