/*
 * Applies the shared direction rules to one part's stored connections and orientation, and keeps
 * the two ends of a carrying link in step. The effective kinds are computed anew on each call, so
 * a change of rotation or mirror shows at once.
 */
#include "Scripts/Game/contraption/GridPart.h"

#include "Scripts/Game/contraption/GridDirections.h"

namespace Cobblecart
{
std::int32_t GridPart::EffectivePrimary() const
{
    return EffectiveKind(primaryConnection, rotation, flipped);
}

std::int32_t GridPart::EffectiveSecondary() const
{
    return EffectiveKind(secondaryConnection, rotation, flipped);
}

bool GridPart::CanConnectPrimary(std::int32_t direction) const
{
    return KindJoinsToward(EffectivePrimary(), direction);
}

bool GridPart::CanConnectSecondary(std::int32_t direction) const
{
    return KindJoinsToward(EffectiveSecondary(), direction);
}

std::int32_t GridPart::GetRotationToward(std::int32_t side) const
{
    // A part without a primary connection is aimed by its secondary one.
    const std::int32_t kind = primaryConnection == kKindNone ? secondaryConnection : primaryConnection;
    return RotationForSide(kind, side);
}

void GridPart::RotateStep()
{
    // The qualifier is needed: the member's own name hides the free function here.
    rotation = Cobblecart::RotateStep(rotation, rotatesInEighths);
}

void GridPart::SetPairedPart(GridPart* part)
{
    pairedPart = part;
    if (part != nullptr)
        part->linkedPart = this;
}
}
