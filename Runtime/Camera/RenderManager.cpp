/*
 * Keeps the registered cameras sorted by depth in two lists and renders them, texture cameras and
 * display cameras in separate passes. A pass sets the rendering flag, locks the shared renderer
 * scene, groups the list into stacks and draws them camera by camera. While the flag is up,
 * registering and unregistering only queue IDs; the queues are applied once it is down again. With
 * a script pipeline active, the off-screen pass does nothing and the display pass hands over both
 * lists together. Cameras are stored as instance IDs and looked up at each use, so each walk has
 * to cope with a null.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Graphics/renderer/RendererScene.h"

#include "Runtime/Shaders/ShaderLab/GrabPass.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/effects/FlareManager.h"
#include "Runtime/Camera/effects/HaloManager.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/commands/ScriptableRenderContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <algorithm>

namespace
{
// The lookup is repeated at each use instead of keeping pointers, since a camera may be destroyed
// while its ID is still listed. Callers must test the result for null.
Camera* DereferenceCamera(int32_t instanceID)
{
    PPtr<Camera> camera;
    camera.SetInstanceID(instanceID);
    return camera;
}

// Drops every occurrence and keeps the order of the rest: removing 5 from {5, 7, 5, 9} leaves {7,
// 9}. An absent ID changes nothing, so callers need not check first.
void RemoveAll(std::vector<int32_t>& list, int32_t id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}
}

RenderManager::RenderManager()
{
    // The node must be a valid empty head before its address is handed out, because script
    // behaviours link themselves into it.
    m_OnRenderObject.MakeHead();
    SetNuboRenderObjectList(&m_OnRenderObject);
    CreateHaloManager();
    CreateFlareManager();
}

RenderManager::~RenderManager()
{
    DestroyFlareManager();
    DestroyHaloManager();
    // The shared pointer is cleared before the list is emptied, so no behaviour can find this head
    // again while the nodes are being unlinked.
    SetNuboRenderObjectList(nullptr);
    // A behaviour that leaves later must not write into this head.
    while (!m_OnRenderObject.IsEmptyHead())
        m_OnRenderObject.Next()->Unlink();
}

void RenderManager::InvokeOnRenderObject()
{
    VisitListedBehaviours(m_OnRenderObject, [](Behaviour* listed) {
        // The cast is unchecked, so only script behaviours may be linked into this list.
        NuboBehaviour* behaviour = static_cast<NuboBehaviour*>(listed);
        if (behaviour->IsActive())
            behaviour->CallOnRenderObject();
    });
}

RenderManager& GetRenderManager()
{
    // Built on the first call, which is also when the halo and flare managers are created, and
    // destroyed at program exit.
    static RenderManager s_RenderManager;
    return s_RenderManager;
}

void RenderManager::Insert(std::vector<int32_t>& list, Camera& camera)
{
    // Equal depths keep the order of registration.
    auto at = list.begin();
    // Stops at the first camera with a strictly greater depth. With depths {0, 1, 1, 3}, a new
    // camera of depth 1 goes in front of the 3, behind its equals. IDs whose camera is gone are
    // stepped over, and if no camera is deeper the new one goes last.
    for (; at != list.end(); ++at)
    {
        Camera* other = DereferenceCamera(*at);
        if (other != nullptr && other->GetDepth() > camera.GetDepth())
            break;
    }
    list.insert(at, camera.GetInstanceID());
}

void RenderManager::RegisterCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    if (m_Rendering)
    {
        // The latest request wins: a camera removed and added again within one loop must not be
        // dropped at the end. A repeated add may queue the ID twice, which does no harm, as
        // applying the second first removes the entry made by the first.
        RemoveAll(m_PendingRemove, id);
        m_PendingAdd.push_back(id);
        return;
    }
    // Clearing all the lists first makes it possible to register a camera again after its depth or
    // target has changed: it leaves its old place, even in the other list, and is never listed
    // twice.
    for (std::vector<int32_t>* list : {&m_PendingAdd, &m_PendingRemove, &m_Onscreen, &m_Offscreen})
        RemoveAll(*list, id);
    Insert(camera.RendersToScreen() ? m_Onscreen : m_Offscreen, camera);
}

void RenderManager::UnregisterCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    // Cancels a queued add and any earlier removal, so that during a loop the ID ends up in the
    // removal queue exactly once.
    RemoveAll(m_PendingAdd, id);
    RemoveAll(m_PendingRemove, id);
    if (m_Rendering)
    {
        m_PendingRemove.push_back(id);
        return;
    }
    RemoveAll(m_Onscreen, id);
    RemoveAll(m_Offscreen, id);
    // Runs after the ID has left the lists, so the replacement cannot be the camera just removed.
    // The first on-screen entry, the one of lowest depth, takes over; 0 means there is none.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Onscreen.empty() ? 0 : m_Onscreen.front();
}

void RenderManager::ApplyPendingCameraChanges()
{
    std::vector<int32_t> removes;
    // The queue is swapped out because UnregisterCamera erases from m_PendingRemove, which would
    // invalidate the iteration; the adds below are swapped for the same reason. The rendering flag
    // must already be false here, or both calls would just queue the IDs again.
    removes.swap(m_PendingRemove);
    for (int32_t id : removes)
        if (Camera* camera = DereferenceCamera(id))
            UnregisterCamera(*camera);
    std::vector<int32_t> adds;
    adds.swap(m_PendingAdd);
    for (int32_t id : adds)
        if (Camera* camera = DereferenceCamera(id))
            RegisterCamera(*camera);
}

void RenderManager::RenderList(std::vector<int32_t>& list, bool offscreen)
{
    m_Rendering = true;
    // Each pass starts its count afresh, so after a display pass the figure no longer includes the
    // texture cameras.
    m_LastDrawCount = 0;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        // Every camera of the list culls the same scene: what changes meanwhile waits.
        RendererScene& scene = GetGlobalIntermediateRenderers();
        scene.PrepareForCulling();
        // Held until the end of this block, so it also covers the probe work below and is released
        // before the queued camera changes are applied.
        RendererSceneLock lock(scene);
        // Cameras registered during the walk wait in the pending list, so the list is stable.
        std::vector<CameraStack> stacks;
        BuildCameraStacks(list, stacks);
        for (size_t s = 0; s < stacks.size(); ++s)
        {
            CameraStackState state;
            state.Init();
            state.FillFromStack(stacks[s], s == 0);
            // Points at a local of this iteration, so it has to be reset before the iteration
            // ends.
            m_CurrentStackState = &state;
            for (int32_t id : stacks[s].cameras)
            {
                Camera* camera = DereferenceCamera(id);
                // The state is told of each entry, even one that is null or switched off and is
                // then skipped, so it keeps step with the stack's list.
                state.SetCurrentCamera(camera);
                if (camera == nullptr || !camera->GetEnabled())
                    continue;
                m_CurrentCamera = id;
                // An active stereo device takes the display's cameras eye by eye.
                IVRModule* vr = GetVRModule();
                // All four conditions must hold: a camera with a target texture, or one whose
                // target eye is 0, takes the ordinary path even with a headset active. Draws of
                // the stereo path are not added to m_LastDrawCount.
                if (vr != nullptr && vr->IsActive() && !camera->HasTargetTexture() && camera->GetTargetEye() != 0)
                {
                    camera->UpdateVelocity();
                    Camera::DefaultPerformEyeRenderFunction eye;
                    camera->RenderStereo(Camera::kRenderNormalFrame, &eye);
                    continue;
                }
                m_LastDrawCount += camera->Render(device, true);
            }
            state.FinishStereo();
            state.ReleaseTemporaries();
            m_CurrentStackState = nullptr;
        }
        // Realtime probes refresh once the texture cameras have rendered, before the display's
        // cameras read them; cameras they make or drop wait like any other.
        if (offscreen)
            if (ReflectionProbes* probes = GetReflectionProbesPtr())
            {
                probes->UpdateRealtimeProbes();
                probes->RebuildVisibleProbes();
                probes->ProcessRequests();
            }
    }
    // Lowered before the queues are applied, and also reached when there is no device, so changes
    // are never left waiting.
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

void RenderManager::ClearCameraIntermediateRenderers()
{
    ClearAllCameraIntermediateRenderers(GetCameraIntermediateRendererMap());
}

void RenderManager::RenderOffscreenCameras()
{
    // A script pipeline renders every camera with the display.
    if (IsScriptableRenderPipelineActive())
        return;
    RenderList(m_Offscreen, true);
}

void RenderManager::RenderCameras(int displayIndex)
{
    // Every camera targets display 0, the only active one.
    if (displayIndex != 0)
        return;
    if (IsScriptableRenderPipelineActive())
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        // Display cameras come first, then texture cameras, each group in depth order.
        // Switched-off cameras are passed on too; only destroyed ones are left out.
        for (const std::vector<int32_t>* list : {&m_Onscreen, &m_Offscreen})
            for (int32_t id : *list)
                if (Camera* camera = DereferenceCamera(id))
                    cameras.push_back(camera);
        m_Rendering = true;
        m_LastDrawCount = 0;
        {
            // The pipeline's culling results stay valid until it has drawn them.
            RendererScene& scene = GetGlobalIntermediateRenderers();
            scene.PrepareForCulling();
            RendererSceneLock lock(scene);
            RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
        }
        m_Rendering = false;
        ApplyPendingCameraChanges();
    }
    else
        RenderList(m_Onscreen, false);
    // The display's cameras end the frame: its grab textures go back to the pool.
    ShaderLab::GrabPass::ReleaseFrameTextures();
}

// Sets the camera and stack state as a pair without owning the state: whoever passes a pointer
// must replace it before the state goes away.
void RenderManager::SetCurrent(int32_t cameraID, CameraStackState* state)
{
    m_CurrentCamera = cameraID;
    m_CurrentStackState = state;
}

Camera* RenderManager::GetCurrentCamera() const
{
    return DereferenceCamera(m_CurrentCamera);
}

std::vector<Camera*> RenderManager::GetOnscreenCameras() const
{
    std::vector<Camera*> cameras;
    for (int32_t id : m_Onscreen)
        if (Camera* camera = DereferenceCamera(id))
            cameras.push_back(camera);
    return cameras;
}

std::vector<Camera*> RenderManager::GetOffscreenCameras() const
{
    std::vector<Camera*> cameras;
    for (int32_t id : m_Offscreen)
        if (Camera* camera = DereferenceCamera(id))
            cameras.push_back(camera);
    return cameras;
}

void RenderManager::UpdateAllCameraAspects()
{
    // Switched-off cameras are included, so one that is enabled later already has the right
    // aspect.
    for (const std::vector<int32_t>* list : {&m_Onscreen, &m_Offscreen})
        for (int32_t id : *list)
            if (Camera* camera = DereferenceCamera(id); camera != nullptr && camera->IsAspectImplicit())
                camera->ResetAspectFromPixelRect();
}

bool RenderManager::AnyCameraWantsMotionVectors() const
{
    for (const std::vector<int32_t>* list : {&m_Onscreen, &m_Offscreen})
        for (int32_t id : *list)
            if (const Camera* camera = DereferenceCamera(id))
                if (camera->GetEnabled() && (camera->GetDepthTextureMode() & kDepthTextureModeMotionVectors) != 0)
                    return true;
    return false;
}

void RenderManager::UpdatePreviousViewProjections()
{
    // Takes in switched-off cameras as well, unlike the motion-vector query above. It overwrites
    // the previous matrices, so it belongs after everything in the frame that still compares
    // against them.
    for (const std::vector<int32_t>* list : {&m_Onscreen, &m_Offscreen})
        for (int32_t id : *list)
            if (Camera* camera = DereferenceCamera(id))
                camera->CommitPreviousViewProjection();
}
