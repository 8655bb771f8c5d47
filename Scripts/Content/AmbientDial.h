#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A script that sets the active scene's ambient light through the script API: at its start to
// its colour, and again in any update after its colour was changed. It counts the colours it set.
namespace Garage
{
class AmbientDial : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AmbientDial, ZizavEngine::NuboBehaviour)
public:
    void Start();
    void Update();

    DO2RUR_FIELD(Public, ZizavEngine::Color, colour)
    DO2RUR_FIELD(Public, std::int32_t, settings)
    DO2RUR_FIELD(Private, ZizavEngine::Color, applied)
    DO2RUR_END
};
}
