#pragma once

#include <cstdint>

// What an evaluation passes down a graph. The traversal gives every playable its own copy,
// with the weights, speeds and play states it inherits from its parents.
struct PlayableFrameData
{
    enum EvaluationType : int32_t
    {
        kStageUpdate = 0,
        kGraphStart = 1,
        kGraphStop = 2,
        kImmediate = 3,
        kDestroy = 4,
    };
    enum InheritedPlayState : int32_t
    {
        kInheritedPlaying = 1,
        kInheritedDelayed = 2,
    };

    uint64_t frameID = 0;
    double deltaTime = 0;
    double topPlayableTime = 0;
    float unit = 1.0f;
    uint64_t clockPosition = 0;
    uint32_t sampleRate = 0;
    uint32_t reserved[2] = {0, 0};
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    double effectiveParentDelay = 0;
    float effectiveParentSpeed = 1.0f;
    int32_t inheritedPlayState = kInheritedPlaying;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = 1;
    int32_t evaluationType = kStageUpdate;
    int32_t inJob = 0;
};
