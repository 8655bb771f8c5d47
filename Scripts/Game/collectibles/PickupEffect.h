#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A goal item's pick-up: when a part of the running machine near its core reaches it, it plays
// the pick-up sound, swells and rises, bursts into particles, tells the level and goes.
namespace ZizavEngine
{
class Collider;
class Transform;
}

namespace Cobblecart
{
class PickupEffect : public CachedBehaviour
{
    DO2RUR_CLASS(PickupEffect, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, bool, triggered)

    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void TryTrigger(ZizavEngine::Transform* t);
    plat::do2rur::Iterator Run();
    bool get_Triggered() { return triggered; }

    // The swell: each step grows by 0.1 s² and rises by 0.1 s², s falling by this from 1.
    static constexpr float kSwellStep = 0.03f;
    static constexpr float kBurstSeconds = 1.5f;
    // Parts farther than this from the machine's core do not pick the item up.
    static constexpr float kReach = 2.0f;
    DO2RUR_END
};
}
