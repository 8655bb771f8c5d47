#pragma once

#include <cstdint>

// What a particle vertex can carry, one byte each in a stream list; StreamListEnd ends a list
// and any larger value is invalid.
enum class ParticleVertexStream : uint8_t
{
    Position = 0,
    Normal = 1,
    Tangent = 2,
    Color = 3,
    UV0 = 4,
    UV1 = 5,
    UV2 = 6,
    UV3 = 7,
    AnimBlend = 8,
    AnimFrame = 9,
    Center = 10,
    VertexIndex = 11,
    SizeX = 12,
    SizeXY = 13,
    SizeXYZ = 14,
    Rotation = 15,
    Rotation3D = 16,
    RotationSpeed = 17,
    RotationSpeed3D = 18,
    Velocity = 19,
    Speed = 20,
    NormalizedAge = 21,
    InverseStartLifetime = 22,
    StableRandomX = 23,
    StableRandomXY = 24,
    StableRandomXYZ = 25,
    StableRandomXYZW = 26,
    VaryingRandomX = 27,
    VaryingRandomXY = 28,
    VaryingRandomXYZ = 29,
    VaryingRandomXYZW = 30,
    CustomData1X = 31,
    CustomData1XY = 32,
    CustomData1XYZ = 33,
    CustomData1XYZW = 34,
    CustomData2X = 35,
    CustomData2XY = 36,
    CustomData2XYZ = 37,
    CustomData2XYZW = 38,
    NoiseAX = 39,
    NoiseAXY = 40,
    NoiseAXYZ = 41,
    NoiseBX = 42,
    NoiseBXY = 43,
    NoiseBXYZ = 44,
    StreamListEnd = 45,
};

// The byte a stream list stores for a kind.
constexpr uint8_t StreamByte(ParticleVertexStream stream)
{
    return static_cast<uint8_t>(stream);
}

// Stream list storage: room for this many entries, then the terminator.
inline constexpr int kParticleMaxVertexStreams = StreamByte(ParticleVertexStream::StreamListEnd);
