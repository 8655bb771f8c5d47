/*
 * Fills a tray entry and answers which part type it stands for.
 */
#include "Scripts/Game/contraption/PartCounter.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
// Starts with nothing used, so all allowed parts remain; order, locked and missing are not set
// here.
void PartCounter::Ctor(BasePart* offered, ZizavEngine::Sprite* picture, std::int32_t atColumn, std::int32_t atRow, std::int32_t allowed)
{
    part = offered;
    icon = picture;
    column = atColumn;
    row = atRow;
    used = 0;
    count = allowed;
    variantIndex = 0;
}

std::int32_t PartCounter::PartType()
{
    return IsAlive(part) ? part->partType : -1;
}
}
