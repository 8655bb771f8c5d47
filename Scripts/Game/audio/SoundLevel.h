#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// How loud a sound object counts for the creatures that listen: its factor times its audio
// source's volume over its divisor.
namespace Cobblecart
{
class SoundLevel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SoundLevel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, factor)
    DO2RUR_FIELD(Public, float, divisor)

    void Ctor()
    {
        factor = 1.0f;
        divisor = 1.0f;
    }
    DO2RUR_METHOD(Ctor)
    // 0 without a source or with a divisor of 0.
    float get_Level();
    DO2RUR_END
};
}
