/*
 * Fills the core engine's entries in gPlayerLoopCallbacks with small adapter functions that drive
 * input, scripts, rendering and per-frame clean-up. RegisterCorePlayerLoopCallbacks copies
 * kCoreEntries into that shared table and UnregisterCorePlayerLoopCallbacks nulls the same
 * entries. The adapters take their managers from global getters on each call, and many skip their
 * work when a manager, the graphics device or the frame's playing or rendering flag is missing.
 * What they keep between calls is the text field flag and three cached script methods.
 */
#include "Runtime/Player/CorePlayerLoopCallbacks.h"

#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/drawing/CustomRenderTextureManager.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Nubo/NativeMessageDelivery.h"
#include "Runtime/Player/EndOfFrameCallbacks.h"
#include "Runtime/Player/PendingPlatformEvents.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Written by RememberTextFieldInput at entry 54 and read by ResetInputAfterTextField at entry 106,
// to tell a text field that took input since then from one that already had it.
bool s_TextFieldInputAtFrameStart = false;

// The mask picks which delayed calls run. Each wrapper passes one DelayedCallManager constant, so
// startup, fixed, dynamic and end-of-frame calls stay apart.
void RunDelayedCalls(uint32_t mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(mask);
}

// Steps whose systems this player does not have yet do nothing in their slot.
void Nothing() {}

// Streamed texture pixels reach the device within the quality level's slice and buffer.
void AsyncUploadFrame()
{
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (manager == nullptr)
        return;
    const QualitySettings* quality = FindQualitySettings();
    // Used when there are no quality settings. It must live to the end of the function because
    // current may refer to it.
    const QualitySetting defaults;
    const QualitySetting& current = quality != nullptr ? quality->GetCurrent() : defaults;
    manager->ScheduleFrameUpload(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
}

// Custom render textures are redrawn before the cameras render, while the device can draw.
void CustomRenderTextureFrame()
{
    CustomRenderTextureManager* manager = GetCustomRenderTextureManagerPtr();
    if (manager != nullptr && IsGfxDevice() && GetGfxDevice().IsValidState())
        manager->Update(false);
}

// Cameras that draw motion vectors compare with last frame's matrices.
void PreviousMatricesAndTimeUpdate()
{
    RenderManager& renderManager = GetRenderManager();
    // Both steps are skipped when no camera wants motion vectors; time advances either way.
    if (renderManager.AnyCameraWantsMotionVectors())
    {
        GetRendererUpdateManager().AdvanceStamp();
        renderManager.UpdatePreviousViewProjections();
    }
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->Update();
}

void ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void EarlyPresent()
{
    if (IsBatchMode() || !IsGfxDevice())
        return;
    // A device that presents at the end of the frame is left alone here; for the others a frame is
    // shown only if one is pending.
    if (!GetGfxDevice().PresentsAtEndOfFrame() && IsPresentPending())
        PresentFrameNow();
}

// The early and late resets split the devices between them: entry 17 resets one that does not
// present at the end of the frame, entry 111 one that does. A change to one condition needs the
// opposite change in the other, or a device's statistics are reset twice or not at all.
void ResetFrameStatsEarly()
{
    if (IsGfxDevice() && !GetGfxDevice().PresentsAtEndOfFrame())
        GetGfxDevice().ResetFrameStats();
}

void CollectRenderTextures()
{
    // Temporaries not asked for again within 15 frames go.
    GetRenderBufferManager().GarbageCollect(15);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kAfterRenderTextureCollection);
}

void ProcessInput()
{
    if (!IsPlayingThisFrame())
        return;
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    input->ProcessInput();
}

// Before this frame's input is processed, so the screen judges where the pointer last was.
void UpdateCursorInside()
{
    if (IsBatchMode())
        return;
    InputManager* input = GetInputManagerPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (input != nullptr && screen != nullptr)
        screen->UpdateCursorInside(input->GetMousePosition().x, input->GetMousePosition().y);
}

void DelayedCallsStartupFrame() { RunDelayedCalls(DelayedCallManager::kRunStartupFrame); }

void FixedBehaviourUpdate()
{
    // Fixed updates and fixed delayed calls test for play here, unlike BehaviourUpdate and
    // LateBehaviourUpdate, which forward to their managers without a test.
    if (IsPlayingThisFrame())
        GetFixedBehaviourManager().Update();
}

void DelayedCallsFixed()
{
    if (IsPlayingThisFrame())
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
}

void RememberTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    s_TextFieldInputAtFrameStart = input != nullptr && input->GetTextFieldInput();
}

