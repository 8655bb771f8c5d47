#pragma once

#include <string>

namespace mln
{

class TesselLogger;

// The game's handle on the SDK as a whole; all its operations are static.
class Application
{
public:
    using LogCallback = void (*)(const char* line);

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
};

} // namespace mln
