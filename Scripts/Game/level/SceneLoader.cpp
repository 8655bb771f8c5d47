#include "Scripts/Game/level/SceneLoader.h"

namespace Cobblecart
{
void SceneLoader::set_IsReady(bool ready)
{
    const bool became = ready && !s_Ready;
    s_Ready = ready;
    if (!became)
        return;
    // A handler may remove itself (or others) while it runs: walk a copy.
    System::Object* targets[kCapacity];
    ReadyHandler handlers[kCapacity];
    const std::int32_t count = s_Count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        targets[i] = s_Targets[i];
        handlers[i] = s_Handlers[i];
    }
    for (std::int32_t i = 0; i < count; ++i)
        handlers[i](targets[i]);
}

void SceneLoader::add_Ready(System::Object* target, ReadyHandler handler)
{
    if (handler == nullptr || s_Count >= kCapacity)
        return;
    s_Targets[s_Count] = target;
    s_Handlers[s_Count] = handler;
    ++s_Count;
}

void SceneLoader::remove_Ready(System::Object* target, ReadyHandler handler)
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
}
