#pragma once

#include <cstdint>

#include <map>
#include <string>

namespace mln
{

class TesselLogger;

// The game's handle on the SDK as a whole; all its operations are static.
class Application
{
public:
    using LogCallback = void (*)(const char* line);

    // The base addresses of the maker's production, staging and development services: settings
    // of the deployment (empty until it sets them, so an unset build stays offline).
    static inline std::string SERVER_PRODUCTION;
    static inline std::string SERVER_STAGING;
    static inline std::string SERVER_DEVELOPMENT;

    // Routes the SDK's log lines to `callback` (null silences them). The client logger is
    // created and registered on the first call and stays registered.
    static void setLogger(LogCallback callback);

    static LogCallback logCallback();

    // One frame of the SDK: every due callback runs here, on the calling (main) thread, with
    // the time since the last update or activate, clamped to 0..0.2 seconds.
    static void update();
    static void activate();
    // The pre-suspend handlers all run before any suspend handler.
    static void suspend();
    static void destroy();

    // A listener copying the SDK's log to the system log.
    static void enableInternalLogger();
    static void disableInternalLogger();
    static bool isInternalLoggerEnabled();

    // Starts the outside analytics package through its wrapper class "FlurrySdk"; logs an
    // error when the package is missing.
    static void startFlurrySession(const std::string key);

    // A log priority (1 ERROR, 2 WARNING, 3 INFO, 4 DEBUG, ...).
    using LogLevel = int32_t;

    // Once, on the main thread, before any service: builds the cipher tables and points the
    // storage roots at the platform's folders (the strings are carried along, not read).
    static void initialize(const std::string& first, const std::string& second);
    static void initializeWithPath(const std::string& path);
    // Straight to the server logger while it is enabled; the log listeners never see it.
    static void logRemote(LogLevel level, const std::string& tag, const std::string& message);
    static void setRequestTimeout(int milliseconds);
    static void requestRatingsPrompt();
    static bool isRatingsPromptSupported();
    // Accepted and ignored.
    static void urlOpened(const std::string& url, const std::string& sourceApplication);
    static void overwriteServiceConfiguration(const std::string& service, const std::string& configuration,
        const std::map<std::string, std::string>& values);
};

} // namespace mln
