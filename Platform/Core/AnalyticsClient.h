#pragma once

#include <map>
#include <string>
#include <vector>

namespace plat
{
// The analytics client: started with an application key, it records the events it is given;
// nothing is sent anywhere. Main thread only.
class AnalyticsClient
{
public:
    struct Event
    {
        std::string name;
        std::map<std::string, std::string> parameters;
    };

    static AnalyticsClient& Shared();

    void Start(const std::string& applicationKey);
    void SetSessionReportsOnCloseEnabled(bool enabled) { m_ReportsOnClose = enabled; }
    // Events before Start are dropped, as the client does.
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters = {});

    const std::string& ApplicationKey() const { return m_Key; }
    bool SessionReportsOnClose() const { return m_ReportsOnClose; }
    const std::vector<Event>& Events() const { return m_Events; }
    void Reset();

private:
    std::string m_Key;
    bool m_Started = false;
    bool m_ReportsOnClose = false;
    std::vector<Event> m_Events;
};
}
