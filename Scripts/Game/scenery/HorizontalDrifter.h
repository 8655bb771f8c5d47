#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Scenery sliding along its local x at a constant speed, wrapped round an interval about its
// parent (the local x is held against the parent's world x).
namespace Cobblecart
{
class HorizontalDrifter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HorizontalDrifter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, float, range)

    void Ctor()
    {
        speed = 10.0f;
        range = 100.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Update() { Tick(); }
    DO2RUR_METHOD(Update)
    void Tick();
    DO2RUR_END
};
}
