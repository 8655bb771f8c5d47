/*
 * Tests what the graphics device supports, records the answers in the component's flags, and turns
 * shaders into materials for derived effects. Start runs the virtual VerifyResources, which is
 * where an effect runs its support check and builds its materials. A failed support check goes
 * through MarkUnsupported, which disables the component as well as clearing isSupported. That flag
 * is shared state: both VerifySupport and OnEnable set it back to true, so it reflects the latest
 * check and not the whole life of the component.
 */
#include "Scripts/Game/effects/ImageEffectBase.h"

#include "Content/Manifest/Effects.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
namespace
{
namespace Effects = Manifest::Effects;

// A null object, or one whose ToString gives null, becomes the text "null", so the log helpers can
// be called with a missing shader.
std::string EffectText(ZizavEngine::Object* object)
{
    System::String* text = object != nullptr ? object->ToString() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string("null");
}

void EffectLog(const std::string& text)
{
    ZizavEngine::Debug::Log(System::String::New(text.c_str()));
}
}

void ImageEffectBase::Ctor()
{
    supportHdrTextures = true;
    isSupported = true;
}

// This base version checks nothing: it logs a warning and returns the flag as it stands. An effect
// with needs of its own overrides it.
bool ImageEffectBase::VerifyResources()
{
    ZizavEngine::Debug::LogWarning(System::String::New((Effects::kUncheckedBefore + EffectText(this) + Effects::kUncheckedAfter).c_str()));
    return isSupported;
}

bool ImageEffectBase::VerifySupport(bool needDepth)
{
    // The flag starts from true on each call and is cleared only by a failure below. A component
    // that an earlier failure disabled is not enabled again here.
    isSupported = true;
    supportHdrTextures = ZizavEngine::SystemInfo::SupportsRenderTextureFormat(kHalfFloatFormat);
    // Only recorded for SupportsDx11; a false value here does not make the check fail.
    supportDx11 = ZizavEngine::SystemInfo::get_graphicsShaderLevel() >= 50 && ZizavEngine::SystemInfo::get_supportsComputeShaders();
    if (!ZizavEngine::SystemInfo::get_supportsImageEffects() || !ZizavEngine::SystemInfo::get_supportsRenderTextures())
    {
        MarkUnsupported();
        return false;
    }
    if (!needDepth)
        return true;
    if (!ZizavEngine::SystemInfo::SupportsRenderTextureFormat(kDepthFormat))
    {
        MarkUnsupported();
        return false;
    }
    // The OR keeps the depth modes that other effects on the same camera asked for: a mode of 2
    // becomes 3, and a mode of 1 stays 1. Without a camera on the object the check still succeeds.
    if (auto* camera = GetComponentOf<ZizavEngine::Camera>(get_gameObject()))
        camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
    return true;
}

bool ImageEffectBase::VerifySupport(bool needDepth, bool needHdr)
{
    // The one-argument form has to run first because it fills supportHdrTextures. If it fails, it
    // has already marked the effect, so the HDR test is skipped.
    const bool supported = VerifySupport(needDepth);
    if (supported && needHdr && !supportHdrTextures)
    {
        MarkUnsupported();
        return false;
    }
    return supported;
}

void ImageEffectBase::ReportMissingShader()
{
    EffectLog(Effects::kMissingShader + EffectText(this));
}

void ImageEffectBase::ReportUnsupportedShader(ZizavEngine::Shader* shader)
{
    EffectLog(Effects::kShaderNoticeParts[0] + EffectText(shader) + Effects::kShaderNoticeParts[1] + EffectText(this) + Effects::kShaderNoticeParts[2]);
}

