#include "Platform/Testing/EngineEntryFake.h"

#include "Platform/Core/values/PropertyList.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/LocalNotification.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/SensorInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat::testing
{
FakeEngine& GetFakeEngine()
{
    static FakeEngine* engine = new FakeEngine();
    return *engine;
}

std::vector<std::string> FakeEngine::Calls(const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> matching;
    for (const std::string& call : calls)
    {
        for (const std::string& prefix : prefixes)
        {
            if (call.compare(0, prefix.size(), prefix) == 0)
            {
                matching.push_back(call);
                break;
            }
        }
    }
    return matching;
}

void FakeEngine::Reset()
{
    *this = FakeEngine();
}
}

namespace
{
using plat::testing::FakeEngine;
using plat::testing::GetFakeEngine;

FakeEngine& Record(const std::string& call)
{
    FakeEngine& engine = GetFakeEngine();
    engine.calls.push_back(call);
    return engine;
}

FakeEngine& Query(const std::string& call)
{
    FakeEngine& engine = GetFakeEngine();
    if (engine.recordQueries)
        engine.calls.push_back(call);
    return engine;
}

std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof(text), "%g", value);
    return text;
}
}

void EngineInitRuntime(int argc, const char* const* argv)
{
    std::string call = "EngineInitRuntime(";
    for (int i = 0; i < argc; ++i)
        call += std::string(i > 0 ? " " : "") + argv[i];
    Record(call + ")");
}

void EngineStartNoGraphics(const char* bundlePath)
{
    FakeEngine& engine = Record(std::string("EngineStartNoGraphics(") + (bundlePath != nullptr ? bundlePath : "null") + ")");
    engine.screen.EnableOrientations(engine.startAutorotationMask, true);
    if (engine.startOrientationRequest != 0)
        engine.screen.RequestOrientation(engine.startOrientationRequest);
}

void EngineStartGraphics()
{
    FakeEngine& engine = Record("EngineStartGraphics()");
    if (engine.onStartGraphics)
        engine.onStartGraphics();
    if (engine.reportGraphicsInited)
        shell::NotifyGraphicsInited();
}

void EngineLoadFirstScene()
{
    Record("EngineLoadFirstScene()");
}

void EngineSetFocus(int focused)
{
    Record("EngineSetFocus(" + std::to_string(focused) + ")").focused = focused != 0;
}

void EngineFrameStep()
{
    FakeEngine& engine = Record("EngineFrameStep()");
    engine.pauseTrueQueued = false;
    engine.pauseFalseQueued = false;
    ++engine.frames;
    if (engine.onFrameStep)
        engine.onFrameStep();
}

void EnginePause(int pause)
{
    FakeEngine& engine = Record("EnginePause(" + std::to_string(pause) + ")");
    engine.pauseMessageQueued = false;
    engine.pauseState = pause != 0 ? 2 : 0;
}

bool EngineIsPaused()
{
    return Query("EngineIsPaused()").pauseState == 2;
}

void EngineWillResignActive()
{
    FakeEngine& engine = Record("EngineWillResignActive()");
    if (engine.pauseState == 2 || engine.pauseFalseQueued)
        return;
    engine.pauseMessageQueued = true;
    engine.pauseTrueQueued = true;
}

void EngineDidBecomeActive()
{
    FakeEngine& engine = Record("EngineDidBecomeActive()");
    if (engine.pauseState != 2 || engine.pauseTrueQueued)
        return;
    engine.pauseMessageQueued = true;
    engine.pauseFalseQueued = true;
}

void EngineLowMemory()
{
    Record("EngineLowMemory()");
}

void EngineShutdown()
{
    Record("EngineShutdown()");
}

namespace
{
void RecordTouches(const char* name, const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    Record(std::string(name) + "(" + std::to_string(touches.size()) + " of " + std::to_string(event.AllTouches().size()) + ")");
}
}

void EngineTouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    RecordTouches("EngineTouchesBegan", touches, event);
}

void EngineTouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    RecordTouches("EngineTouchesMoved", touches, event);
}

void EngineTouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    RecordTouches("EngineTouchesEnded", touches, event);
}

void EngineTouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    RecordTouches("EngineTouchesCancelled", touches, event);
}

void EngineUpdateInput()
{
    Record("EngineUpdateInput()");
}

void EngineUpdateDisplayList(void* const* displays, int count)
{
    Record("EngineUpdateDisplayList(" + std::to_string(count) + ")").displays.assign(displays, displays + std::max(count, 0));
}

void EngineDisplaySurfaceChanged(void*)
{
    Record("EngineDisplaySurfaceChanged()");
}

int EngineSelectRenderingAPIs(int capacity, int32_t* apis)
{
    FakeEngine& engine = Record("EngineSelectRenderingAPIs(" + std::to_string(capacity) + ")");
    int count = 0;
    int taken = 0;
    for (int32_t code : engine.buildGraphicsAPIs)
    {
        if (taken++ >= capacity)
            break;
        int32_t api = code == 16 ? apiMetal : code == 11 ? apiOpenGLES3
                                          : code == 8    ? apiOpenGLES2
                                                         : 0;
        if (api != 0)
            apis[count++] = api;
    }
    if (count == 0 && capacity > 0)
        apis[count++] = apiOpenGLES2;
    return count;
}

float EngineGetTargetContentScale(const plat::ui::Screen*)
{
    return Query("EngineGetTargetContentScale()").targetContentScale;
}

int EngineGetTargetFrameRate()
{
    int rate = Query("EngineGetTargetFrameRate()").targetFrameRate;
    return rate > 0 ? rate : 30;
}

void EngineGetRequestedRenderingSize(int32_t* width, int32_t* height)
{
    Query("EngineGetRequestedRenderingSize()").screen.RequestedRenderingSize(width, height);
}

void EngineSetRenderingSurface(RenderSurfaceBase*, RenderSurfaceBase*)
{
    Record("EngineSetRenderingSurface()");
}

void EngineFinishRendering()
{
    Record("EngineFinishRendering()");
}

void EngineDispatchShellRequests()
{
    Record("EngineDispatchShellRequests()");
}

bool EngineUseOSAutorotation()
{
    return Query("EngineUseOSAutorotation()").useOSAutorotation;
}

int EngineAppInBackgroundBehavior()
{
    return Query("EngineAppInBackgroundBehavior()").appInBackgroundBehavior;
}

bool EngineDeferSystemGesturesTop()
{
    return Query("EngineDeferSystemGesturesTop()").deferTop;
}

bool EngineDeferSystemGesturesLeft()
{
    return Query("EngineDeferSystemGesturesLeft()").deferLeft;
}

bool EngineDeferSystemGesturesBottom()
{
    return Query("EngineDeferSystemGesturesBottom()").deferBottom;
}

bool EngineDeferSystemGesturesRight()
{
    return Query("EngineDeferSystemGesturesRight()").deferRight;
}

bool EngineHideHomeButton()
{
    return Query("EngineHideHomeButton()").hideHomeButton;
}

int EngineGetQualityAntiAliasing(int defaultValue)
{
    int value = Query("EngineGetQualityAntiAliasing()").qualityAntiAliasing;
    return std::clamp(value >= 0 ? value : defaultValue, 0, 4);
}

int EngineIsLinearColorSpace()
{
    return Query("EngineIsLinearColorSpace()").linearColorSpace;
}

bool EngineIsWideColorGamut()
{
    return Query("EngineIsWideColorGamut()").wideColorGamut;
}

int EngineGetMetalFramebufferOnly()
{
    return Query("EngineGetMetalFramebufferOnly()").metalFramebufferOnly;
}

int GetDisableDepthAndStencilBuffers()
{
    return Query("GetDisableDepthAndStencilBuffers()").disableDepthAndStencil;
}

void EngineReceivedLocalNotification(const plat::ui::LocalNotification& notification)
{
    Record("EngineReceivedLocalNotification(" + notification.alertBody.value_or("") + ")");
}

void EngineReceivedRemoteNotification(const plat::PropertyValue& payload)
{
    Record("EngineReceivedRemoteNotification(" + plat::ToJson(payload) + ")");
}

void EngineRegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    std::string hex;
    for (uint8_t byte : deviceToken)
    {
        char digits[3];
        snprintf(digits, sizeof(digits), "%02x", byte);
        hex += digits;
    }
    Record("EngineRegisteredForRemoteNotifications(" + hex + ")");
}

void EngineFailedToRegisterForRemoteNotifications(const plat::ui::Error& error)
{
    Record("EngineFailedToRegisterForRemoteNotifications(" + error.localizedDescription + ")");
}

int32_t EngineUpdateScreenSize(uint32_t width, uint32_t height, int32_t orientation)
{
    FakeEngine& engine = GetFakeEngine();
    int32_t corrected = engine.screen.UpdateScreenSize(width, height, orientation);
    Record("EngineUpdateScreenSize(" + std::to_string(width) + ", " + std::to_string(height) + ", " + std::to_string(orientation) +
           ") -> " + std::to_string(corrected));
    return corrected;
}

void EngineUpdateSafeArea(float x, float y, float width, float height)
{
    Record("EngineUpdateSafeArea(" + Number(x) + ", " + Number(y) + ", " + Number(width) + ", " + Number(height) + ")").screen.UpdateSafeArea(x, y, width, height);
}

int32_t EngineRequestedOrientation()
{
    return Query("EngineRequestedOrientation()").screen.RequestedOrientation();
}

bool EngineIsOrientationEnabled(int32_t orientation)
{
    return Query("EngineIsOrientationEnabled(" + std::to_string(orientation) + ")").screen.IsOrientationEnabled(orientation);
}

bool EngineOrientationRequestPending()
{
    return Query("EngineOrientationRequestPending()").screen.orientationRequestPending;
}

bool EngineIsAutorotating()
{
    return Query("EngineIsAutorotating()").screen.autorotationRequested;
}

void EngineClearOrientationRequest()
{
    Record("EngineClearOrientationRequest()").screen.ClearOrientationRequest();
}

// Sensors and controllers: recorded as given.
namespace
{
std::mutex s_SensorMutex;
EngineSensorInput s_SensorInput;
std::atomic<int> s_Frequency {60};

constexpr int kJoystickButton0 = 330;
constexpr int kButtonsPerJoystick = 20;
}

void EngineSetJoystickAxis(int joystick, int axis, float value)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.joystickAxes[{joystick, axis}] = value;
}

void EngineSetKeyState(int keyCode, bool pressed)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.keys[keyCode] = pressed;
}

int EngineGetKeyCode(const char* name)
{
    if (name == nullptr)
        return 0;
    int joystick = 0, button = 0, used = 0;
    if (sscanf(name, "joystick button %d%n", &button, &used) == 1 && name[used] == '\0' && button >= 0 &&
        button < kButtonsPerJoystick)
        return kJoystickButton0 + button;
    if (sscanf(name, "joystick %d button %d%n", &joystick, &button, &used) == 2 && name[used] == '\0' &&
        joystick >= 1 && joystick <= 8 && button >= 0 && button < kButtonsPerJoystick)
        return kJoystickButton0 + kButtonsPerJoystick * joystick + button;
    return 0;
}

void EngineQueueAcceleration(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.accelerations.push_back({{x, y, z}, timestamp});
}

void EngineSetGyroRotationRate(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.gyroRotationRate = {x, y, z};
}

void EngineSetRotationRate(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.rotationRate = {x, y, z};
}

void EngineSetGravity(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.gravity = {x, y, z};
}

void EngineSetUserAcceleration(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.userAcceleration = {x, y, z};
}

void EngineSetAttitude(float x, float y, float z, float w)
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput.attitude[0] = x;
    s_SensorInput.attitude[1] = y;
    s_SensorInput.attitude[2] = z;
    s_SensorInput.attitude[3] = w;
}

int EngineAccelerometerFrequency()
{
    return s_Frequency.load();
}

void EngineSetAccelerometerFrequency(int hertz)
{
    s_Frequency.store(hertz);
}

EngineSensorInput GetEngineSensorInput()
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    return s_SensorInput;
}

void ResetEngineSensorInput()
{
    std::lock_guard<std::mutex> lock(s_SensorMutex);
    s_SensorInput = EngineSensorInput();
}
