#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A creature hanging in the level with an item below itself. Its pupil follows the machine's
// core part, its face blinks on a fixed rhythm, and an active area effect of the machine that
// reaches it knocks it out: the item drops under physics, a sound plays, the creature vanishes in
// a burst and a saved knock-out count goes up towards an achievement. Building and each run's
// start give it its item back.
namespace ZizavEngine
{
class ParticleSystem;
class Transform;
}

namespace Cobblecart
{
class MeshSpriteSelector;
struct GameStateChangedEvent;

class CarrierCreature : public CachedBehaviour
{
    DO2RUR_CLASS(CarrierCreature, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, itemPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, item)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, holder)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, blinkSequence)
    DO2RUR_FIELD(Public, std::int32_t, blinkIndex)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, body)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, face)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pupil)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lookTarget)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, burst)
    DO2RUR_FIELD(Public, bool, knockedOut)
    DO2RUR_FIELD(Public, MeshSpriteSelector*, faceSprites)
    DO2RUR_FIELD(Public, float, blinkTimer)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Vector3>*, probePoints)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, ownTransform)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnTriggerEnter(ZizavEngine::Collider* other) { CheckHit(other); }
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerStay(ZizavEngine::Collider* other) { CheckHit(other); }
    DO2RUR_METHOD(OnTriggerStay)

    // The game-state event's new state: 6 (the run) also aims the eyes at the machine's core part.
    void OnGameEvent(std::int32_t value);
    void ResetCreature();
    void AttachItem();
    void ClearItem();
    void CheckHit(ZizavEngine::Collider* other);
    void KnockOut();

    static constexpr std::int32_t kBlinkLength = 41;
    static constexpr float kPupilReach = 0.035f;
    static constexpr float kFirstFaceTime = 0.4f;
    static constexpr float kSecondFaceTime = 0.9f;
    static constexpr std::int32_t kTargetPartType = 10;
    DO2RUR_END

private:
    static void OnStateThunk(System::Object* target, const GameStateChangedEvent& event);
    static void CountKnockOut();
    static float RandomBlinkWait();
    void SelectFace(const char* name);
};
}
