#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The application shell's plain functions that the engine calls.

namespace plat
{
class Bundle;
class GLESContext;
class MTLCommandQueue;
class MTLDevice;
namespace ui
{
class View;
class ViewController;
}
}
struct RenderSurfaceBase;
struct ZizavFrameStats;

// Rendering APIs of the shell.
enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

void ShellQuit();
plat::ui::ViewController* ShellRootViewController();
plat::ui::View* ShellGameView();
int ShellContentOrientation();
void RefreshAutorotatingController();
// The screen's dots per inch (Classes/Zizav/DeviceSettings.h).
float DeviceDPI();
// The device's generation code from its hardware model (Classes/Zizav/DeviceSettings.h).
int32_t DeviceGeneration();

// The size in pixels of a display's screen, and of its rendering surface (the display's view
// and surface are made first when missing); a display the shell does not know leaves both.
void DisplaySystemResolution(void* display, int32_t* width, int32_t* height);
void DisplayRenderingResolution(void* display, int32_t* width, int32_t* height);

void NotifyGraphicsInited();
void NotifyPresent(ZizavFrameStats* stats);
void NotifyFramerateChange(int32_t framesPerSecond);
void InitMainDisplayRendering();
plat::Bundle* GetMetalBundle();
std::shared_ptr<plat::MTLDevice> GetMetalDevice();
std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayCommandQueue();
std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayAuxCommandQueue();
// The context made while choosing the rendering API; it becomes the engine's main context.
std::shared_ptr<plat::GLESContext> GetMainContextGLES();
int32_t ZizavSelectedRenderingAPI();
RenderSurfaceBase* GetMainDisplayEngineColorBuffer();
RenderSurfaceBase* GetMainDisplayEngineDepthBuffer();
void EndDisplaysFrame();
void BindMainDisplayEngineBuffers();
// Destroys the engine surfaces of every display (engine shut-down).
void ReleaseDisplayBuffers();
// The on-screen keyboard (Classes/UI/Keyboard.h): script values in, the shell maps them.
void KeyboardConfigure(int keyboardType, int autocorrection, int multiline, int secure, int appearance, const char* text, const char* placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardExists();
void KeyboardGetSelection(int* location, int* length);

// Motion sensors and game controllers (Classes/iPhone_Sensors.h).
void StartMotionSensors();
bool IsGyroAvailable();
void PollMotionSensors();
void PollGameControllers();
