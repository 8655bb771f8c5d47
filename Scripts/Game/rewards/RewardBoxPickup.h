#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The reward box a level places: collected by the machine it slows the game to a stop, opens
// the reward screen over the level and, once the screen closes, lets the game run again. Its
// static entry shows the reward screen in front of any object, for the menus and the slots.
namespace Cobblecart
{
class RewardBoxPickup : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxPickup, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, collectEffect)
    // Run after each collection; may be empty.
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onCollected)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, labelSource)
    DO2RUR_FIELD(Public, RewardBoxScreen*, screen)
    DO2RUR_FIELD(Public, std::int32_t, boxType)
    DO2RUR_FIELD(Public, std::int32_t, boxCount)
    // Whether the box came as an extra (the opening's source kind is 1 less this).
    DO2RUR_FIELD(Public, bool, extraBox)
    // How fast the time scale fades, per second of game clock.
    DO2RUR_FIELD(Public, float, fadeRate)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Private, bool, collecting)
    DO2RUR_FIELD(Private, bool, collected)
    DO2RUR_FIELD(Private, float, fadeT)
    DO2RUR_FIELD(Private, std::int32_t, fadeDirection)
    DO2RUR_FIELD(Private, float, openWait)
    DO2RUR_FIELD(Private, std::int32_t, openNumber)
    DO2RUR_FIELD(Private, bool, openPending)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void SetBox(std::int32_t type, std::int32_t count)
    {
        boxType = type;
        boxCount = count;
    }
    void OnCollected();
    void ResetPickup();
    void OnScreenClosed();
    bool get_Collecting() { return collecting; }
    bool get_Collected() { return collected; }
    void SetCollected(bool value);

    // Shows the screen 2.5 units in front of the anchor and opens the box there; null (nothing
    // shown) before any flow state, without a screen or without an anchor.
    static RewardBoxScreen* OpenScreen(std::int32_t type, std::int32_t count, ZizavEngine::GameObject* anchor, System::Object* closedTarget, RewardClosedHandler closedHandler, const std::string& labelText, const std::string& sourceObject, std::int32_t sourceKind);
    DO2RUR_END

private:
    static void OnScreenClosedThunk(System::Object* target);
    void TimeScaleFade(bool pausing);
};

// The library of box models: three sets of one model per box type, placed on request.
class RewardBoxPrefabs : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxPrefabs, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, firstModels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, secondModels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, thirdModels)

    void Awake();
    DO2RUR_METHOD(Awake)

    static RewardBoxPrefabs* get_Instance();
    static ZizavEngine::GameObject* SpawnFirst(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    static ZizavEngine::GameObject* SpawnSecond(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    static ZizavEngine::GameObject* SpawnThird(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    static ZizavEngine::GameObject* Place(ZizavEngine::GameObject* model, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    DO2RUR_END

private:
    static ZizavEngine::GameObject* Spawn(std::int32_t set, std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    static inline RewardBoxPrefabs* s_Instance = nullptr;
};
}
