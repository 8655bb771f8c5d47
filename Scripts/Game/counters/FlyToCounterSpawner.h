#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// A burst of items from this object's position to one of the two value labels, whose counter
// does the flying: one by one at a fixed rate, each in a random direction at a random speed.
namespace Cobblecart
{
class FlyToCounter;
class ValueLabel;

class FlyToCounterSpawner : public CachedBehaviour
{
    DO2RUR_CLASS(FlyToCounterSpawner, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, labelKind)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, float, rate)
    DO2RUR_FIELD(Public, bool, destroyWhenDone)
    // The coin counter for kind 1, the second value label for kind 2.
    DO2RUR_FIELD(Private, ValueLabel*, label)

    void Ctor()
    {
        labelKind = 1;
        count = 1;
        rate = 20.0f;
        destroyWhenDone = true;
    }
    DO2RUR_METHOD(Ctor)

    static constexpr float kMinSpeed = 20.0f;
    static constexpr float kMaxSpeed = 25.0f;

    void Start() { ResolveLabel(); }
    DO2RUR_METHOD(Start)
    void ResolveLabel();
    // The label of labelKind (other kinds leave it as it is).
    void TakeLabel();
    void ConfigureBurst(std::int32_t burstCount, float burstRate, bool spawnNow);
    void SpawnBurst();
    void DestroyIfWanted();
    DO2RUR_END

private:
    // The label's flyer, or null.
    FlyToCounter* LabelCounter();
};
}
