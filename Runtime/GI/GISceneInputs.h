#pragma once

#include "Runtime/Misc/Hash128.h"

#include <cstddef>

class RenderSettings;
struct ColorRGBAf;

// SpookyHash V2 of the bytes, seeded with and replacing the running 128-bit value.
void SpookyHashInto(Hash128& hash, const void* data, size_t size);
// The change hash of the scene's ambient settings; zero stands for no input.
Hash128 ComputeAmbientHash(const RenderSettings& settings);
// Six faces of size x size linear RGBA floats from the ambient settings: three colours, one
// colour, or a skybox without material as its sky colour. False without a buffer, and for a
// skybox material, which needs a rendered capture.
bool CaptureEnvironmentCube(const RenderSettings& settings, int size, float* buffer);
void FillEnvironmentWithColor(const ColorRGBAf& colour, int size, float* buffer);
