/*
 * Keeps one process-wide list of progress handlers, which callers join and leave and through which
 * each progress report is sent.
 */
#include "Scripts/Game/boot/ContentDownloader.h"

namespace Cobblecart
{
// A handler is listed once, however often it is added.
void ContentDownloader::add_Progress(System::Object* target, ProgressHandler handler)
{
    if (!s_Progress.Contains(target, handler))
        s_Progress.Add(target, handler);
}

// Adds are not counted: after two adds of the same pair, one remove undoes both.
void ContentDownloader::remove_Progress(System::Object* target, ProgressHandler handler)
{
    s_Progress.Remove(target, handler);
}

void ContentDownloader::RaiseProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount)
{
    s_Progress.Send(done, total, firstCount, secondCount);
}
}
