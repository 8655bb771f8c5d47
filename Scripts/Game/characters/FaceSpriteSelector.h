#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Sprite;
class SpriteRenderer;
} // namespace ZizavEngine

// Shows one of a set of sprites, chosen by name, on its object's sprite renderer: the faces of a
// character, the looks of a part.
namespace Cobblecart
{
class FaceSpriteSelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FaceSpriteSelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Sprite*>*, sprites)

    // False, and the sprite on show is kept, when no sprite of the set has the name.
    bool SelectByName(System::String* spriteName);
    bool SelectByName(const char* spriteName) { return SelectByName(System::String::New(spriteName)); }
    // The name of the sprite on show, or null.
    System::String* get_CurrentName();
    DO2RUR_END
};
}
