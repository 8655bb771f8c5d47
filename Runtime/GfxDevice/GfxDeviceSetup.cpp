#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
int s_RequestedMode = kGfxThreadingModeAutomatic;

bool IsInteractive()
{
    return !HasCommandLineArgument("batchmode") && !HasCommandLineArgument("runTests") &&
           !HasCommandLineArgument("runEditorTests") && !HasCommandLineArgument("automated");
}

int DecideThreadingMode()
{
    if (s_RequestedMode != kGfxThreadingModeAutomatic)
        return s_RequestedMode;
    if (!IsInteractive())
        return kGfxThreadingModeNonThreadedClient;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings != nullptr && !settings->m_MTRendering)
        return kGfxThreadingModeDirect;
    return GetProcessorCount() > 1 ? kGfxThreadingModeThreaded : kGfxThreadingModeDirect;
}

// The OpenGL ES devices always run direct; only Metal may run behind a client.
int AdjustModeForRenderer(int mode, int renderer)
{
    if (mode >= 3 && mode <= 5 && (renderer == 8 || renderer == 11 || renderer == 22))
        mode = kGfxThreadingModeThreaded;
    if (mode == 4 && renderer != 13 && renderer != 18 && renderer != 21 && renderer != 23)
        mode = 3;
    switch (renderer)
    {
    case 2:
    case 4:
    case 12:
    case 13:
    case 14:
    case 16:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
        return mode;
    default:
        return kGfxThreadingModeDirect;
    }
}

GfxDevice* CreateRealGfxDevice(int renderer)
{
    SetRealGfxDeviceThreadOwnership(pthread_self());
    if (renderer == 8 || renderer == 11 || renderer == 17)
        return CreateGfxDeviceGLES(renderer);
    if (renderer == 16)
        return CreateGfxDeviceMetal();
    return nullptr;
}
}

void ParseGfxThreadingOptions()
{
    if (HasCommandLineArgument("force-gfx-direct"))
        s_RequestedMode = kGfxThreadingModeDirect;
    else if (HasCommandLineArgument("force-gfx-st"))
        s_RequestedMode = kGfxThreadingModeNonThreadedClient;
    else if (HasCommandLineArgument("force-gfx-mt"))
        s_RequestedMode = kGfxThreadingModeThreaded;
}

int GetRequestedGfxThreadingMode()
{
    return s_RequestedMode;
}

void SetRequestedGfxThreadingMode(int mode)
{
    s_RequestedMode = mode;
}

int RendererForRenderingAPI(int api)
{
    switch (api)
    {
    case apiOpenGLES2: return 8;
    case apiOpenGLES3: return 11;
    case apiMetal: return 16;
    default: return 4;
    }
}

GfxDevice* GfxDeviceInit()
{
    const int previousMode = GetGfxThreadingMode();
    const int renderer = RendererForRenderingAPI(shell::SelectedRenderingAPI());
    SetGfxThreadingMode(AdjustModeForRenderer(DecideThreadingMode(), renderer));
    GlobalCallbacks::Get().graphicsDeviceStartup.Invoke();
    // No client stands in front of the device yet: every mode runs the device on this thread.
    GfxDevice* device = CreateRealGfxDevice(renderer);
    if (device == nullptr)
    {
        SetGfxThreadingMode(previousMode);
        return nullptr;
    }
    SetGfxDevice(device);
    SetRealGfxDevice(device);
    SetRealGfxDeviceThreadOwnership(pthread_self());
    CreateFrameTimingManager();
    GetGraphicsCaps().PostInitialize(renderer, GetSystemMemoryMB());
    GlobalCallbacks::Get().graphicsInitialized.Invoke();
    shell::NotifyGraphicsInited();
    return device;
}

void DestroyGfxDevice()
{
    if (!IsGfxDevice())
        return;
    GfxDevice* device = &GetGfxDevice();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    delete device;
    DestroyFrameTimingManager();
    GetGraphicsCaps().ReleaseStrings();
    SetEngineMainContextGLES(nullptr);
}

CallbackArray& GetGfxDeviceCleanupCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}
