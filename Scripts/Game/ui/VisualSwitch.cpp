/*
 * Sets the enabled flag of the renderers in the object's hierarchy and leaves the active state of
 * the objects alone, so only what they draw is switched.
 */
#include "Scripts/Game/ui/VisualSwitch.h"

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void VisualSwitch::SetVisualsShown(bool shown)
{
    plat::do2rur::Array<ZizavEngine::Component*>* drawn = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; drawn != nullptr && i < drawn->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*drawn)[i]); IsAlive(renderer))
            renderer->set_enabled(shown);
}
}
