#pragma once

#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

// Cameras on a screen that draw into textures with materials and read the render, player and
// quality settings.
class CameraTargetScreenTests : public CameraScreenTests
{
protected:
    void RegisterTestClasses() override
    {
        CameraScreenTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        RenderSettings::RegisterClass();
        PlayerSettings::RegisterClass();
        QualitySettings::RegisterClass();
    }
};
