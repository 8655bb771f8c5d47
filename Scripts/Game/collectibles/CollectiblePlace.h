#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A place of a level where the standard game mode may put one of the level's random
// collectibles; it keeps the collectible placed on it.
namespace Cobblecart
{
class CollectiblePlace : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CollectiblePlace, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, collectible)
    DO2RUR_END
};
}
