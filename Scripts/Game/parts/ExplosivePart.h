#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Collision;
class Renderer;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Explosives: once set off they push every body within their radius away with a falloff,
// set off the explosives in range, loosen the parts they hit, drop their own joints and
// remove themselves.
namespace Cobblecart
{
struct GameStateChangedEvent;

// Sent when a part explosive of the machine has gone off.
struct ExplodedEvent
{
};

// Sent every frame an armed explosive part is beyond the level's sides.
struct OutOfLevelEvent
{
};

class ExplosiveBase : public BasePart
{
    DO2RUR_CLASS(ExplosiveBase, BasePart)
public:
    virtual void Explode() {}
    // The explosion effect: the part's curve effect (the first on it or its active children)
    // plays with the part's body hidden, and the part goes once the effect has hidden again; a
    // part without one goes at once.
    virtual plat::do2rur::Iterator CreateExplosionRoutine();
    DO2RUR_END

protected:
    // The push of the blast on every body in range; explosives in range are set off, the
    // level's impact explosives only when not left out.
    void PushBodiesInRange(float force, float radius, bool leaveOutLevelExplosives);
    // Plays the effect from the level's pool, this far in front of the part (toward the view).
    void SpawnEffect(ZizavEngine::GameObject* prefab, float towardView);
    // After the blast: the part leaves the machine (its joints, its pairing, a break when it
    // was joined) and is removed once its effect has played.
    void LeaveMachineAfterBlast(ContraptionController* owner);
};

class ExplosivePart : public ExplosiveBase
{
    DO2RUR_CLASS(ExplosivePart, ExplosiveBase)
public:
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    // The visual is mirrored while the part is turned a quarter.
    DO2RUR_FIELD(Public, bool, mirrorVisual)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, visual)
    DO2RUR_FIELD(Private, bool, exploded)
    DO2RUR_FIELD(Private, bool, listening)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnterSimulation() override;
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Explode() override;
    bool HasExploded() { return exploded; }
    // Only the visual turns; the part keeps its own rotation.
    void SetRotation(std::int32_t index) override;
    void UpdatePart() override { CheckOutOfLevel(); }
    void UpdateMirror();
    void CheckOutOfLevel();
    ZizavEngine::GameObject* GetVisual() { return visual; }

    // Local scale x becomes -|x| with mirrorX, else |x|; y likewise; z stays.
    static void SetMirrored(ZizavEngine::Transform* transform, bool mirrorX, bool mirrorY);
    // The impulse a body of the mass at the distance receives, for a share of the force.
    static float ImpulseAt(float force, float share, float distance, float mass);
    DO2RUR_END

private:
    static void OnCommand(System::Object* target, const GameCommandEvent& command);
};

// An explosive part set off by a hard knock or a tap; its effect comes in two parts.
class ImpactExplosivePart : public ExplosiveBase
{
    DO2RUR_CLASS(ImpactExplosivePart, ExplosiveBase)
public:
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, float, triggerSpeed)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, secondEffectPrefab)
    DO2RUR_FIELD(Private, bool, exploded)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    // The side indicators, left, right, up and down of the unturned part.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, indicators)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnterSimulation() override;
    // Each side's indicator shows whether the part joins a neighbour there.
    void RefreshVisual() override;
    ZizavEngine::GameObject* GetIndicator(std::int32_t index) { return indicators != nullptr && index >= 0 && index < indicators->Length() ? (*indicators)[index] : nullptr; }
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnActivated() override { Explode(); }
    void Explode() override;
    bool HasExploded() { return exploded; }
    // While a level runs: one more explosion in the saved count, and the first of the count's
    // achievements the count earns is reported.
    static void RecordExplosion();
    DO2RUR_END

protected:
    void SetExploded(bool value) { exploded = value; }
    // The blast, its sound and its two effects, and the removal after them.
    void Blast();
};

// An explosive the level places, outside the machine: a hard enough knock sets it off; it pushes
// the bodies in range and sets off the part explosives there, plays its effect and then its
// sound, and is switched off once its curve effect has played. Back in the building state it is
// restored and can go off again.
class LevelExplosive : public CachedBehaviour
{
    DO2RUR_CLASS(LevelExplosive, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, float, triggerSpeed)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Private, bool, exploded)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, bodyRenderer)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void Explode();
    plat::do2rur::Iterator CreateExplosionRoutine();
    void Restore();
    bool HasExploded() { return exploded; }
    ZizavEngine::Renderer* get_BodyRenderer() { return bodyRenderer; }
    // While the achievement reporter is up: one more explosion in the saved count, reported to
    // every achievement of the count.
    static void RecordExplosion();
    DO2RUR_END

private:
    static void OnGameState(System::Object* target, const GameStateChangedEvent& event);
    static void OnEffectHidden(System::Object* target);
};

// Called by explosives on each part they push: a part close to the blast breaks loose.
void PartExplosionHook(BasePart* part, ZizavEngine::Vector3 position, float impulse);
}
