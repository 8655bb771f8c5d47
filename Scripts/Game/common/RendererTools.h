#pragma once

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// Shows or hides what an object draws without switching the object off: its scripts, colliders
// and children keep running.
namespace Cobblecart
{
// Every renderer of the object's hierarchy, inactive children included; nothing for a dead root.
inline void SetRenderersBelowEnabled(ZizavEngine::GameObject* root, bool enabled)
{
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = IsAlive(root) ? root->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true) : nullptr;
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(enabled);
}
}
