#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class InitialModule;
class ParticleBuffer;
class TrailModule;
struct ParticleSystemModuleBlock;

// What one renderer's trail job reads: the particles, the trail module and the matrices of the
// camera pass.
struct TrailJobRecord
{
    const ParticleBuffer* particles = nullptr;
    const TrailModule* trail = nullptr;
    // The colour modules that tint the particles' colours a trail inherits; none leaves them.
    const ParticleSystemModuleBlock* modules = nullptr;
    // Takes the trail points into camera space (world points when they were stored in world
    // space, else simulation points).
    Matrix4x4f trailToCamera = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f systemLocalToWorld = Matrix4x4f::identity;
    Vector3f emitterScale = Vector3f(1, 1, 1);
    // The upper end of the start size, for ribbons whose width follows the size.
    float startSizeFactor = 1.0f;
    bool isMeshMode = false;
    bool pointsNeedTransform = false;
};

// Vertices the trails of the particles take: 2 (K + 1) + 2 per particle with K >= 1 stored points,
// or for ribbons 2 (n + lanes), twice that when ribbons split by sub-emitter parent.
uint32_t TrailVertexBudget(const TrailModule& trail, const ParticleBuffer& particles);
// The size factor of a ribbon whose width follows the size: the upper end of the start size's
// range, with 3D sizes the geometric mean of the x and y ends (of x, y and z for mesh particles).
float RibbonStartSizeFactor(const InitialModule& initial, bool uses3DSize, bool meshMode);
// 24 bytes a vertex, 52 with lighting data.
uint32_t TrailVertexStride(const TrailModule& trail);
// Writes the trails as one camera-facing triangle strip of exactly `vertexCount` vertices.
void WriteParticleTrails(uint8_t* dest, uint32_t vertexCount, const TrailJobRecord& record);
