#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Mesh;
struct MeshSharedData;
class ParticleBuffer;
struct ParticleRenderConstants;
struct ParticleRendererSettings;
struct ParticleScratchArrays;
class UVModule;
struct ParticleSystemModuleBlock;

// One mesh a mesh particle may take: its vertices in the default particle layout's channels and
// its triangles, either the mesh's own index buffer or, for a strip, a converted list.
// A counted reference to a mesh's shared data: a mesh changed or destroyed while a geometry job
// writes its copies stays readable to the job.
class HeldMeshData
{
public:
    HeldMeshData() = default;
    explicit HeldMeshData(MeshSharedData* acquired)
        : m_Data(acquired) {}
    HeldMeshData(const HeldMeshData& other);
    HeldMeshData(HeldMeshData&& other) noexcept
        : m_Data(other.m_Data) { other.m_Data = nullptr; }
    HeldMeshData& operator=(const HeldMeshData& other);
    HeldMeshData& operator=(HeldMeshData&& other) noexcept;
    ~HeldMeshData() { Release(); }
    void Release();
    const MeshSharedData* Get() const { return m_Data; }

private:
    MeshSharedData* m_Data = nullptr;
};

struct ParticleMeshEntry
{
    HeldMeshData sharedMesh;
    uint32_t vertexCount = 0;
    // 1 when the indices are 32-bit.
    int indexFormat = 0;
    uint32_t indexCount = 0;
    const void* indexData = nullptr;
    // A strip's triangles as a list (32-bit); empty when the mesh's own indices are used.
    std::vector<uint32_t> converted;
};

// The meshes of a render-mode-4 renderer and what this frame's particles take of vertices and
// indices.
struct ParticleMeshDrawInfo
{
    int meshCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // 1 when the system's indices are written as 32-bit values.
    int uses32BitIndices = 0;
    ParticleMeshEntry meshes[4];
};

// The most vertices one renderer's mesh particles take with 16-bit and with 32-bit indices.
inline constexpr uint32_t kMeshParticleVertexLimit = 65535;
inline constexpr uint32_t kMeshParticleVertexLimit32 = 4294967295u;

// Whether the renderer's vertex layout is one the mesh writer fills: a custom list, or the default
// one of position, normal, colour, the texture-coordinate sets and tangent.
bool MeshParticleLayoutSupported(const ParticleRendererSettings& settings);
// The mesh of a particle among several, the same every frame for its seed.
int MeshChoice(uint32_t randomSeed, int meshCount);
// Fills the meshes and totals on the main thread; the particles past the vertex limit are
// dropped with a warning, and a system none of whose particles fits has totals of 0. False when
// 32-bit indices are needed and the platform has only 16-bit ones. triangleLists (four, or
// null) are the renderer's converted strips, one per cached mesh.
bool PrepareMeshParticleDraw(const ParticleRendererSettings& settings, const dynamic_array<uint32_t>* triangleLists, const ParticleBuffer& particles,
    ParticleMeshDrawInfo& out, int32_t context);
// Copies the whole triangles among the first count indices with base added (truncated in the
// 16-bit forms); the one or two trailing slots of a count not a multiple of three get base, a
// degenerate vertex. Returns dest + count.
uint32_t* CopyIndicesWithBase(uint32_t* dest, const uint32_t* source, uint32_t count, uint32_t base);
uint16_t* CopyIndicesWithBase(uint16_t* dest, const uint32_t* source, uint32_t count, uint32_t base);
uint32_t* CopyIndicesWithBase(uint32_t* dest, const uint16_t* source, uint32_t count, uint32_t base);
uint16_t* CopyIndicesWithBase(uint16_t* dest, const uint16_t* source, uint32_t count, uint32_t base);
// Lets go of the meshes' shared data (the geometry job, once it has written the copies).
void ReleaseMeshParticleDraw(ParticleMeshDrawInfo& draw);
// Writes one copy of the first mesh per particle in the renderer's layout and the meshes' triangles
// with each copy's vertex base, in drawing order, up to the totals of the preparation; texture
// coordinates are mapped into the particle's texture-sheet frame when the sheet animates them.
// The indices are 32-bit when the draw's flag says so, else 16-bit. With the shape module's
// align-to-direction on, 3D rotations turn the other way.
void WriteMeshParticles(const ParticleMeshDrawInfo& meshDraw, const ParticleRenderConstants& constants, const ParticleRendererSettings& settings,
    const UVModule& uv, const ParticleBuffer& particles, const ParticleScratchArrays& scratch, uint8_t* vertexDest, void* indexDest,
    const ParticleSystemModuleBlock* modules = nullptr);
// The same with two to four meshes: each particle draws the mesh its random seed picks.
void WriteMeshParticlesMulti(const ParticleMeshDrawInfo& meshDraw, const ParticleRenderConstants& constants, const ParticleRendererSettings& settings,
    const UVModule& uv, const ParticleBuffer& particles, const ParticleScratchArrays& scratch, uint8_t* vertexDest, void* indexDest,
    const ParticleSystemModuleBlock* modules = nullptr);
