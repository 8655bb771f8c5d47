#pragma once

#include "Runtime/Misc/Hash128.h"

#include <cstdint>

class Texture2D;

// What a camera's realtime GI overlay shows: one renderer's GI texture of one kind (1 albedo,
// 2 emission, 3 irradiance, 4 directionality, 7 input-lighting points). Nothing in this engine
// selects a renderer, so the overlay draws nothing unless one is set.
struct GIDebugViewSettings
{
    int32_t renderer = 0;
    int32_t textureKind = 3;
    Hash128 systemHash {};
    Hash128 shownKey {};
    Texture2D* shownTexture = nullptr;
    int32_t filterMode = 0;
    uint8_t cycling = 0;
    uint8_t cyclingBlocked = 0;
    int32_t selectedRenderer = 0;
    float cycleInterval = 2.0f;
    double nextCycleTime = 0.0;
};

bool HasGIDebugView();
GIDebugViewSettings& GetGIDebugView();
// The camera hook: only while playing, with the realtime GI manager and a renderer selected.
// Answers whether it got as far as a renderer to draw over.
bool DrawGIDebugView(GIDebugViewSettings& settings, bool playing, double now);
// The size of a system's texture of a kind; false for kinds without one or missing data.
bool GetRuntimeTextureSize(const Hash128& systemHash, int kind, int& width, int& height);
