#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/scene/AnchoredMotion.h"
#include "Scripts/Game/collectibles/Collectible.h"

namespace ZizavEngine
{
class TextMesh;
class Transform;
} // namespace ZizavEngine

// The level's small pickups: a dessert the machine collects, announced on its own channel; a
// pickup that bursts into particles with its sound when the player taps it; and the display
// of the level's counter, which pulses whenever a dessert is collected.
namespace Cobblecart
{
class Dessert;

// Carries a reference: it never leaves the game's own code.
struct DessertCollectedEvent
{
    Dessert* dessert;
};

class Dessert : public IntermediateBehaviour
{
    DO2RUR_CLASS(Dessert, IntermediateBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, visualPrefab)

    void OnDestroy() { ShutDown(); }
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    // The visual under the object, unless it already has children.
    void SpawnVisual();
    void Collect() override;
    void OnCollected() override;
    std::string GetDefaultId() override { return std::string(); }
    DO2RUR_END
};

class TapBurstPickup : public CachedBehaviour
{
    DO2RUR_CLASS(TapBurstPickup, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, anchorValue)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Private, AnchoredMotion*, motion)

    void Start() { SetUp(); }
    DO2RUR_METHOD(Start)
    void Update() { CheckTap(); }
    DO2RUR_METHOD(Update)
    void SetUp();
    void CheckTap();
    void Burst();
    AnchoredMotion* get_Motion() { return motion; }
    DO2RUR_END
};

class LevelCounterDisplay : public CachedBehaviour
{
    DO2RUR_CLASS(LevelCounterDisplay, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, secondLabel)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, firstLabel)
    DO2RUR_FIELD(Private, bool, textPending)
    DO2RUR_FIELD(Private, bool, effectPending)

    void Ctor() { textPending = true; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update() { Refresh(); }
    DO2RUR_METHOD(Update)
    void Refresh();
    void OnCounterChanged() { textPending = effectPending = true; }
    bool get_TextPending() { return textPending; }
    bool get_EffectPending() { return effectPending; }
    DO2RUR_END

private:
    static void OnDessertCollected(System::Object* target, const DessertCollectedEvent& event);
};
}
