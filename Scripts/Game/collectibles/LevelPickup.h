#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Renderer;
class SpriteRenderer;
class Collider;
} // namespace ZizavEngine

// A collectable level object: touched during play it shows its effect, plays the pickup
// sound, announces the collection and hides until it is reset. The level resets it with its
// other objects each time the player goes back to building (level event 1), so a pickup taken
// in a failed run is there again, uncollected, for the next one.
namespace Cobblecart
{
struct LevelEvent;

// Sent on its channel when a pickup is collected.
struct PickupCollectedEvent
{
};

class LevelPickup : public CachedBehaviour
{
    DO2RUR_CLASS(LevelPickup, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Private, bool, collected)
    DO2RUR_FIELD(Private, bool, hidden)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, ownRenderer)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Renderer*>*, childRenderers)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, ownCollider)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Collider*>*, childColliders)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    bool get_Collected() { return collected; }
    bool get_Hidden() { return hidden; }
    void SetHidden(bool value);
    void ResetPickup();
    DO2RUR_END

private:
    static void HandleLevelEvent(System::Object* target, const LevelEvent& event);
};
}
