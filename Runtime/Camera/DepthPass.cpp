#include "Runtime/Camera/DepthPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/MeshBatching.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Shadows-only renderers (cast-shadows mode 3) add no depth of their own.
constexpr int kCastShadowsOnly = 3;

int DrawOneMesh(GfxDevice& device, MeshRenderer& renderer, int slot, int channels)
{
    if (channels < 0)
        return 0;
    MeshRenderer* one = &renderer;
    return DrawMeshesBatched(device, &one, &slot, 1, static_cast<uint32_t>(channels), false);
}
}

int RenderDepthPass(GfxDevice& device, const Camera& camera, const CullResults& visible)
{
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    PrepareForwardObjects(camera, visible, entries);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // Shadow casters are drawn as for a directional light's shadow map.
    const bool depthKeywordWasOn = keywords.IsEnabled(kKeywordShadowsDepth);
    keywords.Enable(kKeywordShadowsDepth);
    int draws = 0;
    for (const ForwardObjectEntry& entry : entries)
    {
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        if (renderer == nullptr || entry.queue > kForwardOpaqueQueueLast || renderer->GetCastShadows() == kCastShadowsOnly)
            continue;
        Shader* shader = entry.material->GetShader();
        int passIndex = 0;
        ShaderLab::Pass* pass = shader->GetShadowCasterPassToUse(shader->GetActiveSubShaderIndex(), &passIndex);
        if (pass == nullptr)
            continue;
        draws += DrawOneMesh(device, *renderer, entry.materialIndex, entry.material->SetPassOf(*pass, shader));
    }
    if (!depthKeywordWasOn)
        keywords.Disable(kKeywordShadowsDepth);
    return draws;
}

int RenderReplacementPass(GfxDevice& device, const Camera& camera, const CullResults& visible, Shader& replacement, int tagID)
{
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    PrepareForwardObjects(camera, visible, entries);
    int draws = 0;
    for (const ForwardObjectEntry& entry : entries)
    {
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        if (renderer == nullptr)
            continue;
        const ShaderLab::RuntimeShader* runtime = replacement.GetShaderLabShader();
        const int subShaderIndex = GetReplacementSubShaderIndex(*entry.material->GetShader(), ShaderReplacement {&replacement, tagID}, *entry.material);
        if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
            draws += DrawOneMesh(device, *renderer, entry.materialIndex, entry.material->SetPassOf(*subShader.GetPass(pass), &replacement));
    }
    return draws;
}