// Hands back the given material when it is alive and already uses this shader, so passing in the
// stored result on each call creates nothing new. A missing shader disables the component but
// leaves isSupported alone, while an unsupported one does both through MarkUnsupported. Callers
// must expect null.
ZizavEngine::Material* ImageEffectBase::PrepareMaterial(ZizavEngine::Shader* shader, ZizavEngine::Material* material)
{
    if (!IsAlive(shader))
    {
        ReportMissingShader();
        set_enabled(false);
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (supported && IsAlive(material) && material->get_shader() == shader)
        return material;
    if (!supported)
    {
        MarkUnsupported();
        ReportUnsupportedShader(shader);
        return nullptr;
    }
    auto* made = plat::do2rur::New<ZizavEngine::Material>(shader);
    made->set_hideFlags(kMaterialHideFlags);
    return IsAlive(made) ? made : nullptr;
}

// Reuses a matching material just as PrepareMaterial does. A missing shader is still logged, and
// null is the only sign of failure, so the caller decides whether the effect can go on without
// this material.
ZizavEngine::Material* ImageEffectBase::CreateMaterial(ZizavEngine::Shader* shader, ZizavEngine::Material* material)
{
    if (!IsAlive(shader))
    {
        ReportMissingShader();
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (supported && IsAlive(material) && material->get_shader() == shader)
        return material;
    if (!supported)
        return nullptr;
    auto* made = plat::do2rur::New<ZizavEngine::Material>(shader);
    made->set_hideFlags(kMaterialHideFlags);
    return IsAlive(made) ? made : nullptr;
}

void ImageEffectBase::WarnAutoDisable()
{
    ZizavEngine::Debug::LogWarning(System::String::New((Effects::kDisabledBefore + EffectText(this) + Effects::kDisabledAfter).c_str()));
}

// The notice is logged whatever the shader's state, and the result is false in every case. The
// effect is turned off only for a live shader that the device does not support.
bool ImageEffectBase::CheckShaderNotice(ZizavEngine::Shader* shader)
{
    ReportUnsupportedShader(shader);
    if (IsAlive(shader) && !shader->get_isSupported())
        MarkUnsupported();
    return false;
}

void ImageEffectBase::MarkUnsupported()
{
    set_enabled(false);
    isSupported = false;
}

// Needs a non-null destination, since its size sets the strip thickness. The destination is still
// the active render texture on return; only the matrix is restored.
void ImageEffectBase::DrawBorder(ZizavEngine::RenderTexture* destination, ZizavEngine::Material* material)
{
    ZizavEngine::RenderTexture::set_active(destination);
    ZizavEngine::GL::PushMatrix();
    ZizavEngine::GL::LoadOrtho();
    const std::int32_t passes = material->get_passCount();
    for (std::int32_t pass = 0; pass < passes; ++pass)
    {
        // The pass must be set before Begin, as it supplies the state the quads are drawn with.
        material->SetPass(pass);
        ZizavEngine::GL::Begin(ZizavEngine::GL::QUADS);
        const auto quad = [](float x0, float x1, float y0, float y1) {
            ZizavEngine::GL::TexCoord2(0.0f, 1.0f);
            ZizavEngine::GL::Vertex3(x0, y0, 0.1f);
            ZizavEngine::GL::TexCoord2(1.0f, 1.0f);
            ZizavEngine::GL::Vertex3(x1, y0, 0.1f);
            ZizavEngine::GL::TexCoord2(1.0f, 0.0f);
            ZizavEngine::GL::Vertex3(x1, y1, 0.1f);
            ZizavEngine::GL::TexCoord2(0.0f, 0.0f);
            ZizavEngine::GL::Vertex3(x0, y1, 0.1f);
        };
        const auto width = [destination] { return float(destination->get_width()); };
        const auto height = [destination] { return float(destination->get_height()); };
        // LoadOrtho maps the target to 0 to 1, so one pixel is 1 / size. At a width of 200 the
        // left strip covers x from 0 to 0.005 and the right one from 0.995 to 1. The strips
        // overlap in the corners, so a blending pass affects those pixels twice.
        quad(0.0f, 1.0f / width(), 0.0f, 1.0f);
        quad(1.0f - 1.0f / width(), 1.0f, 0.0f, 1.0f);
        quad(0.0f, 1.0f, 0.0f, 1.0f / height());
        quad(0.0f, 1.0f, 1.0f - 1.0f / height(), 1.0f);
        ZizavEngine::GL::End();
    }
    ZizavEngine::GL::PopMatrix();
}
}
