#pragma once

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// Two behaviours the part code attaches to objects: a relay of its object's switching off to the
// registered callbacks, and a loose piece thrown up and away that goes three seconds later.
namespace Cobblecart
{
class CallbackRelay;
using RelayCallback = ZizavEngine::Events::ZizavAction<CallbackRelay*>;

class CallbackRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CallbackRelay, ZizavEngine::NuboBehaviour)
public:
    // Combined callbacks run in the order they were added.
    DO2RUR_FIELD(Public, RelayCallback*, callback)
    // Set by other code; an animation or engine event runs each.
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, First)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, Second)

    void Notify();
    void InvokeFirst()
    {
        if (First != nullptr)
            First->Invoke();
    }
    DO2RUR_METHOD(InvokeFirst)
    void InvokeSecond()
    {
        if (Second != nullptr)
            Second->Invoke();
    }
    DO2RUR_METHOD(InvokeSecond)
    void OnDisable() { Notify(); }
    DO2RUR_METHOD(OnDisable)
    DO2RUR_END
};

class DebrisKick : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DebrisKick, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    static constexpr float kPush = 15.0f;
    static constexpr float kSpin = 5.0f;
    static constexpr float kLifetime = 3.0f;
    DO2RUR_END
};
}
