/*
 * Drives the canvases through a frame from plain functions hooked into the player loop, which
 * forward to one manager while it exists. The manager keeps a sorted list of canvas pointers and a
 * table of changed renderers filed by canvas. Each frame the will-render step runs scripts, sorts,
 * takes in changes and starts the batch builds; the emit and overlay steps then walk the list in
 * that sorted order. A camera rendered on request goes through the same placing and will-render
 * steps before its own canvases are queued.
 */
#include "Modules/UI/CanvasManager.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/UIFieldRenames.h"
#include "Modules/UI/UIBindings.h"
#include "Modules/UI/UIScriptClasses.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
// The canvas hooks of the player loop: the root rects are driven twice after the late scripts,
// then, before the cameras render, the will-render step and the batch builds, then the camera
// and world canvases are queued for the cameras.
constexpr int kRectTransformsSlotA = PlayerLoopCallbacks::kCanvasAfterCameraA;
constexpr int kRectTransformsSlotB = PlayerLoopCallbacks::kCanvasAfterCameraB;
constexpr int kWillRenderCanvasesSlot = PlayerLoopCallbacks::kCanvasLateA;
constexpr int kEmitCanvasesSlot = PlayerLoopCallbacks::kCanvasLateB;

// Owned by this module: created in InitializeCanvasModule, deleted in CleanupCanvasModule and null
// outside that span, which is why the hooks test it.
CanvasManager* s_Manager = nullptr;

void RectTransformsSlot()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCanvasRectTransforms();
}

void WillRenderCanvasesSlot()
{
    if (s_Manager == nullptr)
        return;
    // Placed before the will-render step, so that scripts lay out against this frame's camera
    // position.
    s_Manager->PlaceCameraCanvases();
    s_Manager->WillRenderCanvases();
}

void EmitCanvasesSlot()
{
    if (s_Manager != nullptr)
        s_Manager->EmitCanvasesForCameras();
}

// A camera rendered outside the camera loop gets this frame's canvases of its own.
void BeforeCameraRenderOnRequest(Camera& camera)
{
    if (s_Manager == nullptr)
        return;
    s_Manager->PlaceCameraCanvases();
    s_Manager->WillRenderCanvases();
    s_Manager->EmitCanvasesForCamera(camera);
}

void RenderDisplaySlot(int displayIndex)
{
    if (s_Manager != nullptr)
        s_Manager->RenderOverlays(displayIndex);
}
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_Manager;
}

void InitializeCanvasModule()
{
    // A second start is a no-op, so the hooks are not registered twice and the manager is not
    // replaced.
    if (s_Manager != nullptr)
        return;
    s_Manager = new CanvasManager();
    CanvasRenderer::InitializeChangeSystems();
    SetIUISystem(s_Manager);
    RegisterUIInternalCalls();
    RegisterUIFieldRenames();
    gPlayerLoopCallbacks.entries[kRectTransformsSlotA] = &RectTransformsSlot;
    gPlayerLoopCallbacks.entries[kRectTransformsSlotB] = &RectTransformsSlot;
    gPlayerLoopCallbacks.entries[kWillRenderCanvasesSlot] = &WillRenderCanvasesSlot;
    gPlayerLoopCallbacks.entries[kEmitCanvasesSlot] = &EmitCanvasesSlot;
    gPlayerLoopCallbacks.canvasRenderDisplay = &RenderDisplaySlot;
    GlobalCallbacks::Get().beforeCameraRenderOnRequest.Register(&BeforeCameraRenderOnRequest, nullptr, nullptr);
}

