#pragma once

#include "Scripts/Engine/math/MathTypes.h"

#include <vector>

// The pointer as the game's screens read it, once per frame: the primary button or touch,
// the secondary mouse button and the screen position in pixels (origin bottom left). Where the
// record comes from is a seam: by default the engine's input (the first touch, else the mouse),
// or a provider a test installs.
namespace Cobblecart
{
struct PointerRecord
{
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
    bool held = false;
    bool secondaryPressed = false;
    bool secondaryReleased = false;
    bool secondaryHeld = false;
    bool overGui = false; // a widget of the interface lies under the position
    int touchCount = 0;
    ZizavEngine::Vector3 position {0, 0, 0};
    float screenWidth = 0;
    float screenHeight = 0;
};

using PointerProvider = PointerRecord (*)();

// Null restores the engine's input.
void SetPointerProvider(PointerProvider provider);
PointerProvider GetPointerProvider();
// Whether the record comes from the engine's input (no test provider installed).
bool UsesEngineInput();
// The record of the current frame; every reader in a frame sees the same one.
const PointerRecord& GetPointerInput();
// Every contact that came down this frame, as a record each: with the engine's input each
// finger that began (the record above shows only the first), else the record when pressed.
std::vector<PointerRecord> GetBeganContacts();
}
