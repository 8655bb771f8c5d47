#include "Runtime/Player/PlayerLoopCallbacks.h"

PlayerLoopCallbacks gPlayerLoopCallbacks = {};

namespace
{
bool s_IsPlayingThisFrame = false;
}

bool IsPlayingThisFrame()
{
    return s_IsPlayingThisFrame;
}

void SetPlayingThisFrame(bool playing)
{
    s_IsPlayingThisFrame = playing;
}
