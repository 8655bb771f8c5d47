#pragma once

#include <cstddef>
#include <cstdint>

// The targets the replay program holds, each under its name (FuzzReplayTargets.cpp, which the
// build writes).
struct FuzzReplayTarget
{
    const char* name;
    int (*initialize)(int* argc, char*** argv);
    int (*testOneInput)(const uint8_t* data, size_t size);
};
extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const size_t kFuzzReplayTargetCount;
