#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The core component: during the run it pulls the level's loose pickups toward itself. Twice a
// second it takes in the pickups within its radius (never the machine's parts or the goal);
// every physics step it moves each one taken in straight toward itself, faster the nearer it
// is, and it keeps pulling them once they are out of the radius. It shows the level's marker as
// its child while enabled.
namespace Cobblecart
{
class ObjectAttractor : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ObjectAttractor, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, float, farSpeed)
    DO2RUR_FIELD(Public, float, nearSpeed)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, captured)
    DO2RUR_FIELD(Private, std::int32_t, capturedCount)
    DO2RUR_FIELD(Private, float, lastScanTime)

    void Ctor()
    {
        radius = 5.0f;
        farSpeed = 3.0f;
        nearSpeed = 8.0f;
    }
    DO2RUR_METHOD(Ctor)
    void OnEnable() { SetUp(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { RemoveMarker(); }
    DO2RUR_METHOD(OnDisable)
    void Update() { Scan(); }
    DO2RUR_METHOD(Update)
    void FixedUpdate() { Pull(); }
    DO2RUR_METHOD(FixedUpdate)

    void SetUp();
    void RemoveMarker();
    void Scan();
    void Pull();
    std::int32_t GetCapturedCount() { return capturedCount; }
    ZizavEngine::GameObject* GetCaptured(std::int32_t index);
    DO2RUR_END

private:
    static bool IsWanted(ZizavEngine::GameObject* object);
};
}
