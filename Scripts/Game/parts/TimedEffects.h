#pragma once

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small effects driven by waits of game time.
namespace Cobblecart
{
// Removes its game object once `delay` seconds have passed after it started.
class SelfDestruct : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SelfDestruct, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, delay)

    void Ctor() { delay = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Start() { StartCoroutine(DestroyAfterDelay()); }
    DO2RUR_METHOD(Start)
    plat::do2rur::Iterator DestroyAfterDelay();
    DO2RUR_END
};

// Shows its object's renderer and hides it `duration` seconds later; a start hides it too.
class RendererFlash : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RendererFlash, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, duration)

    void Ctor() { duration = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Start() { StartCoroutine(HideAfterDuration()); }
    DO2RUR_METHOD(Start)
    // Each call runs a hide of its own, so the earliest one ends the flash.
    void Show();
    DO2RUR_METHOD(Show)
    plat::do2rur::Iterator HideAfterDuration();
    DO2RUR_END
};
}
