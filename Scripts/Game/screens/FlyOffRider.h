#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// A small rider on an object of the player's machine, placed in one level group only, that the
// machine blows off when it moves faster than a limit during the run: the rider's holder leaves
// the machine, its body turns upright, its clip plays and it is gone 1.2 s later. The two kinds
// differ in how they measure: every frame, or every 0.1 s in a coroutine.
namespace Cobblecart
{
class FlyOffRider : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FlyOffRider, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kPhaseWaiting = 0;
    static constexpr std::int32_t kPhaseMeasuring = 1;
    static constexpr std::int32_t kPhaseFlyingOff = 2;
    static constexpr float kVanishDelay = 1.2f;

    DO2RUR_FIELD(Public, float, speedLimit)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, riderPrefabs)
    // The phase, valid while hasPhase is set (it has no value once the rider is off).
    DO2RUR_FIELD(Private, std::int32_t, phase)
    DO2RUR_FIELD(Private, bool, hasPhase)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastPosition)
    DO2RUR_FIELD(Private, float, lastTime)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, ownTransform)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rider)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { PlaceRider(); }
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void PlaceRider();
    void WaitForRun();
    void Measure();
    void FlyOff();
    void SetRiderVisible(bool visible);
    DO2RUR_METHOD(SetRiderVisible)
    // Waits the seconds, then runs the action.
    plat::do2rur::Iterator DelayedAction(float seconds, ZizavEngine::Events::ZizavAction<>* action);
    void DestroySelf();
    bool get_HasPhase() { return hasPhase; }
    std::int32_t get_Phase() { return phase; }
    DO2RUR_END
};

class FlyOffRiderTimed : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FlyOffRiderTimed, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kMeasureInterval = 0.1f;

    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, riderPrefabs)
    DO2RUR_FIELD(Public, float, speedLimit)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rider)
    // Whether the coroutine measures (set once it has seen the run begin).
    DO2RUR_FIELD(Private, bool, measuring)

    void Ctor() { speedLimit = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    plat::do2rur::Iterator MeasureSpeed();
    bool get_Measuring() { return measuring; }
    DO2RUR_END
};

namespace RiderPlacement
{
// The first child's object, else a random prefab copied under the owner when the flow plays a
// level of the place's group; `keepAuthoredPosition` puts the copy at the prefab's own position
// relative to the owner.
ZizavEngine::GameObject* Place(ZizavEngine::Component* owner, System::Collections::Generic::List<ZizavEngine::GameObject*>* prefabs, const char* place, bool keepAuthoredPosition);
// Off the machine: the owner detached and unturned, the rider's body kept at its world rotation,
// the rider's clip started.
void Detach(ZizavEngine::Transform* owner, ZizavEngine::GameObject* rider);
}
}
