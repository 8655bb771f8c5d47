#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The base of the game's full-screen camera effects: it checks once what the device's graphics
// offer and turns the effect off (with a log line) when a feature or shader it needs is missing,
// and makes the effect's materials from its shaders.
namespace ZizavEngine
{
class Material;
class RenderTexture;
class Shader;
}

namespace Cobblecart
{
class ImageEffectBase : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ImageEffectBase, ZizavEngine::NuboBehaviour)
public:
    // The render texture formats the checks ask about.
    static constexpr std::int32_t kDepthFormat = 1;
    static constexpr std::int32_t kHalfFloatFormat = 2;
    // Not saved, and not unloaded with unused assets.
    static constexpr std::int32_t kMaterialHideFlags = 52;

    DO2RUR_FIELD(Public, bool, supportHdrTextures)
    DO2RUR_FIELD(Public, bool, supportDx11)
    DO2RUR_FIELD(Public, bool, isSupported)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { VerifyResources(); }
    DO2RUR_METHOD(Start)
    void OnEnable() { isSupported = true; }
    DO2RUR_METHOD(OnEnable)

    virtual bool VerifyResources();
    bool VerifySupport() { return VerifySupport(false); }
    bool VerifySupport(bool needDepth);
    bool VerifySupport(bool needDepth, bool needHdr);
    bool SupportsDx11() { return supportDx11; }
    ZizavEngine::Material* PrepareMaterial(ZizavEngine::Shader* shader, ZizavEngine::Material* material);
    // The quiet form: it disables nothing and says nothing of an unsupported shader.
    ZizavEngine::Material* CreateMaterial(ZizavEngine::Shader* shader, ZizavEngine::Material* material);
    void WarnAutoDisable();
    bool CheckShaderNotice(ZizavEngine::Shader* shader);
    void MarkUnsupported();
    // A one-pixel frame around the texture, drawn with each pass of the material.
    static void DrawBorder(ZizavEngine::RenderTexture* destination, ZizavEngine::Material* material);
    DO2RUR_END

protected:
    void ReportMissingShader();
    void ReportUnsupportedShader(ZizavEngine::Shader* shader);
};
}
