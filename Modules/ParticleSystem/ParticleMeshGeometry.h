#pragma once

#include <cstdint>
#include <vector>

class Mesh;
class ParticleData;
struct ParticleRenderConstants;
struct ParticleRendererSettings;
struct ParticleScratchArrays;
class UVModule;

// One mesh a mesh particle may take: its vertices in the default particle layout's channels and
// its triangles.
struct ParticleMeshEntry
{
    const Mesh* mesh = nullptr;
    uint32_t vertexCount = 0;
    std::vector<uint32_t> triangles;
};

// The meshes of a render-mode-4 renderer and what this frame's particles take of vertices and
// 16-bit indices.
struct ParticleMeshDrawInfo
{
    int meshCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    ParticleMeshEntry meshes[4];
};

// The most vertices one renderer's mesh particles take: their indices are 16-bit.
inline constexpr uint32_t kMeshParticleVertexLimit = 65535;

// Whether the renderer's vertex layout is one the mesh writer fills: a custom list, or the default
// one of position, normal, colour, the texture-coordinate sets and tangent.
bool MeshParticleLayoutSupported(const ParticleRendererSettings& settings);
// The mesh of a particle among several, the same every frame for its seed.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);
// Fills the meshes and totals on the main thread; the particles past the vertex limit are
// dropped with a warning. False when nothing is drawn.
bool PrepareMeshParticleDraw(const ParticleRendererSettings& settings, const ParticleData& particles, ParticleMeshDrawInfo& out, int32_t context);
// Writes one copy of its mesh per particle in the renderer's layout and the meshes' triangles
// with each copy's vertex base, in drawing order, up to the totals of the preparation; texture
// coordinates are mapped into the particle's texture-sheet frame when the sheet animates them.
void WriteMeshParticles(const ParticleMeshDrawInfo& draw, const ParticleRenderConstants& constants, const ParticleRendererSettings& settings,
    const UVModule& uv, const ParticleData& particles, const ParticleScratchArrays& scratch, uint8_t* vertexDest, uint16_t* indexDest);
