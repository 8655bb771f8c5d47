#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/parts/BasePart.h"

// Explosives: once set off they push every body within their radius away with a falloff,
// set off the explosives in range, loosen the parts they hit, drop their own joints and
// remove themselves.
namespace Cobblecart
{
class ExplosiveBase : public BasePart
{
    DO2RUR_CLASS(ExplosiveBase, BasePart)
public:
    virtual void Explode() {}
    DO2RUR_END
};

class ExplosivePart : public ExplosiveBase
{
    DO2RUR_CLASS(ExplosivePart, ExplosiveBase)
public:
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Private, bool, exploded)
    DO2RUR_FIELD(Private, bool, listening)

    void OnEnterSimulation() override;
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Explode() override;
    bool HasExploded() { return exploded; }

    // The impulse a body of the mass at the distance receives, for a share of the force.
    static float ImpulseAt(float force, float share, float distance, float mass);
    DO2RUR_END

protected:
    // The push of the blast on every body in range and the chain to other explosives.
    void PushBodiesInRange();
    void ApplyExplosionForce(ZizavEngine::GameObject* owner, float share);
    plat::do2rur::Iterator RemoveAfterEffect();
    void SetExploded(bool value) { exploded = value; }

private:
    static void OnCommand(System::Object* target, const GameCommand& command);
};

// Called by explosives on each part they push: a part close to the blast breaks loose.
void PartExplosionHook(BasePart* part, ZizavEngine::Vector3 position, float impulse);
}
