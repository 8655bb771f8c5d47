#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Counts the frames' render-object calls, and those that came before its Start; and, on a
// renderer's game object, the calls that come after each camera's culling found it visible.
namespace Garage
{
class RenderTally : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RenderTally, ZizavEngine::NuboBehaviour)
public:
    void Start() { started = true; }
    void OnRenderObject()
    {
        ++renders;
        if (!started)
            ++rendersBeforeStart;
    }
    void OnWillRenderObject() { ++willRenders; }

    DO2RUR_FIELD(Public, std::int32_t, renders)
    DO2RUR_FIELD(Public, std::int32_t, rendersBeforeStart)
    DO2RUR_FIELD(Public, std::int32_t, willRenders)
    DO2RUR_FIELD(Public, bool, started)
    DO2RUR_END
};
}
