#pragma once

// The scripted pointer of the game's start-up tests, and the screen points of the level's
// build view under it.

#include "Content/Manifest.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/PointerInput.h"

namespace PointerTesting
{
inline constexpr float kScreenWidth = 1024.0f;
inline constexpr float kScreenHeight = 768.0f;

// Each frame the provider hands out the state the test set.
inline Cobblecart::PointerRecord s_Pointer;

inline Cobblecart::PointerRecord ScriptedPointer()
{
    Cobblecart::PointerRecord record = s_Pointer;
    record.screenWidth = kScreenWidth;
    record.screenHeight = kScreenHeight;
    // Presses and releases last one frame.
    s_Pointer.pressed = false;
    s_Pointer.released = false;
    s_Pointer.secondaryPressed = false;
    return record;
}

// The screen point of a world point in the level's build view.
inline ZizavEngine::Vector3 ScreenOf(float x, float y)
{
    namespace Level = Manifest::Level;
    const float unitsPerPixel = 2.0f * Level::kViewHalfHeight / kScreenHeight;
    return ZizavEngine::Vector3 {kScreenWidth * 0.5f + (x - Level::kViewCenter[0]) / unitsPerPixel,
        kScreenHeight * 0.5f + (y - Level::kViewCenter[1]) / unitsPerPixel, 0.0f};
}

inline ZizavEngine::Vector3 ScreenOfCell(int x, int y)
{
    return ScreenOf(Manifest::Level::kContraptionOrigin[0] + static_cast<float>(x), Manifest::Level::kContraptionOrigin[1] + static_cast<float>(y));
}

inline ZizavEngine::Vector3 ScreenOfSlot(int index)
{
    return ScreenOf(Manifest::Level::kTrayOrigin[0] + Manifest::Level::kTraySpacing * static_cast<float>(index), Manifest::Level::kTrayOrigin[1]);
}
}
