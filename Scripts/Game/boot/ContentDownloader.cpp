#include "Scripts/Game/boot/ContentDownloader.h"

namespace Cobblecart
{
void ContentDownloader::add_Progress(System::Object* target, ProgressHandler handler)
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if (s_Targets[i] == target && s_Handlers[i] == handler)
            return;
    if (s_Count < kCapacity)
    {
        s_Targets[s_Count] = target;
        s_Handlers[s_Count++] = handler;
    }
}

void ContentDownloader::remove_Progress(System::Object* target, ProgressHandler handler)
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if (s_Targets[i] == target && s_Handlers[i] == handler)
        {
            for (std::int32_t j = i + 1; j < s_Count; ++j)
            {
                s_Targets[j - 1] = s_Targets[j];
                s_Handlers[j - 1] = s_Handlers[j];
            }
            --s_Count;
            s_Targets[s_Count] = nullptr;
            s_Handlers[s_Count] = nullptr;
            return;
        }
}

void ContentDownloader::RaiseProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount)
{
    // A handler may remove itself while it is told.
    System::Object* targets[kCapacity];
    ProgressHandler handlers[kCapacity];
    const std::int32_t count = s_Count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        targets[i] = s_Targets[i];
        handlers[i] = s_Handlers[i];
    }
    for (std::int32_t i = 0; i < count; ++i)
        handlers[i](targets[i], done, total, firstCount, secondCount);
}
}
