#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What the engine asks of the application shell. The shell sits above the engine and links it,
// so the engine cannot name the shell's functions: the shell fills this table when it registers
// its classes (RegisterShellClasses), and a test that runs the engine without the shell fills
// the slots it needs. A slot left empty does nothing and answers zero.

namespace plat
{
class Bundle;
class GLESContext;
class MTLCommandQueue;
class MTLDevice;
class MTLTexture;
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

struct ShellServices
{
    void (*quit)() = nullptr;
    plat::ui::ViewController* (*rootViewController)() = nullptr;
    plat::ui::View* (*gameView)() = nullptr;
    int (*contentOrientation)() = nullptr;
    void (*refreshAutorotatingController)() = nullptr;
    // The screen's dots per inch, and the device's generation code from its hardware model.
    float (*deviceDPI)() = nullptr;
    int32_t (*deviceGeneration)() = nullptr;
    // The system's fallback font families, null-terminated, built once and kept.
    const char** (*systemFallbackFontNames)() = nullptr;

    // The size in pixels of a display's screen, and of its rendering surface (the display's view
    // and surface are made first when missing); a display the shell does not know leaves both.
    void (*displaySystemResolution)(void* display, int32_t* width, int32_t* height) = nullptr;
    void (*displayRenderingResolution)(void* display, int32_t* width, int32_t* height) = nullptr;

    void (*notifyGraphicsInited)() = nullptr;
    void (*notifyPresent)(ZizavFrameStats* stats) = nullptr;
    void (*notifyFramerateChange)(int32_t framesPerSecond) = nullptr;
    void (*initMainDisplayRendering)() = nullptr;
    plat::Bundle* (*metalBundle)() = nullptr;
    std::shared_ptr<plat::MTLDevice> (*metalDevice)() = nullptr;
    std::shared_ptr<plat::MTLCommandQueue> (*mainDisplayCommandQueue)() = nullptr;
    std::shared_ptr<plat::MTLCommandQueue> (*mainDisplayAuxCommandQueue)() = nullptr;
    // The context made while choosing the rendering API; it becomes the engine's main context.
    std::shared_ptr<plat::GLESContext> (*mainContextGLES)() = nullptr;
    int32_t (*selectedRenderingAPI)() = nullptr;
    RenderSurfaceBase* (*mainDisplayEngineColorBuffer)() = nullptr;
    RenderSurfaceBase* (*mainDisplayEngineDepthBuffer)() = nullptr;
    void (*endDisplaysFrame)() = nullptr;
    // Begins every display's next frame (the Metal device, after it committed one).
    void (*startDisplaysFrame)() = nullptr;
    // The texture of the next drawable of a Metal display surface (a surface record's drawable
    // provider); null when none is free.
    std::shared_ptr<plat::MTLTexture> (*acquireMetalDrawable)(void* displaySurface) = nullptr;
    void (*bindMainDisplayEngineBuffers)() = nullptr;
    // Destroys the engine surfaces of every display (engine shut-down).
    void (*releaseDisplayBuffers)() = nullptr;

    // The on-screen keyboard: script values in, the shell maps them.
    void (*keyboardConfigure)(int keyboardType, int autocorrection, int multiline, int secure, int appearance, const char* text,
        const char* placeholder) = nullptr;
    void (*keyboardShow)() = nullptr;
    void (*keyboardHide)() = nullptr;
    void (*keyboardSetText)(const char* text) = nullptr;
    std::string (*keyboardGetText)() = nullptr;
    bool (*keyboardIsActive)() = nullptr;
    bool (*keyboardIsDone)() = nullptr;
    bool (*keyboardWasCanceled)() = nullptr;
    void (*keyboardSetInputHidden)(bool hidden) = nullptr;
    bool (*keyboardExists)() = nullptr;
    void (*keyboardGetSelection)(int* location, int* length) = nullptr;