// A static method of a core module class; kept once found (script metadata lives as long as
// the process), looked up again while it is missing.
ScriptingMethodPtr CoreStaticMethod(ScriptingMethodPtr& slot, const char* className, const char* methodName)
{
    // The slot refers to one of the statics below, so a method found here is remembered for later
    // calls. Each method needs a slot of its own, or the first one found would be called in place
    // of the other.
    if (slot == nullptr)
        if (ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", className))
            slot = FindMethodWithFlags(klass, methodName, -1, kSearchStaticOnly);
    return slot;
}

// When the class or method cannot be found, the call is skipped without an error and the loop
// carries on.
void InvokeCoreStaticMethod(ScriptingMethodPtr& slot, const char* className, const char* methodName)
{
    if (ScriptingMethodPtr method = CoreStaticMethod(slot, className, methodName))
    {
        ScriptCall call(method);
        call.Invoke(nullptr);
    }
}

ScriptingMethodPtr s_ExecuteTasks = nullptr;
ScriptingMethodPtr s_DoSendMouseEvents = nullptr;
ScriptingMethodPtr s_InvokeOnBeforeRender = nullptr;

void ExecuteSynchronizationContextTasks() { InvokeCoreStaticMethod(s_ExecuteTasks, "ZizavSynchronizationContext", "ExecuteTasks"); }

void SendMouseEvents()
{
    if (!IsPlayingThisFrame())
        return;
    BuildSettings* build = GetBuildSettingsPtr();
    // Missing build settings count the same as settings that report no mouse events: the script
    // call is not made.
    if (build == nullptr || !build->GetUsesOnMouseEvents())
        return;
    if (ScriptingMethodPtr method = CoreStaticMethod(s_DoSendMouseEvents, "SendMouseEvents", "DoSendMouseEvents"))
    {
        ScriptCall call(method);
        call.AddInt(1);
        call.Invoke(nullptr);
    }
}

void InvokeOnBeforeRender() { InvokeCoreStaticMethod(s_InvokeOnBeforeRender, "Application", "InvokeOnBeforeRender"); }

void BehaviourUpdate() { GetBehaviourManager().Update(); }
void DelayedCallsDynamic() { RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate); }

// Here slot is an index for GetGlobalManager, not a player-loop entry: entries 69 and 70 pass the
// indices of the network manager and the master server interface. A manager that does not exist is
// skipped.
void NetworkUpdate(int slot)
{
    if (!IsPlayingThisFrame())
        return;
    if (GameManager* manager = GetGlobalManager(slot))
        manager->PerFrameUpdate();
}
void NetworkManagerUpdate() { NetworkUpdate(kNetworkManagerSlot); }
void MasterServerUpdate() { NetworkUpdate(kMasterServerInterfaceSlot); }

void LateBehaviourUpdate() { GetLateBehaviourManager().Update(); }

// One entry calls three hooks and then kBeforeRender, so their order among themselves is fixed
// here.
void LateUpdateHooks()
{
    CallPlayerLoopEntry(PlayerLoopCallbacks::kLateUpdateHookA);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kLateUpdateHookB);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kLateUpdateHookC);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kBeforeRender);
}

void CanvasAfterCameraHooks()
{
    CallPlayerLoopEntry(PlayerLoopCallbacks::kCanvasAfterCameraA);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kCanvasAfterCameraB);
}

void CanvasLateHooks()
{
    CallPlayerLoopEntry(PlayerLoopCallbacks::kCanvasLateA);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kCanvasLateB);
}

void Render()
{
    // Batch mode skips both the drawing and the invisibility notice. Queued renderers are still
    // dropped by ClearIntermediateRenderers at entry 100, which has no such test.
    if (!IsRenderingThisFrame() || IsBatchMode())
        return;
    // Drawing must come first, since only afterwards is it known which renderers a camera saw.
    RenderDisplays(false);
    // Renderers no camera saw this frame hear of it once.
    GetGlobalIntermediateRenderers().NotifyInvisibility();
}

void DelayedCallsEndOfFrame()
{
    if (!IsRenderingThisFrame())
        return;
    RunDelayedCalls(DelayedCallManager::kEndOfFrame);
    CallPlayerLoopEntry(PlayerLoopCallbacks::kEndOfFrameDelayedCallHook);
}

// Entry 112 forwards to entry 101, which kCoreEntries does not fill, so what runs is whatever has
// been stored there elsewhere.
void CallSlot101()
{
    if (IsRenderingThisFrame())
        CallPlayerLoopEntry(101);
}

void ApplyPendingResolution()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ApplyPendingResolution();
}

void InputEndFrame()
{
    if (InputManager* input = GetInputManagerPtr())
        input->EndFrame();
}

void ProcessEndOfFrameCallbacks() { EndOfFrameCallbacks::Process(); }
void ClearGUIEvents() { GetGUIEventManager().Clear(); }

