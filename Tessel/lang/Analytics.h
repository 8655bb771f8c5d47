#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace lang::analytics
{

struct Event
{
    int64_t timestamp = 0; // milliseconds since 1970-01-01 UTC, same clock as log events
    std::string name;
    std::map<std::string, std::string> parameters;
};

class Listener
{
public:
    virtual void onAnalyticsEvent(const Event& event) = 0;
    // Offered for common parameters; log() does not call it.
    virtual void onAnalyticsCommonParameters(const Event& event) { (void)event; }
    virtual ~Listener() = default;
};

// Hands the event to every listener on the calling thread; builds nothing without listeners.
void log(const std::string& name, const std::map<std::string, std::string>& parameters);

void addListener(Listener* listener);
void removeListener(Listener* listener);

} // namespace lang::analytics
