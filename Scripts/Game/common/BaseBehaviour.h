#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The game's plain base behaviour: no cached fields, nothing of its own.
namespace Cobblecart
{
class BaseBehaviour : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BaseBehaviour, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};
}
