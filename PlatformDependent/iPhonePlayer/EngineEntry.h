#pragma once

#include "Platform/UI/Touch.h"

#include <cstdint>
#include <vector>

// The plain functions through which the application shell drives the engine. The shell never
// touches engine objects; everything it asks or tells goes through these. All of them run on
// the main thread.

namespace plat
{
class PropertyValue;
namespace ui
{
class Screen;
struct LocalNotification;
struct Error;
}
}
struct RenderSurfaceBase;
class AsyncOperation;
class AssetCatalogFileSystemHandler;
class EngineString;

// Start-up, frames, lifecycle.
void EngineInitRuntime(int argc, const char* const* argv);
void EngineStartNoGraphics(const char* bundlePath);
void EngineStartGraphics();
void EngineLoadFirstScene();
void EngineSetFocus(int focused);
void EngineFrameStep();
void EnginePause(int pause);
bool EngineIsPaused();
void EngineWillResignActive();
void EngineDidBecomeActive();
void EngineLowMemory();
void EngineShutdown();

// Delivery of the displays-changed event at frame time: the scripts get the new list.
void EngineNotifyDisplaysChanged();
void EngineRecreateDisplayList();

// Input.
void EngineTouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event);
void EngineTouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event);
void EngineTouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event);
void EngineTouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event);
void EngineUpdateInput();

// Displays and rendering.
void EngineUpdateDisplayList(void* const* displays, int count);
void EngineDisplaySurfaceChanged(void* display);
// The build's rendering APIs, best first, as the shell's values (2 GLES 2, 3 GLES 3, 4 Metal).
int EngineSelectRenderingAPIs(int capacity, int32_t* apis);
float EngineGetTargetContentScale(const plat::ui::Screen* screen);
int EngineGetTargetFrameRate();
void EngineGetRequestedRenderingSize(int32_t* width, int32_t* height);
void EngineSetRenderingSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void EngineFinishRendering();
void EngineDispatchShellRequests();
int EngineGetRelativeMouse(float x, float y, float* outX, float* outY);
bool EngineSupportsGyroscope();

// Player settings the shell follows.
bool EngineUseOSAutorotation();
int EngineAppInBackgroundBehavior();
bool EngineDeferSystemGesturesTop();
bool EngineDeferSystemGesturesLeft();
bool EngineDeferSystemGesturesBottom();
bool EngineDeferSystemGesturesRight();
bool EngineHideHomeButton();
// The current quality level's anti-aliasing (defaultValue without quality settings), 0..4.
int EngineGetQualityAntiAliasing(int defaultValue);
int EngineIsLinearColorSpace();
bool EngineIsWideColorGamut();
int EngineGetMetalFramebufferOnly();
int GetDisableDepthAndStencilBuffers();

// Notifications.
void EngineReceivedLocalNotification(const plat::ui::LocalNotification& notification);
void EngineReceivedRemoteNotification(const plat::PropertyValue& payload);
void EngineRegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
void EngineFailedToRegisterForRemoteNotifications(const plat::ui::Error& error);

// The screen (ScreenManagerIPhoneState).
int32_t EngineUpdateScreenSize(uint32_t width, uint32_t height, int32_t orientation);
void EngineUpdateSafeArea(float x, float y, float width, float height);
int32_t EngineRequestedOrientation();
bool EngineIsOrientationEnabled(int32_t orientation);
bool EngineOrientationRequestPending();
bool EngineIsAutorotating();
void EngineClearOrientationRequest();

// The engine services the start-up entries call, replaceable so that tests can make each one
// fail. The defaults are the engine's own.
struct EngineEntrySteps
{
    bool (*scriptingRuntimeInit)(const EngineString& configFolder, const EngineString& dataFolder, int argc, const char* argv[]);
    bool (*playerInitEngineNoGraphics)(const EngineString& dataFolder, const EngineString& applicationFolder);
    bool (*gfxDeviceInit)();
    bool (*playerInitEngineGraphics)();
    // The first scene's load: an operation with one reference for the caller, or null once a
    // synchronous load has finished.
    AsyncOperation* (*requestFirstSceneLoad)(bool asynchronous);
    bool (*hasVRModule)();
};
EngineEntrySteps& GetEngineEntrySteps();
// The defaults again, and the entry state of a fresh process; for tests.
void ResetEngineEntryForTests();

// The entry state, for tests.
AssetCatalogFileSystemHandler* GetEngineAssetCatalogHandler();
AsyncOperation* GetEngineFirstSceneLoad();
bool IsEnginePauseMessageQueued();
