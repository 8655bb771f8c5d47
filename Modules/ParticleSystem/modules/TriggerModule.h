#pragma once

#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zizav
{
class Component;
}

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// Tests the particles against up to six colliders and ignores, kills or lists for
// "OnParticleTrigger" those inside, outside, entering or leaving them.
class TriggerModule : public ParticleSystemModule
{
public:
    // The values of inside, outside, enter and exit.
    enum TriggerAction
    {
        kIgnore = 0,
        kKill = 1,
        kCallback = 2,
    };
    static constexpr int kShapeCount = 6;

    explicit TriggerModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "TriggerModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // Whether the particles keep their inside state between steps.
    bool NeedsInsideState() const { return enter == kCallback || exit == kKill || exit == kCallback; }
    // One step's test of particles [first, count) moved over dt.
    void ProcessTriggers(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, float dt) const;

    PPtr<Zizav::Component> collisionShapes[kShapeCount];
    int32_t inside;
    int32_t outside;
    int32_t enter;
    int32_t exit;
    float radiusScale;

private:
    // With no collider to test: every particle inside leaves.
    void ExitEveryParticle(ParticleBuffer& particles) const;
    // The callbacks, kills and kept inside states of this step's overlaps (index << 1 | inside).
    void ApplyTriggerActions(ParticleBuffer& particles, const std::vector<uint32_t>& results) const;
};

template<class TransferFunction>
void TriggerModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    static const char* const kNames[kShapeCount] = {"collisionShape0", "collisionShape1", "collisionShape2", "collisionShape3", "collisionShape4",
        "collisionShape5"};
    for (int i = 0; i < kShapeCount; ++i)
        transfer.Transfer(collisionShapes[i], kNames[i]);
    transfer.Transfer(inside, "inside");
    transfer.Transfer(outside, "outside");
    transfer.Transfer(enter, "enter");
    transfer.Transfer(exit, "exit");
    transfer.Transfer(radiusScale, "radiusScale");
    Clamp();
}
