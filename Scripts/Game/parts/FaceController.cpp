/*
 * Stores an eye target only while the controller is enabled, and looks up a pair of floats by id
 * in parallel arrays.
 */
#include "Scripts/Game/characters/FaceController.h"

namespace Cobblecart
{
void FaceController::SetEyeTarget(ZizavEngine::Vector2 target)
{
    if (get_enabled())
        eyeTarget = target;
}

bool ReactionTable::TryGetEntry(std::int32_t id, float& first, float& second)
{
    first = 0.0f;
    second = 0.0f;
    for (std::int32_t i = 0; ids != nullptr && i < ids->Length(); ++i)
        if ((*ids)[i] == id)
        {
            // A value array may be missing or shorter than ids; that value is then 0 and the id
            // still counts as found.
            first = firstValues != nullptr && i < firstValues->Length() ? (*firstValues)[i] : 0.0f;
            second = secondValues != nullptr && i < secondValues->Length() ? (*secondValues)[i] : 0.0f;
            return true;
        }
    return false;
}
}
