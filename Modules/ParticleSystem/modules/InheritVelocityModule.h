/*
 * Stores a mode and a curve for passing emitter velocity on, with one entry point for newborn
 * particles and one for updates. Loading fills both values and then clamps them.
 */
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// Particles carry part of their emitter's motion.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    explicit InheritVelocityModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ApplyAtBirth(ParticleBuffer& particles, size_t first, size_t end, const Vector3f& emitterVelocity) const;
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, size_t end) const;

    int32_t m_Mode;
    MinMaxCurve m_Curve;

private:
    void Clamp()
    {
        // An unknown stored mode falls to the nearer end: 7 becomes 1 and -3 becomes 0.
        m_Mode = std::clamp(m_Mode, 0, 1);
        m_Curve.ClampScalars(-100000.0f, 100000.0f);
    }
};

template<class TransferFunction>
void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Curve, "m_Curve");
    // Has to come after both reads, as it works on the values just loaded.
    Clamp();
}
