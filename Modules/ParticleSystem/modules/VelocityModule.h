#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <utility>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// Extra velocity over the particles' age per axis, and a factor on their whole velocity.
class VelocityModule : public ParticleSystemModule
{
public:
    explicit VelocityModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "VelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds to animatedVelocity and writes speedModifier for [first, end).
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, size_t end) const;
    // For particles created with an age: adds the displacement the module's velocity gave them
    // since birth to position and the velocity at their age to animatedVelocity.
    void IntegrateFromBirth(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles) const;
    // The box of the displacement over a span of time; with inWorldSpace, of its corners turned
    // by matrix without its translation.
    void CalculateDisplacementBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float span) const;
    // Whether the particles need the speed-modifier channel.
    bool NeedsSpeedModifier() const { return enabled && (speedModifier.minMaxState != kMMCScalar || speedModifier.scalar != 1.0f); }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve speedModifier;
    bool inWorldSpace;
};

enum : uint32_t
{
    kSaltVelocity = 0xE0FBD834u,
    kSaltSpeedModifier = 0xBA821F34u,
};

// The integration from birth, one kernel per mode of the three axes: the per-axis records, the
// axes' curves, the batch and the simulation-space matrix rows.
struct VelocityIntegral;
void IntegrateVelocityConstant(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& particles, const Vector3f m[3]);
void IntegrateVelocityTwoConstants(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& particles, const Vector3f m[3]);
void IntegrateVelocityPolynomial(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& particles, const Vector3f m[3]);
void IntegrateVelocityCurvesGeneric(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& particles, const Vector3f m[3]);

template<class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    for (auto [curve, name] : {std::pair<MinMaxCurve*, const char*> {&x, "x"}, {&y, "y"}, {&z, "z"}, {&speedModifier, "speedModifier"}})
    {
        transfer.Transfer(*curve, name);
        curve->BuildPolynomialForm();
    }
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}
