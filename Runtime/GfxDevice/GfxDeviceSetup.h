#pragma once

#include "Runtime/Misc/CallbackArray.h"

class GfxDevice;

// Creation and tear-down of the graphics device, and the threading mode it runs in.
enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeNonThreadedClient = 1,
    kGfxThreadingModeThreaded = 2,
    kGfxThreadingModeAutomatic = 6,
};

// "force-gfx-direct", "force-gfx-st", "force-gfx-mt" on the command line, the first one found
// wins; without any the requested mode stays.
void ParseGfxThreadingOptions();
int GetRequestedGfxThreadingMode();
void SetRequestedGfxThreadingMode(int mode);
// The mode in effect after GfxDeviceInit (kept apart from the device set-up, so readers of the
// mode need not link the back ends).
int GetGfxThreadingMode();
void SetGfxThreadingMode(int mode);

// The renderer code for a rendering API of the shell (2 gives 8, 3 gives 11, 4 gives 16, any
// other value 4).
int RendererForRenderingAPI(int api);

// Creates the device for the shell's selected rendering API, installs it, runs the
// graphics-initialized callbacks and tells the shell that graphics are ready; null, with no device installed and the threading mode restored,
// when no back end could be made.
GfxDevice* GfxDeviceInit();
// Destroys the current device; nothing when there is none.
void DestroyGfxDevice();
// Run by every device's destruction: what keeps the device's objects lets go of them.
CallbackArray& GetGfxDeviceCleanupCallbacks();