void CleanupCanvasModule()
{
    if (s_Manager == nullptr)
        return;
    // The hooks and the UI system pointer are withdrawn before the manager is deleted, so none of
    // them can reach it afterwards.
    gPlayerLoopCallbacks.entries[kRectTransformsSlotA] = nullptr;
    gPlayerLoopCallbacks.entries[kRectTransformsSlotB] = nullptr;
    gPlayerLoopCallbacks.entries[kWillRenderCanvasesSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kEmitCanvasesSlot] = nullptr;
    gPlayerLoopCallbacks.canvasRenderDisplay = nullptr;
    GlobalCallbacks::Get().beforeCameraRenderOnRequest.Unregister(reinterpret_cast<void*>(&BeforeCameraRenderOnRequest), nullptr);
    SetIUISystem(nullptr);
    CanvasRenderer::CleanupChangeSystems();
    delete s_Manager;
    s_Manager = nullptr;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    // A canvas already listed is not added again, but the list is still sorted, so adding it once
    // more picks up a changed order.
    if (!Contains(canvas))
        m_Canvases.push_back(canvas);
    SortCanvases();
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    // Removal keeps the others in their order, so no new sort is needed; a canvas that is not
    // listed changes nothing.
    m_Canvases.erase(std::remove(m_Canvases.begin(), m_Canvases.end(), canvas), m_Canvases.end());
}

bool CanvasManager::Contains(const Canvas* canvas) const
{
    return IndexOf(canvas) >= 0;
}

int CanvasManager::IndexOf(const Canvas* canvas) const
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i] == canvas)
            return int(i);
    return -1;
}

void CanvasManager::AddDirtyRenderer(CanvasRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // May be null: such renderers share the entry under the null key.
    const Canvas* canvas = renderer->GetCanvas();
    auto found = m_DirtyEntryOf.find(renderer);
    if (found != m_DirtyEntryOf.end())
    {
        // Already filed under its present canvas. If the canvas has changed since, the renderer is
        // taken out of the old entry first, which keeps it in one list at a time.
        if (found->second == canvas)
            return;
        RemoveDirtyRenderer(renderer);
    }
    // Both maps change together: m_DirtyEntryOf must name the very entry whose list holds the
    // renderer, or RemoveDirtyRenderer would search the wrong list.
    m_DirtyRenderers[canvas].push_back(renderer);
    m_DirtyEntryOf[renderer] = canvas;
}

void CanvasManager::RemoveDirtyRenderer(CanvasRenderer* renderer)
{
    auto found = m_DirtyEntryOf.find(renderer);
    if (found == m_DirtyEntryOf.end())
        return;
    // Looked up through the recorded canvas, not renderer->GetCanvas(), which may have changed
    // since the listing. It has to come before the erase below, which invalidates `found`.
    auto entry = m_DirtyRenderers.find(found->second);
    m_DirtyEntryOf.erase(found);
    if (entry == m_DirtyRenderers.end())
        return;
    std::vector<CanvasRenderer*>& list = entry->second;
    list.erase(std::remove(list.begin(), list.end(), renderer), list.end());
    // Empty lists are not kept, so an entry in the table means at least one changed renderer.
    if (list.empty())
        m_DirtyRenderers.erase(entry);
}

bool CanvasManager::IsDirtyRenderer(const CanvasRenderer* renderer) const
{
    return m_DirtyEntryOf.count(renderer) != 0;
}

int CanvasManager::GetDirtyRendererCount(const Canvas* canvas) const
{
    // Uses find, since operator[] would create an empty entry for each canvas asked about.
    auto entry = m_DirtyRenderers.find(canvas);
    return entry != m_DirtyRenderers.end() ? int(entry->second.size()) : 0;
}

void CanvasManager::SyncDirtyElements()
{
    CanvasRenderer::ProcessChanges();
}

void CanvasManager::SyncDirtyElements(Canvas* canvas)
{
    auto entry = m_DirtyRenderers.find(canvas);
    if (entry == m_DirtyRenderers.end())
        return;
    // The list is moved out and its entry erased before any renderer is synced, because
    // AddDirtyRenderer below may write to the same map and start a new list for this canvas.
    const std::vector<CanvasRenderer*> dirty = std::move(entry->second);
    m_DirtyRenderers.erase(entry);
    // Cleared for the whole list first; otherwise AddDirtyRenderer would take a renderer as still
    // listed and return without adding it.
    for (CanvasRenderer* renderer : dirty)
        m_DirtyEntryOf.erase(renderer);
    // A renderer of an inactive object keeps its changes, and its place, until it is active.
    for (CanvasRenderer* renderer : dirty)
        if (!renderer->SyncDirtyElements() && renderer->GetDirtyBits() != 0)
            AddDirtyRenderer(renderer);
}

