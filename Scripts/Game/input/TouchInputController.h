#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The touch-input controller: while the object it watches (a full-screen touch surface) is
// shown, the touches belong to it, and the level flow keeps its own prompts back.
namespace Cobblecart
{
class TouchInputController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TouchInputController, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, watchedObject)

    void Awake();
    DO2RUR_METHOD(Awake)

    // False when there is no controller or it watches nothing alive.
    static bool IsWatchedObjectActive();
    DO2RUR_END
};
}
