/*
 * Redraws each camera frame with the material that belongs to the current mode. OnRenderImage
 * first calls VerifyResources, which refreshes the support flag and all seven materials, and then
 * picks one branch by mode. A mode whose material could not be made falls through to a plain copy,
 * so the camera's output is still written. The mode 5 shader is the exception: without it the
 * whole effect is turned off, whichever mode is selected.
 */
#include "Scripts/Game/effects/MultiModeScreenEffect.h"

#include "Content/Manifest/Effects.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
namespace Effects = Manifest::Effects;

void EffectSetFloat(ZizavEngine::Material* material, const char* name, float value)
{
    material->SetFloat(System::String::New(name), value);
}
}

void MultiModeScreenEffect::Ctor()
{
    ImageEffectBase::Ctor();
    mode = 1;
    mode4ParamA = 0.2f;
    mode4ParamB = 18.0f;
    mode1ParamA = 0.05f;
    mode1ParamB = 0.2f;
    mode1ParamC = 4.0f;
}

// Runs at Start and again for each rendered frame. That stays cheap because CreateMaterial returns
// the stored material while its shader is unchanged, and it lets a shader swapped at run time take
// effect on the next frame.
bool MultiModeScreenEffect::VerifyResources()
{
    // The result can be ignored because a failure also stays in isSupported, which is returned at
    // the end.
    VerifySupport(false);
    mode2Material = CreateMaterial(mode2Shader, mode2Material);
    mode3Material = CreateMaterial(mode3Shader, mode3Material);
    mode0Material = CreateMaterial(mode0Shader, mode0Material);
    mode1Material = CreateMaterial(mode1Shader, mode1Material);
    mode4Material = CreateMaterial(mode4Shader, mode4Material);
    mode5Material = CreateMaterial(mode5Shader, mode5Material);
    mode6Material = CreateMaterial(mode6Shader, mode6Material);
    if (!IsAlive(mode5Shader) || !mode5Shader->get_isSupported())
    {
        set_enabled(false);
        isSupported = false;
        WarnAutoDisable();
    }
    return isSupported;
}

ZizavEngine::Material* MultiModeScreenEffect::CurrentMaterial()
{
    // The order must follow the mode numbers, as mode is the index: mode 4 gives mode4Material.
    // Modes such as -1 or 7 give null, and an entry is itself null when its shader was unusable.
    ZizavEngine::Material* const materials[kModeCount] = {mode0Material, mode1Material, mode2Material, mode3Material, mode4Material, mode5Material, mode6Material};
    return mode >= 0 && mode < kModeCount ? materials[mode] : nullptr;
}

void MultiModeScreenEffect::OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination)
{
    if (!VerifyResources())
    {
        ZizavEngine::Graphics::Blit(source, destination);
        return;
    }
    using ZizavEngine::Graphics;
    // The parameters are written on each draw, so a changed field shows in the next frame.
    if (mode == 1 && IsAlive(mode1Material))
    {
        EffectSetFloat(mode1Material, Effects::kMode1Properties[0], mode1ParamA);
        EffectSetFloat(mode1Material, Effects::kMode1Properties[1], mode1ParamB);
        EffectSetFloat(mode1Material, Effects::kMode1Properties[2], mode1ParamC);
        Graphics::Blit(source, destination, mode1Material);
    }
    else if (mode == 3 && IsAlive(mode3Material))
        Graphics::Blit(source, destination, mode3Material);
    else if (mode == 2 && IsAlive(mode2Material))
    {
        // The raised level is meant for this one draw; the source is left at 0 afterwards.
        source->set_anisoLevel(4);
        Graphics::Blit(source, destination, mode2Material);
        source->set_anisoLevel(0);
    }
    else if (mode == 0 && IsAlive(mode0Material))
        Graphics::Blit(source, destination, mode0Material);
    else if (mode == 5 && IsAlive(mode5Material))
        Graphics::Blit(source, destination, mode5Material);
    else if (mode == 6 && IsAlive(mode6Material))
    {
        source->set_anisoLevel(0);
        // Two passes need a texture between them: pass 0 writes it, then pass 1 or 2 reads it into
        // the destination. It must be released only after that second draw, and on each frame, or
        // temporaries would pile up.
        ZizavEngine::RenderTexture* blurred = ZizavEngine::RenderTexture::GetTemporary(source->get_width(), source->get_height());
        Graphics::Blit(source, blurred, mode6Material, 0);
        Graphics::Blit(blurred, destination, mode6Material, mode6UseThirdPass ? 2 : 1);
        ZizavEngine::RenderTexture::ReleaseTemporary(blurred);
    }
    else if (mode == 4 && IsAlive(mode4Material))
    {
        source->set_anisoLevel(0);
        EffectSetFloat(mode4Material, Effects::kMode4Properties[0], mode4ParamA);
        EffectSetFloat(mode4Material, Effects::kMode4Properties[1], mode4ParamB);
        Graphics::Blit(source, destination, mode4Material, mode4UseSecondPass ? 1 : 0);
    }
    else
        Graphics::Blit(source, destination);
}
}
