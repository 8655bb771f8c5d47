#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
class Collision;
struct ContactPoint;
} // namespace ZizavEngine

// Turns impacts on its object into feedback at the contact point: pooled effects, a particle
// burst, a cloned prefab or a positioned sound, filtered by the other collider's layer, a
// cooldown and the impact speed.
namespace Cobblecart
{
// The actions, run in the listed order at the contact point; the list holds them as integers and
// other values do nothing.
enum class FeedbackAction : std::int32_t
{
    PooledEffect = 0,
    HostEffect = 1,
    ParticleBurst = 2,
    Clone = 3,
    Sound = 4,
};

class CollisionFeedback : public CachedBehaviour
{
    DO2RUR_CLASS(CollisionFeedback, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, bool, feedbackEnabled)
    DO2RUR_FIELD(Public, float, lastFeedbackTime)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, actions)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectObject)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, soundPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::LayerMask, layerMask)
    DO2RUR_FIELD(Public, float, cooldown)
    DO2RUR_FIELD(Public, bool, allContacts)
    DO2RUR_FIELD(Public, std::int32_t, collisionPhase)
    DO2RUR_FIELD(Public, float, minImpactSpeed)
    DO2RUR_FIELD(Public, float, depthOffset)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool IsFeedbackEnabled() { return feedbackEnabled; }
    void SetFeedbackEnabled(bool value);
    void OnCollisionEnter(ZizavEngine::Collision* collision) { HandleCollision(0, collision); }
    DO2RUR_METHOD(OnCollisionEnter)
    void OnCollisionStay(ZizavEngine::Collision* collision) { HandleCollision(1, collision); }
    DO2RUR_METHOD(OnCollisionStay)
    void OnCollisionExit(ZizavEngine::Collision* collision) { HandleCollision(2, collision); }
    DO2RUR_METHOD(OnCollisionExit)
    void HandleCollision(std::int32_t phase, ZizavEngine::Collision* collision);
    // True: stop looking at further contacts.
    bool HandleContact(ZizavEngine::ContactPoint contact, ZizavEngine::Collision* collision);
    DO2RUR_END

private:
    void RunAction(std::int32_t action, ZizavEngine::Vector3 point);
};
}
