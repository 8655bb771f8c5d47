/*
 * Each call blits source to destination exactly once, choosing the overload without a material
 * when the field is null.
 */
#include "Scripts/Content/ScreenTint.h"

#include "Scripts/Engine/rendering/Texture.h"

namespace Garage
{
void ScreenTint::OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination)
{
    if (material == nullptr)
        ZizavEngine::Graphics::Blit(source, destination);
    else
        ZizavEngine::Graphics::Blit(source, destination, material);
}
}
