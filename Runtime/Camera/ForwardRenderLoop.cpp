#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>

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

int RenderForward(GfxDevice& device, const Camera& camera, const CullResults& visible)
{
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    PrepareForwardObjects(camera, visible, entries);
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
        MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        if (meshRenderer == nullptr)
            continue;
        const int passes = entry.material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            const int channels = entry.material->SetPass(pass);
            if (channels < 0)
                continue;
            if (meshRenderer->DrawSubset(device, entry.materialIndex, static_cast<uint32_t>(channels)))
                ++draws;
        }
    }
    return draws;
}
