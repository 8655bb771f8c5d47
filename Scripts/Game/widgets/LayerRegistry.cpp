/*
 * Stores one float factor per game object in two parallel lists, matched by index and searched
 * linearly.
 */
#include "Scripts/Game/widgets/LayerRegistry.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void LayerRegistry::Register(ZizavEngine::GameObject* target, float factor)
{
    if (!IsAlive(target))
        return;
    // Both lists are created together on first registration, so testing one covers both.
    if (objects == nullptr)
    {
        objects = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
        factors = plat::do2rur::New<System::Collections::Generic::List<float>>();
    }
    for (std::int32_t i = 0; i < objects->Count(); ++i)
        if ((*objects)[i] == target)
        {
            (*factors)[i] = factor;
            return;
        }
    // Reached only for a new target; adding to both lists keeps their indexes aligned.
    objects->Add(target);
    factors->Add(factor);
    LayerMember* member = GetComponentOf<LayerMember>(target);
    if (member == nullptr)
        member = AddComponentTo<LayerMember>(target);
    member->factor = factor;
}

float LayerRegistry::FactorOf(ZizavEngine::GameObject* target)
{
    for (std::int32_t i = 0; objects != nullptr && i < objects->Count(); ++i)
        if ((*objects)[i] == target)
            return (*factors)[i];
    // Unregistered targets also get 0, indistinguishable from a stored zero.
    return 0.0f;
}
}
