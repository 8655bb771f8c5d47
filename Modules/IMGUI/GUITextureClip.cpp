/*
 * Clips GUI drawing through a small texture that is opaque inside and clear along its border.
 * LoadGUIClip stores the visible rectangle and hands the shaders a matrix that maps it onto the
 * opaque part. The getters create the texture and its two materials on demand, and again when one
 * has been destroyed, so callers should fetch them afresh rather than keep the pointers.
 */
#include "Modules/IMGUI/GUITextureClip.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <limits>

namespace IMGUI
{
namespace
{
constexpr int kClipTextureSize = 16;
constexpr int kAlpha8 = 1;
constexpr uint32_t kClipHideFlags = 61;

Rectf s_CurrentClip {0.0f, 0.0f, 1.0f, 1.0f};
// Kept by instance id: the objects may be destroyed under the GUI (a scene clean-up).
int32_t s_ClipTexture = 0, s_ClipMaterial = 0, s_ClipTextMaterial = 0;

// Returns 0 when the mapper or shader is not there, so the id stays unset and a later getter call
// tries again.
int32_t MakeClipMaterial(const char* shaderName, Texture2D& clipTexture)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    if (shader == nullptr)
        return 0;
    Material* material = Material::CreateMaterial(shader, kClipHideFlags);
    // The material's own value would hide the global one.
    material->SetTexture(ShaderLab::GetPropertyID("_GUIClipTexture"), clipTexture.GetInstanceID());
    return material->GetInstanceID();
}

void EnsureClipResources()
{
    Texture2D* texture = static_cast<Texture2D*>(PPtr<Texture2D>::FromInstanceID(s_ClipTexture));
    if (texture == nullptr)
    {
        texture = CreateObjectOfType<Texture2D>();
        texture->Reset();
        texture->SetHideFlags(kClipHideFlags);
        texture->InitTexture(kClipTextureSize, kClipTextureSize, kAlpha8, 0, 1, -1, nullptr, 0);
        texture->SetName("ZizavGUIClip");
        // Only the outermost ring is 0, leaving 14 by 14 opaque texels.
        FillTextureTexels(*texture, [](Texture2D&, uint8_t* texel, int x, int y, int width, int height) {
            *texel = x == 0 || y == 0 || x == width - 1 || y == height - 1 ? 0 : 255;
        });
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        s_ClipTexture = texture->GetInstanceID();
        // The materials hold the old texture's id, so both must be rebuilt for the new one.
        s_ClipMaterial = s_ClipTextMaterial = 0;
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_GUIClipTexture"), texture->GetTextureID(), texture->GetDimension());
    }
    if (static_cast<Material*>(PPtr<Material>::FromInstanceID(s_ClipMaterial)) == nullptr)
        s_ClipMaterial = MakeClipMaterial(Manifest::Shaders::kGUITextureClip, *texture);
    if (static_cast<Material*>(PPtr<Material>::FromInstanceID(s_ClipTextMaterial)) == nullptr)
        s_ClipTextMaterial = MakeClipMaterial(Manifest::Shaders::kGUITextureClipText, *texture);
}

// The opaque part spans 14 of 16 texels, 0.875 of the texture. An empty or negative size gives
// infinity, not a division by zero or a mirrored scale.
float InverseSpan(float size)
{
    return size > 0.0f ? 0.875f / size : std::numeric_limits<float>::infinity();
}
}

const Rectf& GetCurrentGUIClipRect()
{
    return s_CurrentClip;
}

// Maps the rectangle's edges to 1/16 and 15/16, the limits of the opaque texels. For x 10 and
// width 100 the scale is 0.00875 and the shift 0.0625 - 0.0875 = -0.025, so 10 gives 0.0625 and
// 110 gives 0.9375.
Matrix4x4f GUIClipTextureMatrix(const Rectf& r)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float sx = InverseSpan(r.width), sy = InverseSpan(r.height);
    m.Get(0, 0) = sx;
    m.Get(0, 3) = 0.0625f - r.x * sx;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625f - r.y * sy;
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    return m;
}

void LoadGUIClip(const Rectf& visibleRect)
{
    // Stored before the device check, so GetCurrentGUIClipRect is right without a device too.
    s_CurrentClip = visibleRect;
    if (!IsGfxDevice())
        return;
    static int index = -1;
    // The index is looked up once and kept; while the lookup fails, the matrix is left alone.
    if (index < 0 && !FindBuiltinMatrixParam("zizav_GUIClipTextureMatrix", &index))
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.matrices[index] = GUIClipTextureMatrix(visibleRect);
    values.dirty = 1;
}

Texture2D* GetGUIClipTexture()
{
    EnsureClipResources();
    return PPtr<Texture2D>::FromInstanceID(s_ClipTexture);
}

Material* GetGUIClipMaterial()
{
    EnsureClipResources();
    return PPtr<Material>::FromInstanceID(s_ClipMaterial);
}

Material* GetGUIClipTextMaterial()
{
    EnsureClipResources();
    return PPtr<Material>::FromInstanceID(s_ClipTextMaterial);
}

// Forgets the ids without destroying the objects; the next getter call builds new ones.
void ResetGUIClipResources()
{
    s_ClipTexture = s_ClipMaterial = s_ClipTextMaterial = 0;
    s_CurrentClip = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}
}
