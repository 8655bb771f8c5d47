#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include "Platform/Core/Bundle.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/DisplayList.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/FrameRendering.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BootConfigInit.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// The least the shell needs of the engine until the engine's start-up and player loop stand
// behind these entries: the pause and focus protocol, the display list and the screen record.

namespace
{
// The build's graphics APIs as renderer codes, best first: Metal, OpenGL ES 3, OpenGL ES 2.
constexpr int32_t kBuildGraphicsAPIs[] = {16, 11, 8};

struct EngineEntryState
{
    int pauseState = 0;
    bool pauseMessageQueued = false;
    bool pauseTrueQueued = false;
    bool pauseFalseQueued = false;
    bool focused = false;
    bool graphicsStarted = false;
    bool inputResetDone = false;
};

EngineEntryState s_Entry;
ScreenManagerIPhoneState& s_Screen = GetScreenManagerIPhoneState();

// The samples of one platform event, measured in the game view for views routed to it.
void HandleTouches(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    std::vector<TouchSample> samples;
    samples.reserve(touches.size());
    for (const std::shared_ptr<plat::ui::Touch>& touch : touches)
    {
        TouchSample s;
        s.touch = touch;
        s.view = touch->GetView();
        const plat::ui::View* reference = GetViewTouchRouting(s.view) == 1 ? ShellGameView() : s.view;
        plat::ui::Point now = touch->LocationInView(reference);
        plat::ui::Point before = touch->PreviousLocationInView(reference);
        s.phase = touch->Phase();
        s.x = now.x;
        s.y = now.y;
        s.previousX = before.x;
        s.previousY = before.y;
        if (reference != nullptr)
        {
            s.boundsWidth = reference->Bounds().size.width;
            s.boundsHeight = reference->Bounds().size.height;
        }
        s.tapCount = touch->TapCount();
        s.timestamp = touch->Timestamp();
        s.type = touch->Type();
        s.force = static_cast<float>(touch->Force());
        s.maximumForce = static_cast<float>(touch->MaximumPossibleForce());
        samples.push_back(std::move(s));
    }
    const plat::ui::TouchSet& all = event.AllTouches();
    HandleTouchSamples(samples.data(), static_cast<int>(samples.size()), all.data(), static_cast<int>(all.size()));
}

void CheckMainThread()
{
    if (!CurrentThread::IsMainThread())
        printf("Warning: Calling ZizavPause functions should be done on the main thread!");
}
}

void EngineInitRuntime(int argc, const char* const* argv)
{
    const char* const* arguments = argc > 0 ? argv + 1 : argv;
    int argumentCount = argc > 0 ? argc - 1 : 0;
    if (!BootConfigInitFromFile(arguments, argumentCount, "%s/%s/%s", plat::Bundle::Main().Path().c_str(), "Data", "boot.config"))
    {
        LogString("no boot config - using default values", 0, "", 111, kLogModeWarning);
        BootConfigInitFromArguments(arguments, argumentCount);
    }
    ParseCommandLineSwitches(argc, argv);
    CurrentThread::SetAsMainThread();
}

void EngineStartNoGraphics(const char*)
{
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
    // The default player settings: every orientation allowed, automatic rotation requested.
    ScreenManagerApplyAutorotationSettings(true, true, true, true);
    GetScreenManager().RequestOrientation(5);
}

void EngineStartGraphics()
{
    // The graphics device takes the shell's OpenGL ES context as its main context and has the
    // main display make its surface record, then reports itself to the shell.
    int32_t api = ZizavSelectedRenderingAPI();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        SetEngineMainContextGLES(GetMainContextGLES());
    InitMainDisplayRendering();
    s_Entry.graphicsStarted = true;
    NotifyGraphicsInited();
    StartMotionSensors();
    ResetTouchInput();
}

void EngineLoadFirstScene()
{
}

void EngineSetFocus(int focused)
{
    s_Entry.focused = focused != 0;
}

void EngineFrameStep()
{
    // The player loop delivers the queued pause messages.
    s_Entry.pauseTrueQueued = false;
    s_Entry.pauseFalseQueued = false;
    // The frame ends in its rendering and present.
    if (s_Entry.graphicsStarted)
        GfxDeviceRenderFrame();
}

void EnginePause(int pause)
{
    CheckMainThread();
    s_Entry.pauseMessageQueued = false;
    s_Entry.pauseState = pause != 0 ? 2 : 0;
}

bool EngineIsPaused()
{
    return s_Entry.pauseState == 2;
}

