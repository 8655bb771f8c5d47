#pragma once

#include <cstdint>

// What a script reads of a layer's current or next state; the layout of the script's
// `AnimatorStateInfo` (nine 32-bit words).
struct AnimatorStateInfo
{
    int32_t shortNameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 0;
    float speedMultiplier = 0;
    int32_t tagHash = 0;
    int32_t loop = 0;
};

// What a script reads of one clip a layer plays (the script's `AnimatorClipInfo`).
struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0;
};
