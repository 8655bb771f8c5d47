#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
class Sprite;
}

// One entry of the part tray: the part it offers, its icon and place in the tray, how many of
// its type the player may place and how many are in use (on the machine, or being dragged).
namespace Cobblecart
{
class BasePart;

class PartCounter : public System::Object
{
    DO2RUR_CLASS(PartCounter, System::Object)
public:
    DO2RUR_FIELD(Public, BasePart*, part)
    // The sprite the part is drawn with.
    DO2RUR_FIELD(Public, ZizavEngine::Sprite*, icon)
    DO2RUR_FIELD(Public, std::int32_t, column)
    DO2RUR_FIELD(Public, std::int32_t, row)
    DO2RUR_FIELD(Public, std::int32_t, used)
    DO2RUR_FIELD(Public, std::int32_t, count)
    // The custom-part variant of the last part dropped from the entry.
    DO2RUR_FIELD(Public, std::int32_t, variantIndex)
    // Its place in the display order, and while locked the progress still missing.
    DO2RUR_FIELD(Public, std::int32_t, order)
    DO2RUR_FIELD(Public, bool, locked)
    DO2RUR_FIELD(Public, std::int32_t, missing)

    void Ctor(BasePart* offered, ZizavEngine::Sprite* picture, std::int32_t atColumn, std::int32_t atRow, std::int32_t allowed);
    std::int32_t get_Remaining() { return count - used; }
    // The part type of the entry's part; -1 when it is gone.
    std::int32_t PartType();
    DO2RUR_END
};
}
