#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
class ParticleBuffer;
struct ParticleSystemRuntimeState;
struct ParticleSystemMainSettings;
struct CurveIntegrals;

// Accelerates particles by a force over their life.
class ForceModule : public ParticleSystemModule
{
public:
    explicit ForceModule(MemLabelId label);
    void Reset();
    void ResetSeed(uint32_t seed) { random.Seed(seed); }
    static const char* GetTypeString() { return "ForceModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // steps holds the step time of each lane of a group of four (lane (i - first) % 4).
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, size_t end,
        const float steps[4]);
    // The box of the force's displacement over a life of at most longestLifetime; with
    // inWorldSpace, of its corners turned by matrix.
    void GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float longestLifetime) const;
    // The velocity and position the force produced over each particle's age so far.
    void ApplyClosedForm(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles) const;
    // The closed form for curves, on the axes' prepared single and double integrals: held as
    // split cubics on all three axes, or in the sampled piecewise form.
    void ApplyAtAgeSplitCubic(const CurveIntegrals integrals[3], ParticleBuffer& particles, const Vector3f frame[3]) const;
    void ApplyAtAgeSampled(const CurveIntegrals integrals[3], ParticleBuffer& particles, const Vector3f frame[3]) const;

    // The 3x3 matrix (columns) that carries a module's vectors into the simulation frame: local
    // to world (world simulation, local module), world to local by the emitter scale (local or
    // custom simulation, world module), the emitter scale (both world), else identity. The
    // velocity module shares it.
    static void GetForceFrame(bool simulationIsWorld, bool inWorldSpace, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& scale,
        Vector3f columns[3]);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    Random4 random;
};

template<class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}
