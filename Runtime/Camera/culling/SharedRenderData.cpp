/*
 * Builds the data that the render loops share from one set of culling results and caches it there,
 * so later calls return the same record. The render nodes come first, because the projectors, the
 * reflection probe anchors and the light lists all work on them. The results own one reference;
 * other holders add their own, and the record dies with the last one.
 */
#include "Runtime/Camera/culling/SharedRenderData.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Camera/effects/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"

void SharedRenderData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes what other threads did before their own release visible to the
    // delete.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

SharedRenderData& GetSharedRenderData(const CullingResults& results)
{
    if (results.sharedRenderData != nullptr)
        return *results.sharedRenderData;
    SharedRenderData* data = new SharedRenderData();
    // Stored before it is filled, so a call made while building would get this record, not start a
    // second one.
    results.sharedRenderData = data;
    data->renderNodes.ExtractRenderNodes(results);
    // Projectors redraw what the camera culled, for the camera being rendered.
    if (!GetProjectors().empty())
        if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        {
            ProjectorCameraView view;
            view.cullingMask = camera->GetCullingMask();
            view.replacementShader = results.replacement.shader != nullptr;
            CameraCullingParameters parameters;
            // If the camera yields no culling parameters, the view keeps its default scene mask.
            if (camera->CalculateCullingParameters(false, parameters))
                view.sceneCullingMask = parameters.sceneCullingMask;
            AddProjectorRenderNodes(data->renderNodes, view);
        }
    data->activeLights = results.activeLights;
    if (const ReflectionProbes* probes = GetReflectionProbesPtr())
    {
        ReflectionProbes::CopyVisibleProbeData(data->reflectionProbes, probes->GetVisibleProbes());
        data->defaultReflection = data->reflectionProbes.defaults;
        // Renderers anchored on a probe's game object take that probe alone.
        if (!data->reflectionProbes.probes.empty())
            for (RenderNode& node : data->renderNodes.nodes)
            {
                const int32_t anchorID = node.renderer != nullptr ? node.renderer->GetProbeAnchor() : 0;
                Object* anchor = anchorID != 0 ? Object::IDToPointer(anchorID) : nullptr;
                // A node without an anchor, or whose anchor is gone or is not a transform, keeps
                // the probe indices from the extraction.
                if (anchor == nullptr || !anchor->Is<Transform>())
                    continue;
                AABB bounds;
                int index = -1, importance = 0;
                probes->GetProbeAnchor(static_cast<Transform*>(anchor), node.worldAABB, bounds, index, importance);
                node.probeIndices[0] = int16_t(index);
                node.probeIndices[1] = int16_t(importance);
            }
    }
    else
    {
        // Without a reflection probe manager both default records still get the builtin cube
        // texture, so readers need no special case.
        data->defaultReflection = MakeDefaultReflectionProbeRecord(builtintex::GetDefaultTextureID(kTexDimCube), Vector4f(1, 1, 0, 0));
        data->reflectionProbes.defaults = data->defaultReflection;
    }
    const LightProbes* probes = GetLightProbes();
    data->lightProbesHaveData = probes != nullptr && probes->GetData().GetNumProbes() > 0;
    if (const LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->GetRecords(data->proxyVolumes);
    // The loops read the lists with the nodes: they are complete before anything else runs.
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    JobFence lightLists;
    // Comes last because it reads the finished nodes and lights. Without a current camera,
    // rendering path 1 is used.
    ScheduleRendererLightLists(camera != nullptr ? camera->CalculateRenderingPath() : 1, data->renderNodes, data->activeLights, data->lightLists, lightLists);
    CompleteFence(lightLists);
    return *data;
}

// Jobs with their own reference keep the record alive after this. Clearing the pointer makes the
// next GetSharedRenderData build a new one, and a repeated release does nothing.
void ReleaseSharedRenderData(CullingResults& results)
{
    if (results.sharedRenderData == nullptr)
        return;
    results.sharedRenderData->Release();
    results.sharedRenderData = nullptr;
}
