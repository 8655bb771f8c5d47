/*
 * Holds the zero-initialized callback table and two process-wide frame flags that the accessors
 * read and write directly, without locking; rendering starts out enabled, playing does not.
 */
#include "Runtime/Player/PlayerLoopCallbacks.h"

PlayerLoopCallbacks gPlayerLoopCallbacks = {};

namespace
{
bool s_IsPlayingThisFrame = false;
bool s_IsRenderingThisFrame = true;
}

bool IsPlayingThisFrame()
{
    return s_IsPlayingThisFrame;
}

void SetPlayingThisFrame(bool playing)
{
    s_IsPlayingThisFrame = playing;
}

bool IsRenderingThisFrame()
{
    return s_IsRenderingThisFrame;
}

void SetRenderingThisFrame(bool enabled)
{
    s_IsRenderingThisFrame = enabled;
}
