#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GPUFenceTracker.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Graphics/drawing/SplashScreen.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Thread.h"

namespace
{
bool s_InPlayerLoop = false;
bool s_PresentPending = true;
bool s_InitialPresent = true;
// A lost device was found and has not rendered since.
bool s_DeviceLost = false;
int s_TargetFrameRate = -1;
FrameRateListener s_FrameRateListener = nullptr;
const FrameStatsRecord s_FrameStats = {};

// Slots in the order they run.
constexpr int kEarlySlots[] = {0, 1, 3, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 28, 29, 30, 31, 32, 33, 34, 35, 37};
constexpr int kFixedSlots[] = {38, 51, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
constexpr int kLateSlots[] = {52, 53, 54, 55, 60, 56, 57, 58, 59, 61, 63, 62, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 80, 81, 82, 113, 76, 77, 78, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 79, 93, 94, 114, 95, 96, 97, 98, 99, 100, 112, 102, 103, 115, 104, 105, 106, 107, 108, 109, 110, 111};
static_assert(sizeof(kEarlySlots) / sizeof(int) == 37);
static_assert(sizeof(kFixedSlots) / sizeof(int) == 14);
static_assert(sizeof(kLateSlots) / sizeof(int) == 63);

template<size_t N>
void CallSlots(const int (&slots)[N])
{
    for (int slot : slots)
        CallPlayerLoopEntry(slot);
}

// Clears the re-entry flag on every way out, exceptions included.
struct ReentryGuard
{
    ReentryGuard() { s_InPlayerLoop = true; }
    ~ReentryGuard() { s_InPlayerLoop = false; }
};
}

void PlayerLoop()
{
    if (s_InPlayerLoop)
    {
        LogString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                  "Please contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.",
            0, "", __LINE__, kLogModeError);
        return;
    }
    ReentryGuard guard;
    SetPlayingThisFrame(IsPlaying());
    // Here, between frames, no script or engine call is under way that a finalizer could break.
    if (IsScriptingRuntimeAvailable())
        scripting_gc_run_finalizers();

    CallSlots(kEarlySlots);
    if (TimeManager* timeManager = GetTimeManagerPtr())
    {
        while (timeManager->StepFixedTime())
            CallSlots(kFixedSlots);
    }
    CallSlots(kLateSlots);
}

bool IsPresentPending()
{
    return s_PresentPending;
}

void RenderDisplayOverlay(int displayIndex)
{
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    if (gPlayerLoopCallbacks.guiRenderDisplay != nullptr)
        gPlayerLoopCallbacks.guiRenderDisplay(displayIndex);
    // Before the first scene shows, the splash covers the display, its GUI included.
    if (IsSplashScreenActive())
        SplashScreenFrame();
    device.SetSRGBWrite(sRGBWrite);
}

void RenderDisplays(bool presentNow)
{
    if (!IsGfxDevice())
        return;
    workclock::Scope drawing(workclock::kFrameDraw);
    GfxDevice& device = GetGfxDevice();
    // A device may claim to have handled its state and still be invalid: the attempts are
    // bounded so that the frame is skipped rather than the player hung.
    for (int attempt = 0; !device.IsValidState(); ++attempt)
    {
        // What holds device resources lets go once per loss.
        if (!s_DeviceLost)
        {
            s_DeviceLost = true;
            GetGfxDeviceLostCallbacks().Invoke();
        }
        if (attempt == kMaxDeviceRecoveryAttempts || !device.HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", __LINE__, kLogModeLog);
            return;
        }
    }
    if (s_DeviceLost)
    {
        s_DeviceLost = false;
        GetGfxDeviceRestoredCallbacks().Invoke();
    }
    // Moved lights first, then the proxy volumes resample the probes, before any camera reads them.
    GetLightManager().ApplyTransformChanges();
    if (LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->Update();
    // Cameras with target textures render before the frame begins.
    GetRenderManager().RenderOffscreenCameras();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    // Only the main display is active on this platform.
    const int displayIndex = 0;
    device.SetActiveDisplay(displayIndex);
    auto bindBackBuffer = [&device] {
        if (RenderSurfaceBase* backBuffer = device.GetBackBufferColorSurface())
        {
            RenderTargetSetup setup;
            setup.color[0] = backBuffer;
            setup.colorCount = 1;
            setup.depth = device.GetBackBufferDepthSurface();
            device.SetRenderTargets(setup);
        }
    };
    bindBackBuffer();
    GetRenderManager().RenderCameras(displayIndex);
    if (gPlayerLoopCallbacks.canvasRenderDisplay != nullptr)
        gPlayerLoopCallbacks.canvasRenderDisplay(displayIndex);
    RenderDisplayOverlay(displayIndex);

    device.FinishFrameMaintenance();
    // This frame's dynamic geometry is drawn: its chunks end with it.
    DynamicVBO::StartNewFrame(device);
    device.GetGPUFenceTracker().Poll(device);
    s_PresentPending = true;
    if (presentNow)
    {
        device.EndFrame();
        PresentFrameNow();
    }
    device.SetActiveDisplay(0);
}

void PresentFrameNow()
{
    // The software rasterizer draws the frame's pixels here.
    workclock::Scope drawing(workclock::kFrameDraw);
    GfxDevice& device = GetGfxDevice();
    device.SetInvertProjectionMatrix(false);
    device.PresentFrame();
    s_PresentPending = false;
}

void EndOfFramePresent()
{
    if (!IsRenderingThisFrame() || IsBatchMode() || !IsGfxDevice())
        return;
    workclock::Scope drawing(workclock::kFrameDraw);
    // A frame whose drawing was skipped for a lost device shows nothing.
    if (s_DeviceLost)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool presentsAtEnd = device.PresentsAtEndOfFrame();
    if (device.IsInsideFrame())
        device.EndFrame();
    if (presentsAtEnd || s_InitialPresent)
        PresentFrameNow();
    s_InitialPresent = false;
}

void SetTargetFrameRate(int frameRate)
{
    s_TargetFrameRate = frameRate;
    if (s_FrameRateListener != nullptr)
        s_FrameRateListener(frameRate);
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetFrameRateListener(FrameRateListener listener)
{
    s_FrameRateListener = listener;
}

const FrameStatsRecord& GetFrameStatsRecord()
{
    return s_FrameStats;
}

void SleepWhileLoading()
{
    Thread::Sleep(0.01);
}

void ResetPlayerLoopStateForTests()
{
    SetRenderingThisFrame(true);
    s_PresentPending = true;
    s_InitialPresent = true;
    s_TargetFrameRate = -1;
    s_FrameRateListener = nullptr;
}
