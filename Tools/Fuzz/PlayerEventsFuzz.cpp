// The player's events file of any bytes: refused with a message, or events in stretch order, in
// frame order within a stretch with its scene line last, whose numbers all lie in the ranges the
// window takes.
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
    // Frames count afresh after each scene line, and a scene line may name an earlier frame than
    // the events before it in its stretch.
    int64_t frame = 0;
    int stretch = 0;
    bool closed = false;
    for (const PlayerEvent& event : *events)
    {
        if (event.stretch != stretch)
        {
            if (event.stretch != stretch + 1 || !closed)
                abort();
            stretch = event.stretch;
            frame = 0;
            closed = false;
        }
        else if (closed)
            abort();
        if (event.kind == PlayerEvent::kScene)
        {
            closed = true;
            if (event.path.empty())
                abort();
            continue;
        }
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
        case PlayerEvent::kKey:
        case PlayerEvent::kText:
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
