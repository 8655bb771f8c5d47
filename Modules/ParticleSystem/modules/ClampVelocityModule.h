/*
 * Declares the settings and the step of a particle module that limits and drags velocity, with its
 * serialization template. Transfer ends in Clamp, so loaded values reach Update within range; code
 * that sets the public fields directly has to call Clamp itself.
 */
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"

#include <algorithm>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// Pulls the particles' speed towards a limit over their age, as one magnitude or per axis, and
// slows them by a drag.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    explicit ClampVelocityModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // One step of dt over [first, end).
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, size_t end, float dt) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
    bool inWorldSpace;
    bool separateAxis;
    bool multiplyDragByParticleSize;
    bool multiplyDragByParticleVelocity;
    // Share of the excess speed removed per 1/30 second, from 0 to 1; 0 turns the limit off.
    float dampen;
};

// Combined with a particle's seed so that limit and drag draw separate random numbers from it.
enum : uint32_t
{
    kSaltClampVelocity = 0x13371337u,
    kSaltDrag = 0xA6790296u,
};

template<class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(multiplyDragByParticleSize, "multiplyDragByParticleSize");
    transfer.Transfer(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity");
    // Pads after the run of bools, before the float that follows.
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(drag, "drag");
    Clamp();
}
