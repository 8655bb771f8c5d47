#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// An object of the level that off-screen indicators follow: its kind (0 to 6) chooses the
// picture they show, and once it is gone they stop following it.
namespace Cobblecart
{
class IndicatorTarget : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IndicatorTarget, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, gone)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    bool get_Gone() { return gone; }
    std::int32_t get_Kind() { return kind; }
    DO2RUR_END
};
}
