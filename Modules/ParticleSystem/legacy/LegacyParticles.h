#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The xorshift128 generator of the legacy particles; GetFloat reaches both 0 and 1.
struct LegacyRand
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    explicit LegacyRand(uint32_t seed) { Seed(seed); }
    void Seed(uint32_t s)
    {
        x = s;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    static float ToFloat(uint32_t u) { return float(u & 0x7FFFFFu) * 1.1920930376e-07f; }
    float GetFloat() { return ToFloat(Next()); }
    // min x t + max x (1 - t).
    float Range(float min, float max)
    {
        const float t = GetFloat();
        return min * t + max * (1.0f - t);
    }
};

struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

struct ParticleEmitterInfo
{
    Vector3f boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitOn = false;
    bool isEmitOn = false;

    void ClearBox()
    {
        boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
        boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    }
    void Grow(const Vector3f& p)
    {
        boundsMin = Vector3f(std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z));
        boundsMax = Vector3f(std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z));
    }
};

class ParticleAnimator;
class GfxDevice;
struct RenderNodeQueue;
struct RenderNodeBatch;
struct LegacyParticleRenderData;

// The older particle facility: an emitter that owns and spawns the particles, stepped every frame
// with its animator and renderer on the same game object.
class ParticleEmitter : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(ParticleEmitter, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr size_t kMaxParticles = 16250;

    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool value) override { m_Enabled = value; }

    static void UpdateAll();
    void Update(float dt);
    void SetEmit(bool on);
    bool GetEmit() const { return m_Emit; }
    void Emit(unsigned n, float inverseDeltaTime);
    void ClearParticles();

    std::vector<LegacyParticle>& GetParticles() { return m_Particles; }
    const ParticleEmitterInfo& GetInfo() const { return m_Info; }

    // Settings.
    bool m_Enabled;
    bool m_Emit;
    float minSize, maxSize, minEnergy, maxEnergy, minEmission, maxEmission;
    float emitterVelocityScale;
    Vector3f worldVelocity, localVelocity, tangentVelocity, rndVelocity;
    bool useWorldSpace;
    bool rndRotation;
    float rndAngularVelocity, angularVelocity;
    bool m_OneShot;

protected:
    // Initializes the particles from `first` on; the base class has no shape and leaves them.
    virtual void SetupParticles(std::vector<LegacyParticle>&, const Vector3f&, const Matrix3x3f&, size_t) {}
    void InitParticleEnergy(LegacyParticle& particle, float dt);
    void TimedEmit(float dt);
    void CalcOffsets(float inverseDeltaTime, Vector3f& velocity, Matrix3x3f& rotation);
    void ResetEmitterPosition();
    void UpdateManagerState(bool active);

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    std::vector<LegacyParticle> m_Particles;
    ParticleEmitterInfo m_Info;
    float m_EmissionAccumulator;
    bool m_FirstEmission;
    bool m_Listed;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()
public:
    EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode);

    Vector3f m_Ellipsoid;
    float m_MinEmitterRange;

protected:
    void SetupParticles(std::vector<LegacyParticle>& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, size_t first) override;
    // One new particle inside the ellipsoid shell, its draws in a fixed order.
    void SetupParticle(LegacyParticle& particle, const Vector3f& velocityOffset, const Matrix3x3f& rotation, float dt);
};

// Ages, colours, pushes, spins and grows the emitter's particles; may destroy its game object
// once the emitter is spent.
class ParticleAnimator : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);

    void Update(std::vector<LegacyParticle>& particles, ParticleEmitterInfo& info, float dt);
    bool ShouldAutodestruct(const ParticleEmitterInfo& info) const;

    bool doesAnimateColor;
    ColorRGBA32 colorAnimation[5];
    Vector3f worldRotationAxis, localRotationAxis;
    float sizeGrow;
    Vector3f rndForce, force;
    float damping;
    bool stopSimulation;
    int autodestruct;

private:
    void UpdateAnimator(std::vector<LegacyParticle>& particles, ParticleEmitterInfo& info, float dt);
};

// Draws the emitter's particles as quads facing the camera (or stretched, sorted, horizontal or
// vertical), with sheet animation and a largest on-screen size.
class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct FrameRect
    {
        float x, y, width, height;
    };

    // The values of m_StretchParticles.
    enum RenderMode
    {
        Billboard = 0,
        PlanarStretch = 1,
        SortedBillboard = 2,
        VelocityStretch = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5,
    };

    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    // Only an emitter with particles gives a node.
    bool EmitsRenderNode() const override;
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;
    void UpdateUVAnimationFrames();
    const std::vector<FrameRect>& GetFrames() const { return frameRects; }

    int m_StretchParticles;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    int xTile, yTile;
    float cycles;
    float m_CameraVelocityScale;

    // Four 36-byte vertices (position, normal, colour, uv) per particle into out.
    static void GenerateGeometry(uint8_t* out, const LegacyParticleRenderData& data);

private:
    static int DrawRenderNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex);
    static int DrawRenderNodes(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels);

    std::vector<FrameRect> frameRects;
};

// What the geometry of one node reads: the camera, the settings and copies of the particles and
// frames.
struct LegacyParticleRenderData
{
    Matrix4x4f particleToWorld;
    Matrix4x4f worldToCamera;
    Vector3f cameraVelocity;
    Quaternionf cameraRotation;
    float perspectiveFactor;
    float orthographicLimit;
    float cameraVelocityScale, velocityScale, lengthScale;
    int renderMode;
    int totalFrames;
    bool useWorldSpace;
    int particleCount;
    const LegacyParticle* particles;
    int frameCount;
    const ParticleRenderer::FrameRect* frames;
};

void InitializeLegacyParticles();
void CleanupLegacyParticles();
