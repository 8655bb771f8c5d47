/*
 * Declares an effect whose shaders and settings are public fields and whose materials are derived
 * from them. VerifyResources fills each material field from the shader field of the same number,
 * and OnRenderImage reads them by mode. Code that changes a shader therefore need not touch its
 * material.
 */
#pragma once

#include "Scripts/Game/effects/ImageEffectBase.h"

// The game's screen effect: a camera component that draws the rendered image through one of
// seven shader-driven modes, chosen by its mode number; an image it cannot treat passes through
// unchanged.
namespace Cobblecart
{
class MultiModeScreenEffect : public ImageEffectBase
{
    DO2RUR_CLASS(MultiModeScreenEffect, ImageEffectBase)
public:
    // Sizes the material table in CurrentMaterial and bounds its index; a new mode needs this
    // count, that table, VerifyResources and the OnRenderImage branches changed together.
    static constexpr std::int32_t kModeCount = 7;

    // Valid from 0 to 6; the constructor selects 1.
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, bool, mode4UseSecondPass)
    DO2RUR_FIELD(Public, float, mode4ParamA)
    DO2RUR_FIELD(Public, float, mode4ParamB)
    DO2RUR_FIELD(Public, float, mode1ParamA)
    DO2RUR_FIELD(Public, float, mode1ParamB)
    DO2RUR_FIELD(Public, float, mode1ParamC)
    DO2RUR_FIELD(Public, bool, mode6UseThirdPass)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode5Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode5Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode6Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode6Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode4Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode4Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode2Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode2Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode3Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode3Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode0Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode0Material)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, mode1Shader)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, mode1Material)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool VerifyResources() override;
    // Does not create materials, so the result is only as fresh as the last VerifyResources call.
    ZizavEngine::Material* CurrentMaterial();
    void OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination);
    DO2RUR_METHOD(OnRenderImage)
    DO2RUR_END
};
}
