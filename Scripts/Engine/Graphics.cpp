/*
 * Passes blits on to the engine through internal calls named by their full script signature, and
 * adds the three classes to an assembly's registration. The plain blit has an internal call of its
 * own, while the material blit fills in default arguments and goes through Internal_BlitMaterial.
 */
#include "Scripts/Engine/Graphics.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    DO2RUR_ICALL(void (*)(Texture*, RenderTexture*), "ZizavEngine.Graphics::Blit(ZizavEngine.Texture,ZizavEngine.RenderTexture)");
    icall(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass)
{
    // Scale 1 and offset 0 leave the source coordinates unchanged. The pass goes on as given, so
    // the -1 of the shorter overload reaches the engine as -1.
    Internal_BlitMaterial(source, destination, material, pass, true, Vector2 {1.0f, 1.0f}, Vector2 {0.0f, 0.0f});
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass, bool setRenderTarget,
    Vector2 scale, Vector2 offset)
{
    DO2RUR_ICALL(void (*)(Texture*, RenderTexture*, Material*, std::int32_t, bool, const Vector2*, const Vector2*),
        "ZizavEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(ZizavEngine.Texture,ZizavEngine.RenderTexture,ZizavEngine.Material,System.Int32,"
        "System.Boolean,ZizavEngine.Vector2&,ZizavEngine.Vector2&)");
    // The signature takes both vectors by reference, so the engine gets the addresses of this
    // call's own copies, which end when it returns.
    icall(source, destination, material, pass, setRenderTarget, &scale, &offset);
}

void RegisterGraphicsScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<RenderTexture>().Reg<Material>().Reg<Graphics>();
}
}

DO2RUR_DEFINE(ZizavEngine::RenderTexture, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RenderTexture")
DO2RUR_DEFINE(ZizavEngine::Material, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Material")
DO2RUR_DEFINE(ZizavEngine::Graphics, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Graphics")
