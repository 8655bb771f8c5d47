#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

namespace Cobblecart
{
// The level's hint: the object it points the player at (or null); a part variant of that object's
// name wears a hint marker in the variant panel.
class HintTarget : public CachedBehaviour
{
    DO2RUR_CLASS(HintTarget, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_END
};
}
