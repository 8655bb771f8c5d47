/*
 * Looks variants up by list position or by custom part index, both through the same bounds check.
 */
#include "Scripts/Game/level/VariantSet.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
BasePart* VariantSet::GetVariant(std::int32_t position)
{
    if (variants == nullptr || position < 0 || position >= variants->Length())
        return nullptr;
    return PartOf((*variants)[position]);
}

std::int32_t VariantSet::PositionOf(std::int32_t variantIndex)
{
    // Positions without a part are passed over, and the first match wins if two share an index.
    for (std::int32_t i = 0; i < get_Count(); ++i)
        if (BasePart* variant = GetVariant(i); variant != nullptr && variant->customPartIndex == variantIndex)
            return i;
    return -1;
}
}
