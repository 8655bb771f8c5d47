/*
 * Holds the single manager behind a file-local pointer, which is null before creation and after
 * destruction.
 */
#include "Runtime/GfxDevice/FrameTimingManager.h"

namespace
{
FrameTimingManager* s_FrameTimingManager = nullptr;
}

FrameTimingManager* CreateFrameTimingManager()
{
    if (s_FrameTimingManager == nullptr)
        s_FrameTimingManager = new FrameTimingManager();
    return s_FrameTimingManager;
}

void DestroyFrameTimingManager()
{
    delete s_FrameTimingManager;
    // Deleting null does nothing, so a second destroy is harmless.
    s_FrameTimingManager = nullptr;
}

FrameTimingManager* GetFrameTimingManager()
{
    return s_FrameTimingManager;
}
