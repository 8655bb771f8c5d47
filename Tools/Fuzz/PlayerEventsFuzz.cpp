// The player's events file of any bytes: refused with a message, or events in frame order whose
// numbers all lie in the ranges the window takes.
#include "Classes/PlayerEvents.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto events = ParsePlayerEvents(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!events)
    {
        if (error.empty())
            abort();
        return 0;
    }
    int64_t frame = 0;
    for (const PlayerEvent& event : *events)
    {
        if (event.frame < frame)
            abort();
        frame = event.frame;
        switch (event.kind)
        {
        case PlayerEvent::kResize:
            if (event.x < 1 || event.y < 1 || event.x > kPlayerWindowSideMax || event.y > kPlayerWindowSideMax)
                abort();
            break;
        case PlayerEvent::kWheel:
            if (event.x == 0 || event.x < -100 || event.x > 100)
                abort();
            break;
        case PlayerEvent::kShot:
            if (event.path.empty())
                abort();
            break;
        default:
            if (std::abs(event.x) > kPlayerPointMax || std::abs(event.y) > kPlayerPointMax)
                abort();
        }
    }
    return 0;
}
