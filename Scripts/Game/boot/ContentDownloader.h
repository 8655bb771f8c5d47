#pragma once

#include <cstdint>

#include "Scripts/Game/common/TypedEvent.h"

// What the boot watches of the content downloader: its two flags and its progress event.
namespace Cobblecart
{
// Nothing of the default data set downloads, so the downloader reports itself finished unless
// a download says otherwise.
class ContentDownloader
{
public:
    // Done and total amounts, then the first and the second count.
    using ProgressHandler = void (*)(System::Object* target, double done, double total, std::int32_t firstCount, std::int32_t secondCount);

    static bool get_IsRunning() { return s_Running; }
    static bool get_IsFinished() { return s_Finished; }
    static void SetState(bool running, bool finished)
    {
        s_Running = running;
        s_Finished = finished;
    }
    static void add_Progress(System::Object* target, ProgressHandler handler);
    static void remove_Progress(System::Object* target, ProgressHandler handler);
    static std::int32_t get_ProgressHandlerCount() { return s_Progress.Count(); }
    static void RaiseProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount);

private:
    static inline bool s_Running = false;
    static inline bool s_Finished = true;
    static inline HandlerList<double, double, std::int32_t, std::int32_t> s_Progress;
};
}
