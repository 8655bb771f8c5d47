#pragma once

#include "Modules/ParticleSystem/rendering/ParticleVertexStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ParticleBuffer;
struct ParticleRendererSettings;
struct ParticleRenderConstants;
struct ParticleScratchArrays;

// A number in [0, 1] from a 32-bit seed, one xorshift-128 step.
float ParticleRandomHash(uint32_t x);

// Builds the active stream list, the strides, the channel layout with its shared vertex format,
// the noise flags and the layout key unless the key is already set (main thread).
void BuildParticleVertexFormat(ParticleRendererSettings& settings, int meshUVSets = 0, bool meshNormals = false, bool meshTangents = false,
    int32_t contextInstanceID = 0);

// Fills the per-particle custom blocks of every particle and the slot table of the writer-filled
// streams.
void WriteCustomStreams(const uint8_t* streamList, uint8_t* dest, uint32_t stride, bool rotation3D, const ParticleRenderConstants& constants,
    const ParticleBuffer& particles, const ParticleScratchArrays& scratch, uint8_t* slotTable[45]);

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
