#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/modules/SubModule.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct PendingEmission;
struct ParticleSystemRuntimeState;

// Per-emission inputs of the start kernel.
struct ParticleEmissionFrame
{
    Matrix4x4f frame;     // emitter to simulation space
    float normalizedTime; // emission time / duration
};

// Start values of new particles, gravity and the particle budget; always enabled.
class InitialModule : public ParticleSystemModule
{
public:
    explicit InitialModule(MemLabelId label);
    void Reset();
    void ResetSeed(uint32_t seed) { random.Seed(seed); }
    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The acceleration a gravity modifier of 1 stands for.
    Vector3f GetGravity() const;
    // Writes the start values of particles [first, count).
    void Start(ParticleBuffer& particles, const ParticleEmissionFrame& emission, size_t first, size_t count);
    // The start values of a fast-forwarded emission's particles, which are already as old as
    // the batch says, written from `count` on in blocks of four; a block whose four are all past
    // their lifetime is left out after one draw. Raises `count` past the particles written. No
    // inherited start values apply.
    void StartBatch(const ParticleSystemMainSettings& settings, ParticleBuffer& particles, const Matrix4x4f& frame, const Vector3f& emitterVelocity,
        const PendingEmission& batch, size_t& count);
    // Gravity on [first, end) with one step per particle (a lane), then clears the per-step
    // accumulators.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, size_t end, const float* steps,
        float step, bool clearAngularVelocity) const;
    void SetInheritedStartValues(const InheritedStartValues& values) { inherited = values; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection;
    int32_t maxNumParticles;
    bool size3D;
    bool rotation3D;
    Random4 random;
    InheritedStartValues inherited;
    float legacyInheritVelocity;

private:
    void Clamp();
    // A block of four new particles' start sizes (and current sizes), then their rotations
    // (the sign from each one's spin) with the angular velocities cleared; each draws from
    // the module's random numbers in turn.
    void StartSizes(ParticleBuffer& p, size_t block, float t, const InheritedStartValues& values);
    void StartRotations(ParticleBuffer& p, size_t block, float t, const float (&spin)[4], const InheritedStartValues& values);
    // The colour, the axis of rotation and the emitter velocity at birth of a block.
    void StartColorsAndAxes(ParticleBuffer& p, size_t block, float t, const InheritedStartValues& values, const Vector3f& emitterVelocity);
};

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    enabled = true;
    TransferEnabled(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
            transfer.Transfer(legacyInheritVelocity, "inheritVelocity");
        if (transfer.FileVersionAtMost(2))
        {
            // The gravity modifier was a plain float, kept without the clamp; without one the
            // current curve stays.
            float modifier = gravityModifier.scalar;
            transfer.Transfer(modifier, "gravityModifier");
            if (transfer.DidReadLastProperty())
                gravityModifier.ResetToMode(kMMCScalar, modifier);
            const MinMaxCurve keep = gravityModifier;
            Clamp();
            gravityModifier = keep;
            return;
        }
    }
    transfer.Transfer(gravityModifier, "gravityModifier");
    Clamp();
}