    // Motion sensors and game controllers.
    void (*startMotionSensors)() = nullptr;
    bool (*isGyroAvailable)() = nullptr;
    void (*pollMotionSensors)() = nullptr;
    void (*pollGameControllers)() = nullptr;
};

// Set before the engine starts; the engine's threads read the table without a lock.
void SetShellServices(const ShellServices& services);
const ShellServices& GetShellServices();

// The engine's calls into the shell.
namespace shell
{
namespace detail
{
template<typename Slot, typename... Args>
auto Call(Slot slot, Args... args) -> decltype(slot(args...))
{
    if (slot == nullptr)
        return decltype(slot(args...))();
    return slot(args...);
}
}

inline void Quit() { detail::Call(GetShellServices().quit); }
inline plat::ui::ViewController* RootViewController() { return detail::Call(GetShellServices().rootViewController); }
inline plat::ui::View* GameView() { return detail::Call(GetShellServices().gameView); }
inline int ContentOrientation() { return detail::Call(GetShellServices().contentOrientation); }
inline void RefreshAutorotatingController() { detail::Call(GetShellServices().refreshAutorotatingController); }
inline float DeviceDPI() { return detail::Call(GetShellServices().deviceDPI); }
inline int32_t DeviceGeneration() { return detail::Call(GetShellServices().deviceGeneration); }
inline const char** SystemFallbackFontNames() { return detail::Call(GetShellServices().systemFallbackFontNames); }
inline void DisplaySystemResolution(void* display, int32_t* width, int32_t* height)
{
    detail::Call(GetShellServices().displaySystemResolution, display, width, height);
}
inline void DisplayRenderingResolution(void* display, int32_t* width, int32_t* height)
{
    detail::Call(GetShellServices().displayRenderingResolution, display, width, height);
}
inline void NotifyGraphicsInited() { detail::Call(GetShellServices().notifyGraphicsInited); }
inline void NotifyPresent(ZizavFrameStats* stats) { detail::Call(GetShellServices().notifyPresent, stats); }
inline void NotifyFramerateChange(int32_t framesPerSecond) { detail::Call(GetShellServices().notifyFramerateChange, framesPerSecond); }
inline void InitMainDisplayRendering() { detail::Call(GetShellServices().initMainDisplayRendering); }
inline plat::Bundle* MetalBundle() { return detail::Call(GetShellServices().metalBundle); }
inline std::shared_ptr<plat::MTLDevice> MetalDevice() { return detail::Call(GetShellServices().metalDevice); }
inline std::shared_ptr<plat::MTLCommandQueue> MainDisplayCommandQueue() { return detail::Call(GetShellServices().mainDisplayCommandQueue); }
inline std::shared_ptr<plat::MTLCommandQueue> MainDisplayAuxCommandQueue()
{
    return detail::Call(GetShellServices().mainDisplayAuxCommandQueue);
}
inline std::shared_ptr<plat::GLESContext> MainContextGLES() { return detail::Call(GetShellServices().mainContextGLES); }
inline int32_t SelectedRenderingAPI() { return detail::Call(GetShellServices().selectedRenderingAPI); }
inline RenderSurfaceBase* MainDisplayEngineColorBuffer() { return detail::Call(GetShellServices().mainDisplayEngineColorBuffer); }
inline RenderSurfaceBase* MainDisplayEngineDepthBuffer() { return detail::Call(GetShellServices().mainDisplayEngineDepthBuffer); }
inline void EndDisplaysFrame() { detail::Call(GetShellServices().endDisplaysFrame); }
inline void StartDisplaysFrame() { detail::Call(GetShellServices().startDisplaysFrame); }
inline std::shared_ptr<plat::MTLTexture> AcquireMetalDrawable(void* displaySurface)
{
    return detail::Call(GetShellServices().acquireMetalDrawable, displaySurface);
}
inline void BindMainDisplayEngineBuffers() { detail::Call(GetShellServices().bindMainDisplayEngineBuffers); }
inline void ReleaseDisplayBuffers() { detail::Call(GetShellServices().releaseDisplayBuffers); }
inline void KeyboardConfigure(int keyboardType, int autocorrection, int multiline, int secure, int appearance, const char* text,
    const char* placeholder)
{
    detail::Call(GetShellServices().keyboardConfigure, keyboardType, autocorrection, multiline, secure, appearance, text, placeholder);
}
inline void KeyboardShow() { detail::Call(GetShellServices().keyboardShow); }
inline void KeyboardHide() { detail::Call(GetShellServices().keyboardHide); }
inline void KeyboardSetText(const char* text) { detail::Call(GetShellServices().keyboardSetText, text); }
inline std::string KeyboardGetText() { return detail::Call(GetShellServices().keyboardGetText); }
inline bool KeyboardIsActive() { return detail::Call(GetShellServices().keyboardIsActive); }
inline bool KeyboardIsDone() { return detail::Call(GetShellServices().keyboardIsDone); }
inline bool KeyboardWasCanceled() { return detail::Call(GetShellServices().keyboardWasCanceled); }
inline void KeyboardSetInputHidden(bool hidden) { detail::Call(GetShellServices().keyboardSetInputHidden, hidden); }
inline bool KeyboardExists() { return detail::Call(GetShellServices().keyboardExists); }
inline void KeyboardGetSelection(int* location, int* length) { detail::Call(GetShellServices().keyboardGetSelection, location, length); }
inline void StartMotionSensors() { detail::Call(GetShellServices().startMotionSensors); }
inline bool IsGyroAvailable() { return detail::Call(GetShellServices().isGyroAvailable); }
inline void PollMotionSensors() { detail::Call(GetShellServices().pollMotionSensors); }
inline void PollGameControllers() { detail::Call(GetShellServices().pollGameControllers); }
}
