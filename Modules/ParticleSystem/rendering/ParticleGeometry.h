#pragma once

#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cmath>
#include <cstdint>

struct ParticleSystemModuleBlock;

class ParticleBuffer;
class ParticleSystem;
struct UVModule;

// Per-system, per-camera values every particle writer reads.
struct ParticleRenderConstants
{
    Matrix4x4f cameraMatrix = Matrix4x4f::identity;
    Matrix4x4f viewBasis = Matrix4x4f::identity;
    Matrix4x4f simulationToWorld = Matrix4x4f::identity;
    Matrix4x4f simulationToCamera = Matrix4x4f::identity;
    Matrix4x4f localBasis = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f(0, 0, 0);
    // Bits 0-11 tilesX, 12-23 tilesY, 24-29 the wanted UV sets, 30 animation frames present,
    // 31 flips on.
    uint32_t sheetInfo = 1u | (1u << 12);
    float depthPlane[4] = {0, 0, 0, 0};
    float minSizeSlope = 0.0f, maxSizeSlope = 0.0f, minSizeOffset = 0.0f, maxSizeOffset = 0.0f;
    float frameCount = 1.0f;
    float inverseTilesX = 1.0f, inverseTilesY = 1.0f;
    Vector3f billboardLeftAxis = Vector3f(0, 0, 0);
    Vector3f billboardUpAxis = Vector3f(0, 0, 0);
    float normalBend = 0.0f;
    Vector3f baseNormal = Vector3f(0, 0, 0);
    Vector3f axisScale = Vector3f(1, 1, 1);
};

struct ParticleSortEntry
{
    uint32_t index;
    float key;
};
static_assert(sizeof(ParticleSortEntry) == 8);

// Per-job arrays, sized for the particle count rounded up to four.
struct ParticleScratchArrays
{
    uint32_t* colors = nullptr;
    float* animationFrames = nullptr;
    ParticleSortEntry* sortedEntries = nullptr;
};

void AllocateParticleScratch(ParticleScratchArrays& scratch, uint32_t particleCount, bool animationInUse, bool sorting);
void FreeParticleScratch(ParticleScratchArrays& scratch);

// What the render loop tells the preparation of the camera.
struct ParticleCameraData
{
    bool orthographic = false;
    // The projection's vertical focal factor (cotangent of half the field of view).
    float projectionFactor = 1.0f;
    Matrix4x4f depthMatrix = Matrix4x4f::identity;
    Vector3f velocity = Vector3f(0, 0, 0);
    // World units per size unit: 2 (a size of 1 fills the view's height) in perspective, the
    // view's height in orthographic projection.
    float sizeFactor = 2.0f;
};

// Fills the entries in drawing order for the sort mode (1 distance, 2 oldest in front,
// 3 youngest in front), padded to a multiple of four with the last entry.
void SortParticles(const Matrix4x4f& simulationToCamera, const Matrix4x4f& cameraToSimulation, const ParticleBuffer& particles, int sortMode,
    ParticleSortEntry* entries);

// Cosine of y turns, by polynomial; inline, as the writers call it for every particle.
inline float CosTurns(float y)
{
    const float magic = std::copysign(8388608.0f, y);
    const float r = (y + magic) - magic;
    const float f = y - r;
    const float t = 0.25f - std::fabs(f);
    const float t2 = t * t;
    return t * (6.283185f + t2 * (-41.34166f + t2 * (81.60182f + t2 * (-76.56862f + t2 * 39.65703f))));
}

// The texture corners of quad corners 0-3 for one particle's random flip.
void ParticleFlipCorners(uint32_t seed, float flipU, float flipV, int cornerIndex[4]);
// The (u, v) of texture corners 0-3 of the frame (first set) and the next frame (second set).
void ComputeSheetUVs(const ParticleRenderConstants& constants, float framePosition, uint32_t mask, const UVModule& uv, bool secondSetNotNeeded,
    float uv0[4][2], float uv1[4][2]);

// The renderer's settings as one job draws with them.
void CopyParticleRendererSettings(ParticleRendererSettings& settings, const ParticleSystemRenderer& renderer);
// The camera and simulation matrices of one job, from the view and the simulation space.
void SetupRenderMatrices(ParticleRenderConstants& constants, const Matrix4x4f& viewMatrix, const Matrix4x4f& simulationToWorld, const Matrix4x4f& localBasis);
// Settings and matrices of one job, on the main thread; a shape module that aligns particles to
// their direction makes the job use the system's axes.
void SetupParticleJobRecord(const ParticleSystemRenderer& renderer, ParticleSystem& system, const ParticleCameraData& camera,
    const Matrix4x4f& viewMatrix, ParticleRenderConstants& constants, ParticleRendererSettings& settings);
// The part that needs the particles: sort, colours, frames, sheet and normal constants.
// The colours are the particles' own, tinted by the colour-over-lifetime and colour-by-speed
// modules of the given block when they are enabled.
void ComputeParticleRenderConstants(const UVModule& uv, ParticleScratchArrays& scratch, const ParticleBuffer& particles,
    ParticleRenderConstants& constants, const ParticleRendererSettings& settings, const ParticleSystemModuleBlock* modules = nullptr);

// Whether the render mode and alignment have a billboard writer here.
bool HasParticleBillboardWriter(const ParticleRendererSettings& settings);
// Writes 4 x roundup4(count) vertices of the billboard geometry into dest; false when the render
// mode or alignment has no writer here.
bool WriteParticleBillboards(uint8_t* dest, const ParticleRenderConstants& constants, const ParticleRendererSettings& settings, const UVModule& uv,
    const ParticleBuffer& particles, const ParticleScratchArrays& scratch);
// The shared quad indices: 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3.
void WriteParticleQuadIndices(uint16_t* dest, uint32_t indexCount);

// Once per camera: schedules the geometry jobs of the visible particle renderers into one
// chunk of the dynamic buffer and leaves the chunk and offsets in each renderer.
void PrepareParticleGeometry(ParticleSystemRenderer* const* renderers, int count, const ParticleCameraData& camera, const Matrix4x4f& viewMatrix);
// Writes the geometry on the main thread instead of the job queue (tests compare the two).
void SetParticleGeometryOnMainThread(bool mainThread);