void EngineWillResignActive()
{
    CheckMainThread();
    if (s_Entry.pauseState == 2 || s_Entry.pauseFalseQueued)
        return;
    s_Entry.pauseMessageQueued = true;
    s_Entry.pauseTrueQueued = true;
}

void EngineDidBecomeActive()
{
    CheckMainThread();
    if (s_Entry.pauseState != 2 || s_Entry.pauseTrueQueued)
        return;
    s_Entry.pauseMessageQueued = true;
    s_Entry.pauseFalseQueued = true;
}

void EngineLowMemory()
{
}

void EngineShutdown()
{
}

void EngineTouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineUpdateInput()
{
    if (s_Entry.pauseState != 0)
        return;
    // Touches made before input first went live are dropped.
    if (!s_Entry.inputResetDone)
    {
        ResetTouchInput();
        s_Entry.inputResetDone = true;
    }
    PollMotionSensors();
    UpdateTouchFrame();
    PollGameControllers();
}

void EngineUpdateDisplayList(void* const* displays, int count)
{
    GetDisplayList().Update(displays, count);
}

void EngineDisplaySurfaceChanged(void* display)
{
    GetDisplayList().SurfaceChanged(display);
}

int EngineSelectRenderingAPIs(int capacity, int32_t* apis)
{
    int count = 0;
    int taken = 0;
    for (int32_t code : kBuildGraphicsAPIs)
    {
        if (taken++ >= capacity)
            break;
        int32_t api = code == 16 ? apiMetal : code == 11 ? apiOpenGLES3 : code == 8 ? apiOpenGLES2 : 0;
        if (api != 0)
            apis[count++] = api;
    }
    if (count == 0 && capacity > 0)
    {
        apis[0] = apiOpenGLES2;
        count = 1;
    }
    return count;
}

float EngineGetTargetContentScale(const plat::ui::Screen*)
{
    return -1.0f;
}

int EngineGetTargetFrameRate()
{
    // No script has set a target frame rate.
    return 30;
}

void EngineGetRequestedRenderingSize(int32_t* width, int32_t* height)
{
    s_Screen.RequestedRenderingSize(width, height);
}

void EngineSetRenderingSurface(RenderSurfaceBase*, RenderSurfaceBase*)
{
}

void EngineFinishRendering()
{
}

void EngineDispatchShellRequests()
{
}

bool EngineUseOSAutorotation()
{
    return true;
}

int EngineAppInBackgroundBehavior()
{
    return 0;
}

bool EngineDeferSystemGesturesTop()
{
    return false;
}

bool EngineDeferSystemGesturesLeft()
{
    return false;
}

bool EngineDeferSystemGesturesBottom()
{
    return false;
}

bool EngineDeferSystemGesturesRight()
{
    return false;
}

bool EngineHideHomeButton()
{
    return false;
}

int EngineGetQualityAntiAliasing(int defaultValue)
{
    return std::clamp(defaultValue, 0, 4);
}

int EngineIsLinearColorSpace()
{
    return 0;
}

bool EngineIsWideColorGamut()
{
    return false;
}

int EngineGetMetalFramebufferOnly()
{
    return 0;
}

int GetDisableDepthAndStencilBuffers()
{
    return 0;
}

void EngineReceivedLocalNotification(const plat::ui::LocalNotification& notification)
{
    GetReceivedNotifications().AddLocalNotification(notification);
}

void EngineReceivedRemoteNotification(const plat::PropertyValue& payload)
{
    GetReceivedNotifications().AddRemoteNotification(payload);
}

void EngineRegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    GetReceivedNotifications().SetDeviceToken(deviceToken);
}

void EngineFailedToRegisterForRemoteNotifications(const plat::ui::Error& error)
{
    GetReceivedNotifications().SetRegistrationError(error);
}

int32_t EngineUpdateScreenSize(uint32_t width, uint32_t height, int32_t orientation)
{
    return s_Screen.UpdateScreenSize(width, height, orientation);
}

void EngineUpdateSafeArea(float x, float y, float width, float height)
{
    s_Screen.UpdateSafeArea(x, y, width, height);
}

int32_t EngineRequestedOrientation()
{
    return s_Screen.RequestedOrientation();
}

bool EngineIsOrientationEnabled(int32_t orientation)
{
    return s_Screen.IsOrientationEnabled(orientation);
}

bool EngineOrientationRequestPending()
{
    return s_Screen.orientationRequestPending;
}

bool EngineIsAutorotating()
{
    return s_Screen.autorotationRequested;
}

void EngineClearOrientationRequest()
{
    s_Screen.ClearOrientationRequest();
}