// Resets input only when text field input was switched on after entry 54 ran. If the remembered
// flag is false and GetTextFieldInput is now true, the state is reset; if both are true the field
// was already active and the state is kept; if it is now false nothing happens.
void ResetInputAfterTextField()
{
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->GetTextFieldInput() && !s_TextFieldInputAtFrameStart)
        input->ResetInputState();
}

// Finished loads integrate within the frame's budget; nothing to do before anything is queued.
void UpdatePreloadingSlot()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

void MemoryManagerFrame() { GetMemoryManager().AdvanceFrame(false); }

void ResetFrameStatsLate()
{
    if (IsGfxDevice() && GetGfxDevice().PresentsAtEndOfFrame())
        GetGfxDevice().ResetFrameStats();
}

// Shaders whose programs failed while drawing are revalidated or given the error shader.
void ProcessQueuedShaders() { Shader::ProcessQueuedShaders(); }

// What was queued for drawing this frame is dropped once the frame is drawn; lists of cameras
// that did not render are emptied too, so nothing piles up for a disabled camera.
void ClearIntermediateRenderers()
{
    GetGlobalIntermediateRenderers().ClearIntermediateRenderers();
    GetRenderManager().ClearCameraIntermediateRenderers();
    if (gPlayerLoopCallbacks.textMeshPurge != nullptr)
        gPlayerLoopCallbacks.textMeshPurge();
}

// Renderers queued for every camera carry their matrices into the next frame.
void AdvanceIntermediateRenderers()
{
    // A frame that does not render leaves the previous matrices as they are, so they are not
    // advanced for a frame nobody saw.
    if (IsRenderingThisFrame())
        GetGlobalIntermediateRenderers().GetIntermediateRenderers().AdvanceFrame();
}

struct CoreEntry
{
    int entry;
    PlayerLoopCallback callback;
};

// Rows are in ascending entry order and no entry appears twice; with a duplicate, the later row
// would overwrite the earlier one at registration. DelayedCallsDynamic is listed on purpose-built
// entries 63 and 82, so one function serves both.
const CoreEntry kCoreEntries[] = {
    {0, PreviousMatricesAndTimeUpdate},
    {1, AsyncUploadFrame},
    {8, Nothing},
    {12, ExecuteMainThreadJobs},
    {13, UpdateCursorInside},
    {15, Nothing},
    {16, EarlyPresent},
    {17, ResetFrameStatsEarly},
    {20, UpdatePreloadingSlot},
    {21, AdvanceIntermediateRenderers},
    {22, CollectRenderTextures},
    {25, ProcessInput},
    {28, DelayedCallsStartupFrame},
    {30, DeliverPendingPlatformEvents},
    {38, Nothing},
    {41, FixedBehaviourUpdate},
    {48, DelayedCallsFixed},
    {49, ExecuteSynchronizationContextTasks},
    {54, RememberTextFieldInput},
    {56, SendMouseEvents},
    {61, BehaviourUpdate},
    {63, DelayedCallsDynamic},
    {69, NetworkManagerUpdate},
    {70, MasterServerUpdate},
    {74, LateBehaviourUpdate},
    {75, LateUpdateHooks},
    {77, CanvasAfterCameraHooks},
    {82, DelayedCallsDynamic},
    {85, Nothing},
    {86, Nothing},
    {87, CustomRenderTextureFrame},
    {90, DeliverNativeSendMessages},
    {94, CanvasLateHooks},
    {95, Render},
    {96, Nothing},
    {97, DelayedCallsEndOfFrame},
    {99, EndOfFramePresent},
    {100, ClearIntermediateRenderers},
    {102, ApplyPendingResolution},
    {103, InputEndFrame},
    {104, ClearGUIEvents},
    {105, ProcessQueuedShaders},
    {106, ResetInputAfterTextField},
    {109, MemoryManagerFrame},
    {111, ResetFrameStatsLate},
    {112, CallSlot101},
    {115, ProcessEndOfFrameCallbacks},
    {126, InvokeOnBeforeRender},
};
// Adding or removing a row means changing this count too, which makes a row lost by accident fail
// the build.
static_assert(sizeof(kCoreEntries) / sizeof(CoreEntry) == 48);
}

void RegisterCorePlayerLoopCallbacks()
{
    // Replaces whatever the entries held. The index is not checked here, so each row's entry must
    // lie within the shared table.
    for (const CoreEntry& core : kCoreEntries)
        gPlayerLoopCallbacks.entries[core.entry] = core.callback;
}

// Only the entries the core filled become null; callbacks stored in other entries and the
// textMeshPurge hook stay in place.
void UnregisterCorePlayerLoopCallbacks()
{
    for (const CoreEntry& core : kCoreEntries)
        gPlayerLoopCallbacks.entries[core.entry] = nullptr;
}
