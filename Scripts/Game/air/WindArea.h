#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Collider;
} // namespace ZizavEngine

// A level area of moving air: while the level runs it pushes every machine part inside its
// trigger and leaves each the air's velocity, which a part's own aerodynamics takes from its
// velocity. The air's flow is the wind vector less the area's position.
namespace Cobblecart
{
class BasePart;

class WindArea : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WindArea, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, windVector)
    DO2RUR_FIELD(Public, float, strength)
    DO2RUR_FIELD(Public, bool, enabledFlag)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<BasePart*>*, parts)
    DO2RUR_FIELD(Private, bool, active)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnGameStateChanged(std::int32_t newState, std::int32_t oldState);
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    // Whether a listed part was taken off the list.
    bool OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    ZizavEngine::Vector3 Flow();
    bool get_Active() { return active; }
    std::int32_t get_PartCount() { return parts != nullptr ? parts->Count() : 0; }
    BasePart* GetPart(std::int32_t index) { return (*parts)[index]; }
    // The air's velocity a part inside is left with: the flow's direction, 4 x strength long.
    static constexpr float kWindSpeedFactor = 4.0f;
    DO2RUR_END
};
}
