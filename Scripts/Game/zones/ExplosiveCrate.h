#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

#include <cstdint>

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class Collision;
}

// A level crate that explodes when hit hard enough: every body within its radius is pushed
// away with an impulse that falls off with distance and is shared among the body's colliders,
// explosive parts in range go off too, the explosion effect plays from the effect pool with the
// level's explosion sound, the explosion is counted for achievements and the crate breaks up.
namespace Cobblecart
{
class ExplosiveCrate : public CachedBehaviour
{
    DO2RUR_CLASS(ExplosiveCrate, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, explosionForce)
    DO2RUR_FIELD(Public, float, explosionRadius)
    DO2RUR_FIELD(Public, float, triggerSpeed)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, explosionEffect)
    DO2RUR_FIELD(Public, bool, exploded)

    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void Explode();
    // The object or its nearest ancestor with a rigid body; null when none has one.
    static ZizavEngine::GameObject* FindBodyOwner(ZizavEngine::GameObject* object);
    // count + the colliders of the object and all its descendants.
    static std::int32_t CountColliders(ZizavEngine::GameObject* object, std::int32_t count);
    void PushBody(ZizavEngine::GameObject* object, float share);
    static void RecordExplosion();
    // After the explosion: the crate's break-up effect plays out and then takes the crate; without
    // one the crate goes at once.
    plat::do2rur::Iterator BreakUp();
    DO2RUR_END

private:
    static void OnBreakUpFinished(System::Object* target);
};
}
