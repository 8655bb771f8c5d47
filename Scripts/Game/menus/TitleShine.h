#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// On the main menu's title: its glow clip's events reach it as the glow peaks; it keeps how
// many have and the strength of the last.
namespace Cobblecart
{
class TitleShine : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TitleShine, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, gleams)
    DO2RUR_FIELD(Private, float, lastGleam)

    void OnTitleGleam(float strength);
    DO2RUR_METHOD(OnTitleGleam)
    std::int32_t GetGleams() { return gleams; }
    float GetLastGleam() { return lastGleam; }
    DO2RUR_END
};
}
