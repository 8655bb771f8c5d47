#pragma once

#include "Runtime/Modules/InputEventRecord.h"

#include <cstdint>

struct NuboGUIState;

namespace IMGUI
{
// The GUI state of one display: the event being handled and the control ids of the script whose
// OnGUI runs.
struct DisplayGUIState
{
    InputEventRecord currentEvent;
    // Null between OnGUI calls.
    NuboGUIState* currentIDList = nullptr;
    // How many OnGUI calls are running.
    int32_t onGUIDepth = 0;
};

// What all displays share: the control id counter and the control that holds the pointer.
struct SharedGUIState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
};

SharedGUIState& GetSharedGUIState();

// The id of the next control asking with this hint: outside OnGUI a fresh number; while the
// event is used -1; else the id the same hint got at this place in earlier passes, or a new one,
// so a control keeps its id from event to event as long as the controls before it ask alike.
int32_t GetControlID(DisplayGUIState& state, int32_t hint);

// The script runs its OnGUI with this event on the display's state; the end forgets its ids.
void BeginGUIPass(DisplayGUIState& state, NuboGUIState& idList);
void EndGUIPass(DisplayGUIState& state);
}
