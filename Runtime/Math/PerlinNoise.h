#pragma once

// Two-dimensional improved gradient noise, mirrored about both axes; the raw value, unscaled
// (0 at every point with whole-number coordinates).
float PerlinNoise2D(float x, float y);
