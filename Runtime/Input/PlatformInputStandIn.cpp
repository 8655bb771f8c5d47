/*
 * Holds one frame's touch records and the screen height in file-level variables, which the setters
 * replace and the getters read back without locking.
 */
#include "Runtime/Input/PlatformInputStandIn.h"

#include <algorithm>

namespace
{
    Touch s_Touches[kMaxTouchRecords];
    int s_TouchCount = 0;
    int s_ScreenHeight = 0;
}

int GetActiveTouchCount()
{
    int n = 0;
    for (int i = 0; i < s_TouchCount; ++i)
    {
        const Touch& t = s_Touches[i];
        if (t.phase != Touch::kEnded && t.phase != Touch::kCanceled && t.type != Touch::kIndirect)
            ++n;
    }
    return n;
}

int GetTouchRecordCount()
{
    return s_TouchCount;
}

bool GetTouchRecord(int index, Touch& out)
{
    if (index < 0 || index >= s_TouchCount)
        return false;
    out = s_Touches[index];
    return true;
}

void SetTouchRecords(const Touch* touches, int count)
{
    // A count of 200 becomes 128 and a negative one 0. Slots past the new count keep old records,
    // which the getters' bounds hide.
    s_TouchCount = std::clamp(count, 0, static_cast<int>(kMaxTouchRecords));
    std::copy(touches, touches + s_TouchCount, s_Touches);
}

int GetScreenHeight()
{
    return s_ScreenHeight;
}

void SetScreenHeight(int height)
{
    s_ScreenHeight = height;
}
