#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

void PrepareForwardObjects(const Camera& camera, const CullResults& visible, dynamic_array<ForwardObjectEntry>& out)
{
    out.clear();
    const Vector3f eye = camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0));
    for (Renderer* renderer : visible.visibleRenderers)
    {
        const Vector3f offset = renderer->GetWorldAABB().m_Center - eye;
        const float distance = Dot(offset, offset);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            PPtr<Material> reference;
            reference.SetInstanceID(renderer->GetMaterial(slot));
            Material* material = reference;
            if (material == nullptr || material->GetShader() == nullptr)
                continue;
            ForwardObjectEntry entry;
            entry.renderer = renderer;
            entry.material = material;
            entry.materialIndex = slot;
            entry.queue = material->GetRenderQueue();
            entry.distance = distance;
            out.push_back(entry);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ForwardObjectEntry& a, const ForwardObjectEntry& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.queue <= kForwardOpaqueQueueLast)
            return a.distance < b.distance;
        return a.distance > b.distance;
    });
}

bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights)
{
    if (vertexLit)
        return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeVertex;
    if (lightMode == ShaderLab::kLightModeForwardAdd)
        return hasAdditionalPixelLights;
    return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeForwardBase;
}

namespace
{
// Restricts drawing to a local light's screen rectangle within the camera's viewport.
void SetLightScissor(GfxDevice& device, const ActiveLightRecord& light)
{
    const RectInt viewport = device.GetViewport();
    const Rectf& r = light.screenRects[0];
    RectInt scissor;
    scissor.x = viewport.x + int(std::floor(r.x * float(viewport.width)));
    scissor.y = viewport.y + int(std::floor(r.y * float(viewport.height)));
    scissor.width = int(std::ceil((r.x + r.width) * float(viewport.width))) + viewport.x - scissor.x;
    scissor.height = int(std::ceil((r.y + r.height) * float(viewport.height))) + viewport.y - scissor.y;
    device.SetScissorRect(scissor);
}

int DrawMeshEntry(GfxDevice& device, const Camera& camera, const CullResults& visible, const ForwardObjectEntry& entry, MeshRenderer& renderer,
    int pixelLightLimit, std::vector<LightCandidate>& candidates, ForwardObjectLights& lights)
{
    Shader* shader = entry.material->GetShader();
    ShaderLab::RuntimeShader* runtime = shader->GetShaderLabShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    const int subShaderIndex = runtime->GetActiveSubShaderIndex();
    ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    // A subshader without forward passes is drawn the legacy vertex-lit way.
    bool forward = false;
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
    {
        const int mode = subShader.GetPass(pass)->GetLightMode();
        forward = forward || mode == ShaderLab::kLightModeForwardBase || mode == ShaderLab::kLightModeForwardAdd;
    }
    const AABB& bounds = renderer.GetWorldAABB();
    const int layer = int(renderer.GetLayer());
    GatherLightCandidates(visible.activeLights, layer, bounds, candidates);
    const uint8_t flags = forward ? 0 : kObjectLightsVertexLit;
    BuildForwardLightBlock(visible.activeLights, candidates.data(), int(candidates.size()), layer, bounds, flags, forward ? pixelLightLimit : 0, lights);

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    int draws = 0;
    auto drawPass = [&](int pass) {
        const int channels = entry.material->SetPass(pass, subShaderIndex);
        if (channels >= 0 && renderer.DrawSubset(device, entry.materialIndex, static_cast<uint32_t>(channels)))
            ++draws;
    };
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
    {
        const int mode = subShader.GetPass(pass)->GetLightMode();
        if (!IsForwardPassAccepted(mode, !forward, !lights.pixelLights.empty()))
            continue;
        if (mode == ShaderLab::kLightModeForwardAdd)
        {
            // Each additional pixel light adds its own light over the base pass.
            for (const ActiveLightRecord* light : lights.pixelLights)
            {
                SetupForwardAddLight(*light, 1.0f, values, keywords);
                const bool local = light->type != kLightDirectional;
                const bool scissorWasOn = device.IsScissorEnabled();
                const RectInt savedScissor = device.GetScissorRect();
                if (local)
                    SetLightScissor(device, *light);
                drawPass(pass);
                if (local)
                {
                    if (scissorWasOn)
                        device.SetScissorRect(savedScissor);
                    else
                        device.DisableScissor();
                }
            }
            continue;
        }
        if (mode == ShaderLab::kLightModeForwardBase)
            SetupForwardBaseLights(lights, values, keywords);
        else if (mode == ShaderLab::kLightModeVertex)
            SetupVertexLitLights(lights, camera.GetWorldToCameraMatrix(), values, keywords);
        drawPass(pass);
    }
    ClearLightKeywords(keywords);
    return draws;
}
}

int RenderForward(GfxDevice& device, const Camera& camera, const CullResults& visible)
{
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    PrepareForwardObjects(camera, visible, entries);
    const QualitySettings* quality = FindQualitySettings();
    const int pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    std::vector<LightCandidate> candidates;
    ForwardObjectLights lights;
    int draws = 0;
    dynamic_array<Renderer*> run(kMemTempAlloc);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const ForwardObjectEntry& entry = entries[i];
        // Neighbours of one renderer type and material may be drawn together by their type.
        run.clear();
        size_t end = i;
        while (end < entries.size() && entries[end].material == entry.material &&
               entries[end].renderer->GetRendererType() == entry.renderer->GetRendererType())
            run.push_back(entries[end++].renderer);
        const int runDraws = entry.renderer->DrawForwardRun(device, *entry.material, run.data(), int(run.size()));
        if (runDraws >= 0)
        {
            draws += runDraws;
            i = end - 1;
            continue;
        }
        if (MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(entry.renderer))
            draws += DrawMeshEntry(device, camera, visible, entry, *meshRenderer, pixelLightLimit, candidates, lights);
    }
    return draws;
}
