#include "Modules/IMGUI/GUIState.h"

#include "Runtime/Nubo/NuboBehaviour.h"

namespace IMGUI
{
SharedGUIState& GetSharedGUIState()
{
    static SharedGUIState s_Shared;
    return s_Shared;
}

int32_t GetControlID(DisplayGUIState& state, int32_t hint)
{
    SharedGUIState& shared = GetSharedGUIState();
    NuboGUIState* list = state.currentIDList;
    if (list == nullptr)
        return shared.nextControlID++;
    if (state.currentEvent.type == InputEventRecord::kUsed)
        return -1;
    const int32_t count = static_cast<int32_t>(list->entries.size());
    for (int32_t i = list->position; i < count; ++i)
    {
        if (list->entries[i].hint != hint)
            continue;
        list->position = i + 1;
        if (list->entries[i].id != 0)
            return list->entries[i].id;
        break;
    }
    const int32_t id = shared.nextControlID++;
    list->entries.push_back({hint, id});
    list->position = static_cast<int32_t>(list->entries.size());
    return id;
}

void BeginGUIPass(DisplayGUIState& state, NuboGUIState& idList)
{
    state.currentIDList = &idList;
    idList.position = 0;
    ++state.onGUIDepth;
}

void EndGUIPass(DisplayGUIState& state)
{
    state.currentIDList = nullptr;
    --state.onGUIDepth;
}
}
