#include "Runtime/Player/PendingPlatformEvents.h"

#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/Player.h"

#include <cstdint>

namespace
{
uint8_t s_DisplaysChanged = 0;
uint8_t s_Paused = 0;
uint8_t s_Resumed = 0;
uint8_t s_KeyboardShow = 0;
PendingPlatformEventHandlers s_Handlers = {};
}

void QueueDisplaysChanged()
{
    s_DisplaysChanged = 1;
}

void QueuePauseTrue()
{
    if (!s_Resumed)
        s_Paused = 1;
}

void QueuePauseFalse()
{
    if (!s_Paused)
        s_Resumed = 1;
}

bool IsPauseTrueQueued()
{
    return s_Paused != 0;
}

bool IsPauseFalseQueued()
{
    return s_Resumed != 0;
}

void QueueKeyboardShow()
{
    s_KeyboardShow = 1;
}

void SetPendingPlatformEventHandlers(const PendingPlatformEventHandlers& handlers)
{
    s_Handlers = handlers;
}

void DeliverPendingPlatformEvents()
{
    if (s_DisplaysChanged)
    {
        s_DisplaysChanged = 0;
        if (s_Handlers.displaysChanged != nullptr)
            s_Handlers.displaysChanged();
    }
    if (s_Paused)
    {
        s_Paused = 0;
        SendMessageToAllGameObjects(kOnApplicationPause, &PlainTypes::Bool, 1);
    }
    if (s_Resumed)
    {
        s_Resumed = 0;
        SendMessageToAllGameObjects(kOnApplicationPause, &PlainTypes::Bool, 0);
    }
}

void ProcessPendingShellActions()
{
    if (!s_KeyboardShow)
        return;
    s_KeyboardShow = 0;
    if (s_Handlers.showKeyboard != nullptr)
        s_Handlers.showKeyboard();
}

void ResetPendingPlatformEvents()
{
    s_DisplaysChanged = s_Paused = s_Resumed = s_KeyboardShow = 0;
    s_Handlers = {};
}
