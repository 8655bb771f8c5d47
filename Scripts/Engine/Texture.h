#pragma once

#include "Scripts/Engine/Object.h"

// The script wrappers of engine textures; the engine makes them for the textures it hands to
// scripts (such as game-services pictures).
namespace ZizavEngine
{
class Texture : public Object
{
    DO2RUR_CLASS(Texture, Object)
public:
    DO2RUR_END
};

class Texture2D : public Texture
{
    DO2RUR_CLASS(Texture2D, Texture)
public:
    DO2RUR_END
};
}
