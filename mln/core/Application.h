#pragma once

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
};

} // namespace mln
