#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Texture.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.RenderTexture, ZizavEngine.Material and the blits of ZizavEngine.Graphics: what
// image effects draw with.
namespace ZizavEngine
{
class RenderTexture : public Texture
{
    DO2RUR_CLASS(RenderTexture, Texture)
public:
    DO2RUR_END
};

class Material : public Object
{
    DO2RUR_CLASS(Material, Object)
public:
    DO2RUR_END
};

class Graphics : public System::Object
{
    DO2RUR_CLASS(Graphics, System::Object)
public:
    // Copies the source into the destination (null: the screen).
    static void Blit(Texture* source, RenderTexture* destination);
    // Draws the source into the destination through the material's pass (-1: every pass).
    static void Blit(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass);
    static void Blit(Texture* source, RenderTexture* destination, Material* material) { Blit(source, destination, material, -1); }
    static void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass, bool setRenderTarget,
        Vector2 scale, Vector2 offset);
    DO2RUR_END
};

void RegisterGraphicsScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