void CanvasManager::DropCanvasEntry(Canvas* canvas)
{
    auto entry = m_DirtyRenderers.find(canvas);
    if (entry == m_DirtyRenderers.end())
        return;
    const std::vector<CanvasRenderer*> listed = std::move(entry->second);
    m_DirtyRenderers.erase(entry);
    // Taken after the old entry is erased. Renderers already under null stay, and the listed ones
    // are appended; AddDirtyRenderer moves each one on once it has a canvas again.
    std::vector<CanvasRenderer*>& none = m_DirtyRenderers[nullptr];
    for (CanvasRenderer* renderer : listed)
    {
        none.push_back(renderer);
        m_DirtyEntryOf[renderer] = nullptr;
    }
}

void CanvasManager::SortCanvases()
{
    // Overlays first, by their sorting roots' order; then camera canvases, the farthest plane
    // first; then world canvases; ties by instance ID.
    std::sort(m_Canvases.begin(), m_Canvases.end(), [](Canvas* a, Canvas* b) {
        // The mode's numeric value is the first key, so plane distance and sorting order are only
        // compared between canvases of the same mode.
        const int ma = a->GetRenderMode(), mb = b->GetRenderMode();
        if (ma != mb)
            return ma < mb;
        if (ma == kRenderModeScreenSpaceCamera)
        {
            const float da = a->GetRootCanvas()->GetPlaneDistance(), db = b->GetRootCanvas()->GetPlaneDistance();
            // Distance 100 sorts before distance 10, so the nearer canvas comes later and is
            // emitted after the farther one.
            if (da != db)
                return da > db;
        }
        if (ma == kRenderModeScreenSpaceOverlay)
        {
            const int oa = a->GetSortingRoot()->GetSortingOrder(), ob = b->GetSortingRoot()->GetSortingOrder();
            if (oa != ob)
                return oa < ob;
        }
        // std::sort does not keep the order of equal elements; the ID gives ties a fixed order
        // from frame to frame.
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    // A copy: updating may move canvases between lists.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetParentCanvas() == nullptr)
            canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetParentCanvas() == nullptr && canvas->GetRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->PlaceInFrontOfCamera();
}

void CanvasManager::WillRenderCanvases()
{
    // Scripts hear once the canvases have their rects, so that what they lay out and change this
    // frame is batched.
    if (ScriptingMethodPtr willRender = GetUIScriptClasses().canvasSendWillRenderCanvases)
    {
        ScriptCall call(willRender);
        call.Invoke(nullptr);
    }
    // Sorted after the scripts ran, since they may have changed modes, distances or orders, and
    // before the builds and the later passes, which follow this order.
    SortCanvases();
    // Pending transform and sibling changes are taken in before the batch builds start, so that
    // the builds see them.
    SyncDirtyElements();
    // Every canvas's build runs on the job workers at once; each is taken in before it is drawn.
    for (Canvas* canvas : m_Canvases)
        canvas->UpdateBatches();
}

void CanvasManager::EmitCanvasesForCameras()
{
    // Camera and world canvases test the scene's depth.
    SetGUIZTestMode(kGUIZTestLessEqual);
    // Starts at zero for each pass and is handed to the canvases in sorted order.
    uint16_t counter = 0;
    for (Canvas* canvas : m_Canvases)
    {
        // Comes before the mode test, so the builds of overlay canvases are waited for here too,
        // although they are not emitted.
        canvas->WaitForBatches();
        const int mode = canvas->GetRenderMode();
        if (mode == kRenderModeScreenSpaceCamera)
            canvas->EmitForCamera(canvas->GetRootCanvas()->GetCamera(), counter);
        else if (mode == kRenderModeWorldSpace)
            canvas->EmitForCamera(nullptr, counter);
    }
}

void CanvasManager::EmitCanvasesForCamera(Camera& camera)
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    uint16_t counter = 0;
    for (Canvas* canvas : m_Canvases)
    {
        const int mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorldSpace || (mode == kRenderModeScreenSpaceCamera && canvas->GetRootCanvas()->GetCamera() == &camera))
        {
            // Waits only for the canvases this camera draws; the builds of the others may go on
            // running.
            canvas->WaitForBatches();
            canvas->EmitForCamera(&camera, counter);
        }
    }
}

