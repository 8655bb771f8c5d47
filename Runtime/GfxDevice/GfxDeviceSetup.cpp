/*
 * Chooses a threading mode and a renderer code, builds the graphics device from them and takes it
 * down again. GfxDeviceInit decides the mode, CreateGfxDevice narrows it to what the renderer can
 * run, and CreateClientOrRealDevice reads it back from the global setting to build either the bare
 * device or a client in front of it. The mode must therefore be set before creation starts, and
 * each level that changed it puts its own earlier value back when no device comes out. Teardown
 * tells the two arrangements apart by comparing the installed device with the real one.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
// Stays automatic until a switch or a setter names a mode; automatic leaves the choice to
// DecideThreadingMode.
int s_RequestedMode = kGfxThreadingModeAutomatic;

bool IsInteractive()
{
    return !HasCommandLineArgument("batchmode") && !HasCommandLineArgument("runTests") &&
           !HasCommandLineArgument("runEditorTests") && !HasCommandLineArgument("automated");
}

int DecideThreadingMode()
{
    // An explicit request wins over the interactive test, the player settings and the processor
    // count, so "batchmode" together with "force-gfx-mt" still gives the threaded mode.
    if (s_RequestedMode != kGfxThreadingModeAutomatic)
        return s_RequestedMode;
    if (!IsInteractive())
        return kGfxThreadingModeNonThreadedClient;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Missing settings count as allowing multithreaded rendering; only settings that are present
    // and turn it off force direct.
    if (settings != nullptr && !settings->m_MTRendering)
        return kGfxThreadingModeDirect;
    return GetProcessorCount() > 1 ? kGfxThreadingModeThreaded : kGfxThreadingModeDirect;
}

// The OpenGL ES devices always run direct; only Metal may run behind a client.
int AdjustModeForRenderer(int mode, int renderer)
{
    // Modes 3 to 5 have no name in the enum. Renderer 22 leaves this step threaded, while 8 and 11
    // still fall to direct in the switch.
    if (mode >= 3 && mode <= 5 && (renderer == 8 || renderer == 11 || renderer == 22))
        mode = kGfxThreadingModeThreaded;
    // Mode 4 is kept for four renderers only: renderer 16 asked for mode 4 gets 3.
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
    // Renderers 8 and 11 end here, so a threaded request with OpenGL ES still creates a bare
    // device.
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
    // Renderer 4, the fallback of RendererForRenderingAPI, ends here and makes the whole
    // initialization fail.
    return nullptr;
}

// The real device alone, or a client in front of it (with the render thread in the threaded
// modes), which then owns the device.
GfxDevice* CreateClientOrRealDevice(int renderer)
{
    const int mode = GetGfxThreadingMode();
    if (mode == kGfxThreadingModeDirect || mode == 4)
    {
        GfxDevice* device = CreateRealGfxDevice(renderer);
        // A failed creation registers null here, so no stale real device remains.
        SetRealGfxDevice(device);
        SetRealGfxDeviceThreadOwnership(pthread_self());
        return device;
    }
    const bool threaded = mode == kGfxThreadingModeThreaded || mode == 3;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    GfxDevice* real = CreateRealGfxDevice(renderer);
    // Checked before the client exists, so a failed back end leaves nothing to undo here.
    if (real == nullptr)
        return nullptr;
    GfxDeviceClient* client = new GfxDeviceClient(real, threaded, GfxDeviceClient::kCommandRingSize);
    // The real device is registered before the worker starts, so it can already be looked up when
    // the render thread begins to run.
    SetRealGfxDevice(real);
    if (threaded)
        client->StartWorkerThread();
    // The calling thread holds the device just for the notification and then lets go of it again.
    client->AcquireThreadOwnership();
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(real))
        threadable->NotifyCallingThread(false);
    client->ReleaseThreadOwnership();
    return client;
}

GfxDevice* CreateGfxDevice(int renderer)
{
    const int previousMode = GetGfxThreadingMode();
    SetGfxThreadingMode(AdjustModeForRenderer(GetGfxThreadingMode(), renderer));
    GfxDevice* device = CreateClientOrRealDevice(renderer);
    // This restores the mode DecideThreadingMode chose; GfxDeviceInit then restores the one from
    // before that.
    if (device == nullptr)
        SetGfxThreadingMode(previousMode);
    return device;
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
    SetGfxThreadingMode(DecideThreadingMode());
    // Callbacks run with the decided mode set but not yet adjusted to the renderer, and before the
    // new device is made.
    GlobalCallbacks::Get().graphicsDeviceStartup.Invoke();
    const int renderer = RendererForRenderingAPI(shell::SelectedRenderingAPI());
    GfxDevice* device = CreateGfxDevice(renderer);
    if (device == nullptr)
    {
        SetGfxThreadingMode(previousMode);
        return nullptr;
    }
    SetGfxDevice(device);
    // In direct mode the installed device is also the real one; behind a client the two differ and
    // the real one is already registered.
    if (GetGfxThreadingMode() == kGfxThreadingModeDirect)
    {
        SetRealGfxDevice(device);
        SetRealGfxDeviceThreadOwnership(pthread_self());
    }
    CreateFrameTimingManager();
    GetGraphicsCaps().PostInitialize(renderer, GetSystemMemoryMB());
    shell::NotifyGraphicsInited();
    return device;
}

void DestroyGfxDevice()
{
    if (!IsGfxDevice())
        return;
    // Both pointers are read before anything is uninstalled, because the comparison below needs
    // them.
    GfxDevice* device = &GetGfxDevice();
    GfxDevice* real = GetUncheckedRealGfxDevice();
    SetGfxDevice(nullptr);
    // A client hands the real device back to this thread as it goes; the real device follows it.
    if (real != device)
    {
        delete device;
        DestroyRealGfxDevice();
    }
    else
    {
        // Unregistered first, so neither global still points at the device while its destructor
        // runs.
        SetRealGfxDevice(nullptr);
        delete device;
    }
    DestroyFrameTimingManager();
    GetGraphicsCaps().ReleaseStrings();
    SetEngineMainContextGLES(nullptr);
}

CallbackArray& GetGfxDeviceCleanupCallbacks()
{
    // Built on the first call, so code that registers during static initialization finds a
    // constructed array.
    static CallbackArray callbacks;
    return callbacks;
}
