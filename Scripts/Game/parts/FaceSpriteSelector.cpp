/*
 * Switches the object's sprite renderer to a sprite chosen by name from a list, and reports the
 * name of the sprite now shown.
 */
#include "Scripts/Game/characters/FaceSpriteSelector.h"

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
bool FaceSpriteSelector::SelectByName(System::String* spriteName)
{
    auto* renderer = GetComponentOf<ZizavEngine::SpriteRenderer>(get_gameObject());
    if (!IsAlive(renderer) || spriteName == nullptr)
        return false;
    const std::string wanted = spriteName->ToUtf8();
    // The first live sprite with exactly this name wins; without a match the shown sprite stays
    // and the result is false.
    for (std::int32_t i = 0; sprites != nullptr && i < sprites->Length(); ++i)
        if (ZizavEngine::Sprite* sprite = (*sprites)[i]; IsAlive(sprite) && sprite->get_name()->ToUtf8() == wanted)
        {
            renderer->set_sprite(sprite);
            return true;
        }
    return false;
}

// Gives null when there is no live renderer or no sprite on it.
System::String* FaceSpriteSelector::get_CurrentName()
{
    auto* renderer = GetComponentOf<ZizavEngine::SpriteRenderer>(get_gameObject());
    ZizavEngine::Sprite* sprite = IsAlive(renderer) ? renderer->get_sprite() : nullptr;
    return IsAlive(sprite) ? sprite->get_name() : nullptr;
}
}
