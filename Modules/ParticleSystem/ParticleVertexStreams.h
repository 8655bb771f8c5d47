#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class ParticleData;
struct ParticleRendererSettings;
struct ParticleRenderConstants;
struct ParticleScratchArrays;
class MeshVertexFormat;

// What a particle vertex can carry; 45 ends a list.
enum ParticleVertexStream : uint8_t
{
    kStreamPosition = 0,
    kStreamNormal = 1,
    kStreamTangent = 2,
    kStreamColor = 3,
    kStreamUV0 = 4,
    kStreamUV1 = 5,
    kStreamUV2 = 6,
    kStreamUV3 = 7,
    kStreamAnimBlend = 8,
    kStreamAnimFrame = 9,
    kStreamCenter = 10,
    kStreamVertexIndex = 11,
    kStreamSizeX = 12,
    kStreamSizeXY = 13,
    kStreamSizeXYZ = 14,
    kStreamRotation = 15,
    kStreamRotation3D = 16,
    kStreamRotationSpeed = 17,
    kStreamRotationSpeed3D = 18,
    kStreamVelocity = 19,
    kStreamSpeed = 20,
    kStreamNormalizedAge = 21,
    kStreamInverseStartLifetime = 22,
    kStreamStableRandomX = 23,
    kStreamStableRandomXY = 24,
    kStreamStableRandomXYZ = 25,
    kStreamStableRandomXYZW = 26,
    kStreamVaryingRandomX = 27,
    kStreamVaryingRandomXY = 28,
    kStreamVaryingRandomXYZ = 29,
    kStreamVaryingRandomXYZW = 30,
    kStreamCustomData1X = 31,
    kStreamCustomData1XY = 32,
    kStreamCustomData1XYZ = 33,
    kStreamCustomData1XYZW = 34,
    kStreamCustomData2X = 35,
    kStreamCustomData2XY = 36,
    kStreamCustomData2XYZ = 37,
    kStreamCustomData2XYZW = 38,
    kStreamNoiseAX = 39,
    kStreamNoiseAXY = 40,
    kStreamNoiseAXYZ = 41,
    kStreamNoiseBX = 42,
    kStreamNoiseBXY = 43,
    kStreamNoiseBXYZ = 44,
    kStreamListEnd = 45,
};

// Floats of a stream kind (the colour counts as one 4-byte word); 0 for invalid values.
int ParticleStreamFloats(int stream);

// A number in [0, 1] from a 32-bit seed, one xorshift-128 step.
float ParticleRandomHash(uint32_t x);

// Builds the active stream list, the strides, the channel layout, the noise flags and the
// layout key unless the key is already set.
void BuildParticleVertexFormat(ParticleRendererSettings& settings, int meshUVSets = 0, bool meshNormals = false, bool meshTangents = false,
    int32_t contextInstanceID = 0);
// The shared vertex format of the settings' channel layout (main thread).
MeshVertexFormat* GetParticleVertexFormat(const ParticleRendererSettings& settings);

// Fills the per-particle custom blocks of every particle and the slot table of the writer-filled
// streams.
void WriteCustomStreams(const uint8_t* streamList, uint8_t* dest, uint32_t stride, bool rotation3D, const ParticleRenderConstants& constants,
    const ParticleData& particles, const ParticleScratchArrays& scratch, uint8_t* slotTable[45]);

// The writers' per-particle blocks: on the stack while they fit, else on the heap, so that the
// common small systems allocate nothing.
class CustomStreamStaging
{
public:
    static constexpr size_t kStackBytes = 1984;
    // Room for bytes, 16-byte aligned; never null, since the slot table's entries mark the
    // channels a layout has by pointing into it.
    uint8_t* Reserve(size_t bytes)
    {
        if (bytes <= kStackBytes)
            return m_Stack;
        m_Heap.reset(new uint8_t[bytes]);
        return m_Heap.get();
    }
    bool OnStack(const uint8_t* block) const { return block == m_Stack; }

private:
    alignas(16) uint8_t m_Stack[kStackBytes];
    std::unique_ptr<uint8_t[]> m_Heap;
};