void CanvasManager::SetupOverlayRendering(GfxDevice& device, int displayIndex)
{
    (void)displayIndex;
    // Masks start from an empty stencil; colour and depth stay.
    device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // Only the main display exists on this platform: the screen, rounded to whole pixels.
    const ScreenManager& screen = GetScreenManager();
    const float width = float(screen.GetWidth()), height = float(screen.GetHeight());
    RectInt viewport;
    // Both edges are rounded the same way: the origin gives floor(0.5) = 0, and a width of 1920
    // gives int(1920.5) - 0 = 1920.
    viewport.x = int(std::floor(0.5f));
    viewport.y = int(std::floor(0.5f));
    viewport.width = int(width + 0.5f) - viewport.x;
    viewport.height = int(height + 0.5f) - viewport.y;
    device.SetViewport(viewport);
    // -2 means not looked up yet and -1 not found, so the name is searched for once and a failed
    // search is not repeated.
    static int screenParams = -2;
    if (screenParams == -2 && !FindBuiltinVectorParam("_ScreenParams", &screenParams))
        screenParams = -1;
    if (screenParams >= 0 && width > 0 && height > 0)
    {
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        // For 1920 by 1080 this is (1920, 1080, about 1.00052, about 1.00093). The test for
        // positive sizes above keeps the divisions from dividing by zero.
        values.vectors[screenParams] = BuiltinShaderParamValues::Vector {width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height};
        values.dirty = 1;
    }
    // This is a global shader property and outlasts the overlays; both emit methods set it back to
    // less-equal before they queue anything.
    SetGUIZTestMode(kGUIZTestAlways);
}

void CanvasManager::SetGUIZTestMode(float mode)
{
    // The ID is looked up on the first call and kept for later ones.
    static const int zTestMode = ShaderLab::GetPropertyID("zizav_GUIZTestMode");
    GetGlobalShaderProperties().SetFloat(zTestMode, mode);
}

int CanvasManager::RenderOverlays(int displayIndex)
{
    // Reset before the device test, so that without a device the getter reports 0 and not the
    // count of an earlier call.
    m_LastOverlayDrawCalls = 0;
    if (!IsGfxDevice())
        return 0;
    GfxDevice& device = GetGfxDevice();
    // The loop overwrites all three matrices, so they are saved here and put back at the end for
    // whatever the device draws next.
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Setup waits for the first matching canvas: a display without overlays keeps its stencil and
    // viewport, and several overlays share one clear.
    bool setUp = false;
    for (Canvas* canvas : m_Canvases)
    {
        if (canvas->GetRenderMode() != kRenderModeScreenSpaceOverlay || canvas->GetTargetDisplay() != displayIndex)
            continue;
        if (!setUp)
        {
            SetupOverlayRendering(device, displayIndex);
            setUp = true;
        }
        // Set anew for each canvas, as every one has its own projection and the previous
        // RenderOverlay call may have changed the device's matrices.
        device.SetProjectionMatrix(canvas->GetOverlayProjection());
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        m_LastOverlayDrawCalls += canvas->RenderOverlay(device);
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    return m_LastOverlayDrawCalls;
}
}
