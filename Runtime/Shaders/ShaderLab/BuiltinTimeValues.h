#pragma once

struct BuiltinShaderParamValues;

namespace ShaderLab
{
// Built-in vector indices of the time values.
enum BuiltinTimeVector
{
    kBuiltinVectorTime = 74,
    kBuiltinVectorSinTime = 75,
    kBuiltinVectorCosTime = 76,
    kBuiltinVectorPiTime = 77,
    kBuiltinVectorDeltaTime = 78,
};

// "_Time", "_SinTime", "_CosTime", "_PiTime" for the time t and "zizav_DeltaTime" for the
// frame's delta and smoothed delta (each kept within 0.005 to 0.2); marks the values changed.
void SetBuiltinTimeValues(BuiltinShaderParamValues& values, float t, float deltaTime, float smoothDeltaTime);
// The same in the current device from the time manager; t < 0 is the time since the scene
// loaded. Nothing without a device.
void SetBuiltinTimeValues(float t);
}
